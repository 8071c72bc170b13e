#include "dialogs/bars/ToolBarEx.h"

#include "dialogs/UiText.h"
#include "dialogs/bars/ActionCheckState.h"
#include "dialogs/bars/BarCommands.h"
#include "dialogs/bars/BarDrawing.h"
#include "platform/StringTable.h"
#include "platform/text/Cp1252.h"

#include <QAction>
#include <QHelpEvent>
#include <QPainter>
#include <QPointer>
#include <QToolTip>

namespace {
CToolBarEx::ToolTipFunction& ToolTipFunctionSlot()
{
    static CToolBarEx::ToolTipFunction function;
    return function;
}

// An etched line across the middle of an 8-pixel-wide gap.
class CToolBarExSeparator : public QWidget {
public:
    explicit CToolBarExSeparator(QToolBar* bar) : QWidget(bar), m_bar(bar) {}
    QSize sizeHint() const override
    {
        return m_bar->orientation() == Qt::Horizontal ? QSize(8, CToolBarEx::ButtonHeight)
                                                      : QSize(CToolBarEx::ButtonWidth, 8);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const CBarColors& c = BarColors();
        const QRect r = rect();
        if (m_bar->orientation() == Qt::Horizontal)
            Draw3dRect(painter, QRect(r.width() / 2 - 1, 0, 2, r.height()), c.buttonShadow, c.buttonHighlight);
        else
            Draw3dRect(painter, QRect(0, r.height() / 2 - 1, r.width(), 2), c.buttonShadow, c.buttonHighlight);
    }

private:
    QToolBar* m_bar;
};
}  // namespace

CToolBarExButton::CToolBarExButton(CToolBarEx* bar, QAction* action, unsigned id, const QImage& image)
    : QToolButton(bar), m_bar(bar), m_nID(id), m_image(image)
{
    setDefaultAction(action);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    if (!image.isNull() && action->icon().isNull())
        action->setIcon(QIcon(QPixmap::fromImage(image)));
    setFixedSize(CToolBarEx::ButtonWidth, CToolBarEx::ButtonHeight);
    setFocusPolicy(Qt::NoFocus);
}

QImage CToolBarExButton::Render(bool hot, int scale) const
{
    scale = scale >= 2 ? 2 : 1;
    const CBarColors& c = BarColors();
    QImage image(size() * scale, QImage::Format_ARGB32);
    image.fill(c.buttonFace);
    QAction* action = defaultAction();
    const int check = action ? ActionCheckState(action) : 0;
    const bool enabled = isEnabled();
    const bool pressed = check == 1 || isDown();
    const bool checkedLook = check != 0 || isDown();
    const int index = m_bar->CommandToIndex(m_nID);
    {
        QPainter painter(&image);
        // Frames and dither in button pixels; the picture in image pixels.
        painter.scale(scale, scale);
        QRect r(QPoint(0, 0), size());
        if (enabled) {
            if (pressed)
                Draw3dRect(painter, r, c.buttonShadow, c.buttonHighlight);
            else if (hot)
                Draw3dRect(painter, r, c.buttonHighlight, c.buttonShadow);
        }
        r.adjust(1, 1, -1, -1);
        const bool marked = index >= 0 && index == m_bar->MarkedButton();
        const QColor inner = marked ? QColor(0, 0, 255) : c.buttonFace;
        Draw3dRect(painter, r, inner, inner);
        r.adjust(1, 1, -1, -1);
        if (enabled && !hot && checkedLook) {
            painter.setBrushOrigin(0, 0);
            painter.fillRect(r, c.dither);
        }
        if (!m_image.isNull()) {
            const int dx = (width() - m_image.width()) / 2 + (pressed ? 1 : 0);
            const int dy = (height() - m_image.height()) / 2 + (pressed ? 1 : 0);
            if (scale == 2 && !m_large.isNull()) {
                painter.resetTransform();
                painter.drawImage(2 * dx, 2 * dy, m_large);
            } else {
                painter.drawImage(dx, dy, m_image);
            }
        }
    }
    if (!enabled)
        DrawDisabledImage(image, image.rect(), c.buttonFace);
    return image;
}

void CToolBarExButton::paintEvent(QPaintEvent* event)
{
    if (!m_bar->FlatLook()) {
        QToolButton::paintEvent(event);
        return;
    }
    QPainter painter(this);
    const int scale = devicePixelRatioF() >= 1.5 && !m_large.isNull() ? 2 : 1;
    QImage image = Render(underMouse(), scale);
    image.setDevicePixelRatio(scale);
    painter.drawImage(0, 0, image);
}

bool CToolBarExButton::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const std::string text = m_bar->ButtonToolTip(m_bar->CommandToIndex(m_nID));
        auto* help = static_cast<QHelpEvent*>(event);
        if (text.empty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), FromCp1252(text), this);
        return true;
    }
    return QToolButton::event(event);
}

CToolBarEx::CToolBarEx(const QString& title, bool gripper, QWidget* parent) : QToolBar(title, parent)
{
    setMovable(gripper);
    setIconSize(QSize(ToolbarImageWidth, ToolbarImageHeight));
}

void CToolBarEx::LoadToolBar(CBarCommands& commands, const QImage& strip, const std::vector<unsigned>& ids)
{
    int image = 0;
    for (unsigned id : ids) {
        if (id == 0) {
            AddSeparator();
            continue;
        }
        AddButton(commands.Action(id), id, ToolbarImage(strip, image++));
    }
}

CToolBarExButton* CToolBarEx::AddButton(QAction* action, unsigned id, const QImage& image)
{
    auto* button = new CToolBarExButton(this, action, id, image);
    button->setAutoRaise(m_bFlat);
    addWidget(button);
    m_buttons.push_back(button);
    return button;
}

void CToolBarEx::AddSeparator()
{
    addWidget(new CToolBarExSeparator(this));
}

CToolBarExButton* CToolBarEx::Button(int index) const
{
    return index >= 0 && index < ButtonCount() ? m_buttons[std::size_t(index)] : nullptr;
}

int CToolBarEx::CommandToIndex(unsigned id) const
{
    for (int i = 0; i < ButtonCount(); ++i)
        if (m_buttons[std::size_t(i)]->CommandId() == id)
            return i;
    return -1;
}

void CToolBarEx::SetFlatLook(bool flat)
{
    if (flat == m_bFlat)
        return;
    m_bFlat = flat;
    for (CToolBarExButton* button : m_buttons) {
        button->setAutoRaise(flat);
        button->update();
    }
    update();
}

void CToolBarEx::SetHotButton(int index)
{
    if (index < -1 || index >= ButtonCount())
        index = -1;
    if (index == m_nMarked)
        return;
    if (CToolBarExButton* old = Button(m_nMarked))
        old->update();
    m_nMarked = index;
    if (CToolBarExButton* now = Button(m_nMarked))
        now->update();
}

int CToolBarEx::OnUpdateCmdUI(CBarCommands& commands)
{
    struct State {
        bool enabled;
        int check;
    };
    std::vector<State> before;
    before.reserve(m_buttons.size());
    for (CToolBarExButton* button : m_buttons) {
        QAction* action = button->defaultAction();
        before.push_back({action->isEnabled(), ActionCheckState(action)});
    }
    for (CToolBarExButton* button : m_buttons)
        commands.UpdateCommand(button->CommandId());
    int changed = 0;
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        QAction* action = m_buttons[i]->defaultAction();
        if (action->isEnabled() != before[i].enabled || ActionCheckState(action) != before[i].check) {
            ++changed;
            if (m_bFlat)
                m_buttons[i]->update();
        }
    }
    return changed;
}

void CToolBarEx::AttachTo(CBarCommands& commands)
{
    QPointer<CToolBarEx> self(this);
    commands.AddIdleClient([self, &commands] {
        if (self && self->isVisible())
            self->OnUpdateCmdUI(commands);
    });
}

std::string CToolBarEx::ButtonToolTip(int index) const
{
    const CToolBarExButton* button = Button(index);
    if (!button)
        return {};
    const ToolTipFunction& function = ToolTipFunctionSlot();
    const auto own = m_ownTips.find(button->CommandId());
    std::string text = own != m_ownTips.end() ? own->second
                       : function            ? function(button->CommandId())
                                             : DefaultToolTip(button->CommandId());
    SubstituteUiText(text);
    return text;
}

void CToolBarEx::SetToolTipFunction(ToolTipFunction function)
{
    ToolTipFunctionSlot() = std::move(function);
}

std::string CToolBarEx::DefaultToolTip(unsigned id)
{
    const std::string text = LoadString(id);
    const std::size_t lf = text.find('\n');
    return lf == std::string::npos ? std::string() : text.substr(lf + 1);
}
