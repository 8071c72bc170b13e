#include "dialogs/DialogUnits.h"

#include "platform/MulDiv.h"

#include <QApplication>
#include <QFontMetrics>

QFont DialogFont()
{
    // Every property counts as set, so that a window given this font passes
    // all of it to its controls, over any font the desktop gives a kind of
    // control of its own.
    QFont font = QApplication::font();
    font.setResolveMask(QFont::AllPropertiesResolved);
    return font;
}

CSize DialogBaseUnits(const QFont& font)
{
    const QFontMetrics fm(font);
    // The width of the 52 letters over 26, halved with rounding: the
    // average letter width as the window manager counts it.
    const int letters = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return CSize((letters / 26 + 1) / 2, fm.ascent() + fm.descent());
}

CRect MapDialogUnits(const QFont& font, const CRect& dlu)
{
    const CSize base = DialogBaseUnits(font);
    return CRect(MulDiv(dlu.left, base.cx, 4), MulDiv(dlu.top, base.cy, 8), MulDiv(dlu.right, base.cx, 4),
                 MulDiv(dlu.bottom, base.cy, 8));
}
