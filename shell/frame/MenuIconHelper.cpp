#include "shell/frame/MenuIconHelper.h"

#include "dialogs/UiText.h"
#include "dialogs/bars/BarDrawing.h"
#include "dialogs/bars/ToolBarEx.h"
#include "platform/text/Cp1252.h"
#include "shell/frame/CmdUI.h"

#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QStyleOptionMenuItem>

#include <algorithm>

namespace {
// Set by the command manager on every command action.
const char* const CommandIdProperty = "melvoraCommandId";
const char* const OwnerDrawnProperty = "melvoraOwnerDrawn";

QFont MenuFont()
{
    return QApplication::font("QMenu");
}

// Label and accelerator: split at the first tab, or without one at the
// first line feed.
std::pair<std::string, std::string> SplitText(const std::string& text)
{
    std::size_t split = text.find('\t');
    if (split == std::string::npos)
        split = text.find('\n');
    if (split == std::string::npos)
        return {text, std::string()};
    return {text.substr(0, split), text.substr(split + 1)};
}

int CheckOf(const QAction* action)
{
    const int state = ActionCheckState(action);
    if (state != 0)
        return state;
    return action->isChecked() ? 1 : 0;
}
}  // namespace

int CMenuIconHelper::MenuTabWidth(const QAction* action, const QFontMetrics& menuMetrics)
{
    if (action->isSeparator() || action->menu())
        return 0;
    const QString text = action->text();
    const qsizetype tab = text.indexOf('\t');
    if (tab >= 0)
        return menuMetrics.horizontalAdvance(text.mid(tab + 1));
    // A shortcut counts in every kind of menu only while shortcuts show in
    // context menus; otherwise the column may lack it, so nothing is left
    // out and the item is merely wider.
    if (!action->shortcut().isEmpty() && action->isShortcutVisibleInContextMenu())
        return menuMetrics.horizontalAdvance(action->shortcut().toString(QKeySequence::NativeText));
    return 0;
}

CMenuIconHelper::CMenuIconHelper(bool convertTopLevel) : m_bConvertTopLevel(convertTopLevel)
{
    RefreshBarColors();
    m_checkImage = BuildCheckImage();
}

CMenuIconHelper::~CMenuIconHelper() = default;

QImage CMenuIconHelper::BuildCheckImage()
{
    const CBarColors& c = BarColors();
    const int n = CheckImageSize;
    QImage image(n, n, QImage::Format_ARGB32);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            image.setPixelColor(x, y, ((x + y) & 1) ? c.buttonHighlight : c.menu);
    {
        QPainter painter(&image);
        Draw3dRect(painter, image.rect(), c.buttonShadow, c.buttonHighlight);
    }
    // The mark: a short stroke down to the right, then a long one up, three
    // pixels thick, edged in white.
    std::vector<QPoint> mark;
    for (int i = 0; i < 3; ++i)
        for (int t = 0; t < 3; ++t)
            mark.emplace_back(6 + i, 8 + i + t);
    for (int i = 1; i < 5; ++i)
        for (int t = 0; t < 3; ++t)
            mark.emplace_back(8 + i, 10 - i + t);
    for (const QPoint& p : mark)
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                image.setPixelColor(p.x() + dx, p.y() + dy, QColor(255, 255, 255));
    for (const QPoint& p : mark)
        image.setPixelColor(p, QColor(0, 0, 0));
    return image;
}

int CMenuIconHelper::CommandIdOf(const QAction* action)
{
    bool ok = false;
    const unsigned id = action->property(CommandIdProperty).toUInt(&ok);
    return ok ? int(id) : 0;
}

void CMenuIconHelper::AddToolbar(CToolBarEx* bar)
{
    for (int i = 0; i < bar->ButtonCount(); ++i)
        if (CToolBarExButton* button = bar->Button(i))
            m_commandMap[static_cast<unsigned short>(button->CommandId())] = bar;
}

CToolBarEx* CMenuIconHelper::ToolbarFor(int id) const
{
    if (id <= 0)
        return nullptr;
    const auto it = m_commandMap.find(static_cast<unsigned short>(id));
    return it == m_commandMap.end() ? nullptr : it->second.data();
}

std::string CMenuIconHelper::FullText(const QAction* action)
{
    QString text = action->text();
    // The accelerator the command manager put on the action is shown after
    // a tab, as a menu text written with one would be.
    if (!text.contains('\t') && !action->shortcut().isEmpty())
        text += '\t' + action->shortcut().toString(QKeySequence::NativeText);
    return ToCp1252(text);
}

void CMenuIconHelper::ConvertMenu(QMenu* menu)
{
    // A menu handed in on its own is a pop-up: its pop-up items sit inside
    // a pop-up.
    ConvertMenu(menu, 2);
}

void CMenuIconHelper::ConvertMenuBar(QMenuBar* bar)
{
    // The bar is drawn by the helper too, for its titles' marking.
    if (bar->style() != this)
        bar->setStyle(this);
    for (QAction* action : bar->actions()) {
        if (QMenu* sub = action->menu()) {
            ConvertMenu(sub, 2);
            if (m_bConvertTopLevel)
                ConvertItem(action, true);
        }
    }
}

void CMenuIconHelper::ConvertMenu(QMenu* menu, int depth)
{
    if (menu->style() != this)
        menu->setStyle(this);
    for (QAction* action : menu->actions()) {
        if (QMenu* sub = action->menu())
            ConvertMenu(sub, depth + 1);
        ConvertItem(action, depth > 1);
    }
}

void CMenuIconHelper::ConvertItem(QAction* action, bool popupInsidePopup)
{
    if (action->menu() && !popupInsidePopup)
        return;
    if (!action->property(OwnerDrawnProperty).toBool()) {
        action->setProperty(OwnerDrawnProperty, true);
        // A text changed later (an update handler's SetText) is drawn
        // without the handler having to convert the menu again.
        QObject::connect(action, &QAction::changed, this, [this, action] { ReadText(action); });
        QObject::connect(action, &QObject::destroyed, this, [this, action] { m_itemRecords.erase(action); });
    }
    ReadText(action);
}

void CMenuIconHelper::ReadText(QAction* action)
{
    const auto existing = m_itemRecords.find(action);
    if (action->isSeparator()) {
        if (existing == m_itemRecords.end()) {
            m_records.push_back(std::make_unique<CMenuItemRecord>(CMenuItemRecord{SeparatorId, "--"}));
            m_itemRecords[action] = m_records.back().get();
        }
        return;
    }
    const std::string text = action->menu() ? ToCp1252(action->text()) : FullText(action);
    if (text.empty()) {
        // Ours, but nothing to draw.
        m_itemRecords.erase(action);
        return;
    }
    if (action->menu()) {
        if (existing != m_itemRecords.end()) {
            existing->second->text = text;
            return;
        }
        m_records.push_back(std::make_unique<CMenuItemRecord>(CMenuItemRecord{PopupId, text}));
        m_itemRecords[action] = m_records.back().get();
        return;
    }
    const int id = CommandIdOf(action);
    CMenuItemRecord*& record = m_commandRecords[id];
    if (!record) {
        m_records.push_back(std::make_unique<CMenuItemRecord>(CMenuItemRecord{id, text}));
        record = m_records.back().get();
    } else {
        record->text = text;
    }
    m_itemRecords[action] = record;
}

bool CMenuIconHelper::IsOwnerDrawn(const QAction* action) const
{
    return action && action->property(OwnerDrawnProperty).toBool();
}

const CMenuItemRecord* CMenuIconHelper::Record(const QAction* action) const
{
    const auto it = m_itemRecords.find(action);
    return it == m_itemRecords.end() ? nullptr : it->second;
}

QSize CMenuIconHelper::MeasureItem(const QAction* action) const
{
    const CMenuItemRecord* record = Record(action);
    if (record && record->nID == SeparatorId)
        return QSize(10, 6);
    if (!record || record->text.empty())
        return QSize(50, ImageHeight + 5);
    const QFontMetrics metrics(MenuFont());
    std::string text = record->text;
    SubstituteUiText(text);
    const auto [label, accelerator] = SplitText(text);
    int width = LabelWidth(metrics, FromCp1252(label));
    const bool split = text.find('\t') != std::string::npos || text.find('\n') != std::string::npos;
    if (split)
        width += metrics.horizontalAdvance(FromCp1252(accelerator)) + AcceleratorGap;
    const int height = std::max(ImageHeight + 5, metrics.height());
    // The window manager widens an owner-drawn item by its check-mark width
    // beyond what the owner measures; here the measure holds all the room
    // the drawing keeps around the text instead, so no label is ever cut:
    // the image box (as wide as the item is high, never narrower than an
    // image), the pixel after it, the label's indent and the right margin.
    return QSize(std::max(ImageWidth, height) + 1 + LabelIndent + width + LabelRightMargin, height);
}

int CMenuIconHelper::LabelWidth(const QFontMetrics& metrics, const QString& label)
{
    return metrics.size(Qt::TextShowMnemonic | Qt::TextSingleLine, label).width();
}

QRect CMenuIconHelper::TextRect(const QRect& item, const QFontMetrics& metrics)
{
    // The text area starts one pixel right of the image box, which is as
    // wide as the item is high.
    const int box = std::max(ImageWidth, item.height());
    QRect textRect(item.left() + box + 1 + LabelIndent, item.top(),
                   item.width() - box - 1 - LabelIndent - LabelRightMargin, item.height());
    textRect.setTop(item.top() + (item.height() - metrics.height()) / 2);
    textRect.setHeight(metrics.height());
    return textRect;
}

QImage CMenuIconHelper::RenderItem(const QAction* action, int width, bool selected) const
{
    const QSize size(width, MeasureItem(action).height());
    QImage image(size, QImage::Format_ARGB32);
    image.fill(BarColors().menu);
    DrawItem(image, image.rect(), action, selected);
    return image;
}

void CMenuIconHelper::DrawItem(QImage& target, const QRect& rect, const QAction* action, bool selected) const
{
    const CBarColors& c = BarColors();
    const CMenuItemRecord* record = Record(action);
    QPainter painter(&target);
    if (!record) {
        painter.fillRect(rect, selected ? c.selectionHighlight : c.menu);
        return;
    }
    if (record->nID == SeparatorId) {
        painter.fillRect(rect, c.menu);
        Draw3dRect(painter, QRect(rect.left() + 2, rect.top() + 2, rect.width() - 4, 2), c.buttonShadow,
                   c.buttonHighlight);
        return;
    }
    const bool enabled = action->isEnabled();
    const int check = CheckOf(action);
    const bool checked = check != 0;
    const QRect box(rect.left(), rect.top(), rect.height(), rect.height());
    QRect textArea = rect;
    textArea.setLeft(box.right() + 2);

    CToolBarEx* bar = ToolbarFor(record->nID);
    const int index = bar ? bar->CommandToIndex(unsigned(record->nID)) : -1;
    CToolBarExButton* button = index >= 0 ? bar->Button(index) : nullptr;
    const bool hasImage = button && !button->Image().isNull();

    painter.fillRect(rect, c.menu);
    painter.fillRect(hasImage || checked ? textArea : rect, selected ? c.selectionHighlight : c.menu);

    if (hasImage) {
        if (selected && enabled)
            Draw3dRect(painter, box, c.buttonHighlight, c.buttonShadow);
        else
            Draw3dRect(painter, box, c.menu, c.menu);
        if (checked) {
            painter.setBrushOrigin(0, 0);
            painter.fillRect(box.adjusted(1, 1, -1, -1), c.dither);
        }
        const QImage& image = button->Image();
        const QRect imageRect(box.left() + (box.width() - image.width()) / 2,
                              box.top() + (box.height() - image.height()) / 2, image.width(), image.height());
        painter.drawImage(imageRect.topLeft(), image);
        if (!enabled) {
            painter.end();
            DrawDisabledImage(target, imageRect.intersected(target.rect()), c.menu);
            painter.begin(&target);
        }
        // An indeterminate command looks checked but not pressed.
        if (checked && check != 2)
            Draw3dRect(painter, box, c.buttonShadow, c.buttonHighlight);
    } else if (checked) {
        painter.drawImage(box.left() + (box.width() - ImageWidth) / 2,
                          box.top() + (box.height() - ImageHeight) / 2 - 2, m_checkImage);
    }

    std::string text = record->text;
    SubstituteUiText(text);
    const auto [label, accelerator] = SplitText(text);
    painter.setFont(MenuFont());
    const QFontMetrics metrics(painter.font());
    const QRect textRect = TextRect(rect, metrics);
    const QString shownLabel = FromCp1252(label);
    const QString shownAccelerator = FromCp1252(accelerator);
    const int labelFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic | Qt::TextSingleLine;
    const int acceleratorFlags = Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine;
    auto drawBoth = [&](const QRect& r, const QColor& labelColor, const QColor& acceleratorColor) {
        painter.setPen(labelColor);
        painter.drawText(r, labelFlags, shownLabel);
        if (!shownAccelerator.isEmpty()) {
            painter.setPen(acceleratorColor);
            painter.drawText(r, acceleratorFlags, shownAccelerator);
        }
    };
    const QColor textColor = selected ? c.menuHighlightText : c.menuText;
    if (!enabled && !selected) {
        drawBoth(textRect.translated(1, 1), c.buttonHighlight, c.buttonHighlight);
        drawBoth(textRect, c.grayText, c.grayText);
    } else if (!enabled) {
        drawBoth(textRect, c.menu, c.menu);
    } else {
        drawBoth(textRect, textColor, selected ? textColor : QColor(0, 0, 128));
    }
}

void CMenuIconHelper::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                  const QWidget* widget) const
{
    const auto* menu = qobject_cast<const QMenu*>(widget);
    if (element == CE_MenuItem && menu) {
        QAction* action = menu->actionAt(option->rect.center());
        if (IsOwnerDrawn(action)) {
            QImage image(option->rect.size(), QImage::Format_ARGB32);
            image.fill(BarColors().menu);
            const bool selected = (option->state & State_Selected) != 0;
            DrawItem(image, image.rect(), action, selected);
            painter->drawImage(option->rect.topLeft(), image);
            // The window manager adds the arrow of a pop-up item in the
            // right margin the drawing leaves free.
            if (action->menu()) {
                const CBarColors& c = BarColors();
                QStyleOption arrow = *option;
                arrow.rect = QRect(option->rect.right() - LabelRightMargin + 3, option->rect.top(), LabelRightMargin - 6,
                                   option->rect.height());
                const QColor color = !action->isEnabled() ? c.grayText : selected ? c.menuHighlightText : c.menuText;
                arrow.palette.setColor(QPalette::WindowText, color);
                arrow.palette.setColor(QPalette::ButtonText, color);
                arrow.palette.setColor(QPalette::Text, color);
                QProxyStyle::drawPrimitive(PE_IndicatorArrowRight, &arrow, painter, widget);
            }
            return;
        }
    }
    if (element == CE_MenuBarItem && (option->state & State_Selected) && !(option->state & State_Sunken)) {
        // A bar holding the keyboard (a menu opened by its key and closed
        // with Escape) marks its title as an open menu's: the base style
        // marks only that, and the keys would go where nothing shows them.
        const auto* bar = qobject_cast<const QMenuBar*>(widget);
        if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option); item && bar && bar->hasFocus()) {
            QStyleOptionMenuItem marked = *item;
            marked.state |= State_Sunken;
            QProxyStyle::drawControl(element, &marked, painter, widget);
            return;
        }
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

QSize CMenuIconHelper::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                        const QWidget* widget) const
{
    const auto* menu = qobject_cast<const QMenu*>(widget);
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (type == CT_MenuItem && menu && item) {
        // The option carries the item's text, not its action: find the
        // action of that text among the menu's items.
        for (QAction* action : menu->actions()) {
            if (!IsOwnerDrawn(action))
                continue;
            const bool separator = item->menuItemType == QStyleOptionMenuItem::Separator;
            if (separator ? action->isSeparator()
                          : (!action->isSeparator() && item->text.section('\t', 0, 0) == action->text().section('\t', 0, 0))) {
                // The menu adds its widest accelerator to the whole column
                // (every item's is already in the measure): leave out of the
                // answer what it will add back for this item.
                QSize measured = MeasureItem(action);
                measured.rwidth() -= std::min(measured.width(), MenuTabWidth(action, widget->fontMetrics()));
                return measured;
            }
        }
    }
    return QProxyStyle::sizeFromContents(type, option, size, widget);
}
