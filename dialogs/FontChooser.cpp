#include "dialogs/FontChooser.h"

#include "dialogs/CommonDialogs.h"
#include "model/app/AppState.h"
#include "model/codings/ArchiveField.h"
#include "platform/text/Cp1252.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr int PaletteSize = 16;

QColor ToQColor(COLORREF c)
{
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

QIcon Swatch(COLORREF c)
{
    QPixmap pixmap(16, 12);
    pixmap.fill(Qt::black);
    QPixmap inner(14, 10);
    inner.fill(ToQColor(c));
    {
        QPainter p(&pixmap);
        p.drawPixmap(1, 1, inner);
    }
    return QIcon(pixmap);
}

// The chooser as a part of the dialog: what would end it (Escape in one of
// its lists, for instance) ends the dialog instead of hiding the part.
class CEmbeddedFontDialog : public QFontDialog {
public:
    explicit CEmbeddedFontDialog(QDialog* outer) : QFontDialog(outer), m_outer(outer) {}
    void done(int result) override
    {
        if (result == QDialog::Accepted)
            m_outer->accept();
        else
            m_outer->reject();
    }

private:
    QDialog* m_outer;
};

}  // namespace

CFontChooseDialog::CFontChooseDialog(QWidget* parent)
    : QDialog(parent), m_fonts(new CEmbeddedFontDialog(this)), m_colors(new QComboBox(this))
{
    setWindowTitle(QStringLiteral("Font"));
    // The chooser without its own buttons, as a part of this dialog.
    m_fonts->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
    m_fonts->setWindowFlags(Qt::Widget);
    m_fonts->setSizeGripEnabled(false);

    for (int i = 0; i < PaletteSize; ++i)
        m_colors->addItem(Swatch(PaletteColor(i)), FromCp1252(PaletteColorName(i)),
                          QVariant::fromValue<uint>(PaletteColor(i)));

    auto* colorRow = new QHBoxLayout;
    auto* colorLabel = new QLabel(QStringLiteral("Co&lour:"), this);
    colorLabel->setBuddy(m_colors);
    colorRow->addWidget(colorLabel);
    colorRow->addWidget(m_colors);
    colorRow->addStretch(1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_fonts);
    layout->addLayout(colorRow);
    layout->addWidget(buttons);
    m_fonts->show();
}

QFont CFontChooseDialog::CurrentFont() const
{
    return m_fonts->currentFont();
}

void CFontChooseDialog::SetCurrentFont(const QFont& font)
{
    m_fonts->setCurrentFont(font);
}

COLORREF CFontChooseDialog::CurrentColor() const
{
    return m_colors->currentIndex() < 0 ? 0 : COLORREF(m_colors->currentData().toUInt());
}

void CFontChooseDialog::SetCurrentColor(COLORREF color)
{
    color &= 0xFFFFFF;
    int index = m_colors->findData(QVariant::fromValue<uint>(color));
    if (index < 0) {
        const QString name = QStringLiteral("%1,%2,%3").arg(GetRValue(color)).arg(GetGValue(color)).arg(GetBValue(color));
        m_colors->addItem(Swatch(color), name, QVariant::fromValue<uint>(color));
        index = m_colors->count() - 1;
    }
    m_colors->setCurrentIndex(index);
}

void CFontChooseDialog::SetFromRecord(const CFontRecord& record)
{
    QFont font(FromCp1252(std::string(record.lfFaceName)));
    font.setPointSizeF(record.GetSize() > 0 ? record.GetSize() / 1000.0 : 12.0);
    const int weight = record.lfWeight > 0 ? std::clamp<int>(record.lfWeight, 1, 1000) : 400;
    font.setWeight(QFont::Weight(weight));
    font.setItalic(record.lfItalic != 0);
    font.setUnderline(record.lfUnderline != 0);
    font.setStrikeOut(record.lfStrikeOut != 0);
    SetCurrentFont(font);
    SetCurrentColor(record.HasNoColor() ? 0 : record.m_color);
}

void CFontChooseDialog::ApplyToRecord(CFontRecord& record) const
{
    ApplyFontToRecord(CurrentFont(), CurrentColor(), record);
}

void ApplyFontToRecord(const QFont& font, COLORREF color, CFontRecord& record)
{
    const std::string face = ToCp1252(font.family());
    record.SetFaceName(face);
    if (font.pointSizeF() > 0)
        record.SetSizeFromDialog(int32_t(std::lround(font.pointSizeF() * 10)));
    record.lfWeight = int32_t(font.weight());
    record.lfItalic = font.italic() ? 1 : 0;
    record.lfUnderline = font.underline() ? 1 : 0;
    record.lfStrikeOut = font.strikeOut() ? 1 : 0;
    record.lfCharSet = face == GetAppState().m_strMusicFont ? SYMBOL_CHARSET : ANSI_CHARSET;
    record.m_color = color;
}

bool ChooseFont(CFontRecord& record, QWidget* parent)
{
    CFontChooseDialog dialog(parent);
    dialog.SetFromRecord(record);
    if (!RunCommonDialog(dialog))
        return false;
    dialog.ApplyToRecord(record);
    return true;
}
