/*
 * Packages a recording as a metafile picture with a physical size, or as SVG. MakeMetafilePict
 * takes its bytes from WriteWmf and its extents from the caller's screen dpi, which
 * ScreenReference can supply. WriteSvg replays the recording into an SVG provider and takes size
 * and resolution from the recording itself.
 */
#include "platform/dc/metafile/Metafile.h"

#include "platform/MulDiv.h"
#include "platform/dc/SvgProvider.h"
#include "platform/text/Cp1252.h"

#include <QGuiApplication>
#include <QIODevice>
#include <QScreen>
#include <QSvgGenerator>

#include <cmath>
#include <cstdlib>

// Both factors are scaled by ten to keep 25.4 mm per inch in integers: 1920 px at 96 dpi gives
// 1920 * 254 / 960 = 508 mm.
int CScreenReference::WidthMm() const { return dpiX > 0 ? MulDiv(widthPx, 254, dpiX * 10) : 0; }
int CScreenReference::HeightMm() const { return dpiY > 0 ? MulDiv(heightPx, 254, dpiY * 10) : 0; }

CScreenReference ScreenReference()
{
    CScreenReference screen;
    if (!qGuiApp || QGuiApplication::platformName() == QLatin1String("offscreen"))
        return screen;
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary)
        return screen;
    const QSize size = primary->size();
    const int dpiX = int(std::lround(primary->logicalDotsPerInchX()));
    const int dpiY = int(std::lround(primary->logicalDotsPerInchY()));
    // The fields are assigned only after this check, so an unusable reading leaves all the
    // defaults and not a mix.
    if (size.isEmpty() || dpiX <= 0 || dpiY <= 0)
        return screen;
    screen.widthPx = size.width();
    screen.heightPx = size.height();
    screen.dpiX = dpiX;
    screen.dpiY = dpiY;
    return screen;
}

std::optional<CMetafilePict> MakeMetafilePict(const CMetaRecording& recording, const CScreenReference& screen)
{
    if (screen.dpiX <= 0 || screen.dpiY <= 0)
        return std::nullopt;
    CMetafilePict pict;
    pict.bits = WriteWmf(recording);
    if (pict.bits.empty())
        return std::nullopt;
    pict.mm = MM_ANISOTROPIC;
    // An inch is 2540 hundredths of a millimetre, so 192 px at 96 dpi give 5080.
    pict.xExt = MulDiv(std::abs(recording.Bounds().width()), 2540, screen.dpiX);
    pict.yExt = MulDiv(std::abs(recording.Bounds().height()), 2540, screen.dpiY);
    return pict;
}

bool WriteSvg(const CMetaRecording& recording, QIODevice& out, const std::string& title)
{
    if (!out.isOpen() || !out.isWritable())
        return false;
    const QRect& b = recording.Bounds();
    QSvgGenerator generator;
    generator.setOutputDevice(&out);
    generator.setSize(b.size());
    generator.setViewBox(QRect(QPoint(0, 0), b.size()));
    generator.setResolution(recording.DpiX());
    if (!title.empty())
        generator.setTitle(FromCp1252(title));
    CSvgProvider provider(generator);
    // The shift matches the view box at 0, 0: with bounds starting at (10, 20), a point at (15,
    // 20) lands on (5, 0).
    recording.PlayBack(provider, -b.topLeft());
    return provider.EndDoc();
}
