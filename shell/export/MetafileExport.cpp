#include "shell/export/MetafileExport.h"

#include "dialogs/export/MetafileExportDialog.h"
#include "document/Score.h"
#include "document/ScorePages.h"
#include "model/draw/DrawSwitches.h"
#include "platform/settings/Settings.h"
#include "platform/ui/MessageBox.h"
#include "shell/core/MainApp.h"
#include "shell/frame/MainFrame.h"
#include "views/score/ScoreView.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <algorithm>

std::vector<uint8_t> PlaceableWmf(const CMetafilePict& picture)
{
    int32_t x = std::abs(picture.xExt), y = std::abs(picture.yExt);
    int32_t inch = 2540;
    while ((x > 32767 || y > 32767) && inch > 1) {
        x /= 2;
        y /= 2;
        inch /= 2;
    }
    const uint16_t words[10] = {0xCDD7, 0x9AC6, 0, 0, 0, uint16_t(x), uint16_t(y), uint16_t(inch), 0, 0};
    uint16_t checksum = 0;
    for (uint16_t w : words)
        checksum ^= w;
    std::vector<uint8_t> out;
    out.reserve(22 + picture.bits.size());
    for (uint16_t w : words) {
        out.push_back(uint8_t(w));
        out.push_back(uint8_t(w >> 8));
    }
    out.push_back(uint8_t(checksum));
    out.push_back(uint8_t(checksum >> 8));
    out.insert(out.end(), picture.bits.begin(), picture.bits.end());
    return out;
}

void MetafileExportArea(const ScoreView& view, bool fullSize, CViewMapping& mapping, CRect& area)
{
    mapping = view.GetMapping();
    if (fullSize && view.GetZoom() > 0) {
        // The view's scale is its zoom times its resolution.
        const CPoint origin = mapping.GetOrigin();
        const int32_t dpiX = mapping.GetScaleX() / view.GetZoom();
        const int32_t dpiY = mapping.GetScaleY() / view.GetZoom();
        mapping.SetScale(10000 * dpiX, 10000 * dpiY);
        mapping.SetOrigin(origin.x, origin.y);
    }
    area = view.GetClientRect();
    mapping.DeviceToDocRect(area);
    area.NormalizeRect();
}

void OnExportMetafile(ScoreView& view)
{
    Score* score = view.GetScore();
    if (!score)
        return;
    CMainApp& app = GetMainApp();
    CMetafileExportDialog dialog(CMainFrame::Instance());
    dialog.m_bLines = ReadSettingIntField("General", "WMF", 0, 0, ',') ? 1 : 0;
    dialog.m_bFullSize = ReadSettingIntField("General", "WMF", 1, 1, ',') ? 1 : 0;
    dialog.m_bClip = ReadSettingIntField("General", "WMF", 2, 1, ',') ? 1 : 0;
    if (dialog.DoModal() != IDOK)
        return;
    app.m_bWmfLines = dialog.m_bLines != 0;
    app.m_bWmfFullSize = dialog.m_bFullSize != 0;
    app.m_bWmfClip = dialog.m_bClip != 0;
    WriteSettingIntField("General", "WMF", 0, dialog.m_bLines, ',');
    WriteSettingIntField("General", "WMF", 1, dialog.m_bFullSize, ',');
    WriteSettingIntField("General", "WMF", 2, dialog.m_bClip, ',');

    // Stems and bar lines as lines for the time of the export only.
    app.m_bWmfLinesActive = app.m_bWmfLines;
    struct LinesOff {
        ~LinesOff() { GetMainApp().m_bWmfLinesActive = false; }
    } linesOff;

    CViewMapping mapping;
    CRect area;
    MetafileExportArea(view, app.m_bWmfFullSize, mapping, area);

    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return;
    clipboard->clear();
    auto data = std::make_unique<QMimeData>();
    bool any = false;
    if (auto emf = score->RenderToMetafile(area, mapping, true)) {
        data->setData(QStringLiteral("image/x-emf"),
                      QByteArray(reinterpret_cast<const char*>(emf->emf.data()), qsizetype(emf->emf.size())));
        QBuffer svg;
        svg.open(QIODevice::WriteOnly);
        if (WriteSvg(emf->recording, svg, score->GetTitle()))
            data->setData(QStringLiteral("image/svg+xml"), svg.data());
        any = true;
    }
    {
        // The Windows metafile takes plain polygons.
        const bool oldPath = SetGdiPathMode(false);
        struct PathBack {
            bool old;
            ~PathBack() { SetGdiPathMode(old); }
        } pathBack{oldPath};
        if (auto wmf = score->RenderToMetafile(area, mapping, false)) {
            const std::vector<uint8_t> bytes = PlaceableWmf(wmf->picture);
            data->setData(QStringLiteral("image/x-wmf"),
                          QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
            any = true;
        }
    }
    if (any)
        clipboard->setMimeData(data.release());
}
