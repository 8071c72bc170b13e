/*
 * Shows a modal choice of which remembered tool bars are visible and whether their buttons look
 * flat. A static table gives each row its check box, caption and toolbar resource, and a small
 * preview widget beside each box paints that bar's images. The previews read the flat flag through
 * a pointer to a local variable of the running function, so toggling the look needs only a
 * repaint. The caller's choice is read while the controls are built and written back only after
 * the dialog is accepted, so Cancel leaves it untouched.
 */
#include "shell/frame/IconBarsDialog.h"

#include "dialogs/CommonDialogs.h"
#include "dialogs/bars/BarDrawing.h"
#include "platform/text/Cp1252.h"
#include "resources/ToolbarIds.h"
#include "shell/frame/FrameResources.h"
#include "shell/frame/StatusPanes.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QPainter>
#include <QPushButton>

namespace {
// The dialog's order of bars: caption and toolbar resource.
struct IconBarRow {
    int controlId;
    const char* caption;
    int resourceId;
};
// The row number is also the index into IconBarChoice::visible, so this order must match
// IconBarOrder in MainFrame.cpp. Reordering one alone would apply a tick to another bar.
constexpr IconBarRow Rows[CMainFrame::RememberedBarCount] = {
    {1701, "&Standard", IDR_MAIN_FRAME},
    {1702, "&View", IDR_VIEW_BAR},
    {1706, "Note &entry", IDR_NOTE_ENTRY_BAR},
    {1703, "Note e&diting", IDR_NOTE_EDITING_BAR},
    {1708, "Note va&lues", IDR_NOTE_VALUE_BAR},
    {1707, "Direc&t formatting", IDR_DIRECT_FORMATTING_BAR},
    {1704, "S&ound", IDR_SOUND_BAR},
    {1705, "S&ymbols", IDR_GRAPHICS_BAR},
};

// A bar's images side by side, raised like buttons unless flat.
class CBarPreview : public QWidget {
public:
    CBarPreview(int resourceId, const bool* flat, QWidget* parent)
        : QWidget(parent), m_strip(FrameResources::ToolBarStrip(resourceId)), m_flat(flat)
    {
        // Each 16-pixel image gets a 24-pixel cell, plus 2 pixels in all: a strip 160 wide holds
        // 10 images and makes the widget 242 wide. An empty strip still gives 26.
        setFixedSize(std::max(24, m_strip.width() / 16 * 24) + 2, 24);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const CBarColors& c = BarColors();
        const int count = m_strip.width() / 16;
        for (int i = 0; i < count; ++i) {
            // The source steps by 16 and the target by 24: image 2 is cut at x = 32 and drawn at x
            // = 51, 3 pixels inside its cell.
            DrawTransparent(p, m_strip, 24 * i + 3, 3, CGlyphRegion{16 * i, 0, 16, 15});
            if (!*m_flat) {
                // The second, one pixel smaller rectangle goes over the first, so black stays only
                // on the outer right and bottom edges, with the shadow colour just inside.
                Draw3dRect(p, QRect(24 * i, 0, 24, 23), c.buttonHighlight, Qt::black);
                Draw3dRect(p, QRect(24 * i, 0, 23, 22), c.buttonHighlight, c.buttonShadow);
            }
        }
    }

private:
    QImage m_strip;
    const bool* m_flat;
};
}  // namespace

bool RunIconBarsDialog(QWidget* parent, CMainFrame::IconBarChoice& choice)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Icon bars"));
    bool flat = choice.flat;
    auto* grid = new QGridLayout(&dialog);
    QCheckBox* boxes[CMainFrame::RememberedBarCount] = {};
    for (int i = 0; i < CMainFrame::RememberedBarCount; ++i) {
        boxes[i] = new QCheckBox(FromCp1252(Rows[i].caption), &dialog);
        boxes[i]->setProperty("controlId", Rows[i].controlId);
        boxes[i]->setChecked(choice.visible[std::size_t(i)]);
        grid->addWidget(boxes[i], i, 0);
        grid->addWidget(new CBarPreview(Rows[i].resourceId, &flat, &dialog), i, 1);
    }
    auto* flatBox = new QCheckBox(QStringLiteral("&Flat appearance"), &dialog);
    flatBox->setChecked(flat);
    // The previews point at flat, so it is changed first and a repaint of the child widgets then
    // shows the new look.
    QObject::connect(flatBox, &QCheckBox::toggled, &dialog, [&](bool on) {
        flat = on;
        dialog.update();
        for (QWidget* w : dialog.findChildren<QWidget*>())
            w->update();
    });
    auto* all = new QPushButton(QStringLiteral("&All"), &dialog);
    auto* none = new QPushButton(QStringLiteral("&None"), &dialog);
    QObject::connect(all, &QPushButton::clicked, &dialog, [&] { for (auto* b : boxes) b->setChecked(true); });
    QObject::connect(none, &QPushButton::clicked, &dialog, [&] { for (auto* b : boxes) b->setChecked(false); });
    grid->addWidget(flatBox, CMainFrame::RememberedBarCount, 0);
    grid->addWidget(all, CMainFrame::RememberedBarCount + 1, 0);
    grid->addWidget(none, CMainFrame::RememberedBarCount + 1, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    grid->addWidget(buttons, CMainFrame::RememberedBarCount + 2, 0, 1, 2);
    if (!RunCommonDialog(dialog))
        return false;
    for (int i = 0; i < CMainFrame::RememberedBarCount; ++i)
        choice.visible[std::size_t(i)] = boxes[i]->isChecked();
    choice.flat = flat;
    return true;
}
