#include "shell/export/TiffExport.h"

#include "dialogs/export/TiffExportDialog.h"
#include "document/PageLayout.h"
#include "document/Score.h"
#include "model/containers/System.h"
#include "model/draw/DrawSwitches.h"
#include "platform/MulDiv.h"
#include "platform/StringTable.h"
#include "platform/dc/DC.h"
#include "platform/settings/Settings.h"
#include "platform/ui/MessageBox.h"
#include "resources/StringIds.h"
#include "shell/core/MainApp.h"
#include "shell/export/BinaryFile.h"
#include "shell/export/MonoBitmap.h"
#include "shell/export/TemporaryFiles.h"
#include "shell/files/FileDialog.h"
#include "shell/frame/MainFrame.h"
#include "shell/frame/ProgressIndicator.h"
#include "views/score/ScoreView.h"

#include <QApplication>
#include <QCursor>

#include <cerrno>
#include <chrono>
#include <filesystem>

namespace {

using Clock = std::chrono::steady_clock;
double Since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// One band of the picture: rows first .. first + rows - 1 drawn and
// written to path.
void WriteBand(Score& score, const CRect& area, const CViewMapping& mapping, int width, int first, int rows,
               int dpi, bool packBits, const std::string& path, TiffWriteTimes& times)
{
    auto start = Clock::now();
    CMonoBitmap bitmap(width, rows, packBits, dpi);
    if (!bitmap.IsValid())
        throw CFileError(path, ENOMEM);
    CDC* dc = bitmap.BeginDraw();
    dc->SetViewportOrg(0, -first);
    score.DrawPages(*dc, area, mapping, false);
    dc->SetViewportOrg(0, 0);
    bitmap.EndDraw();
    times.drawing += Since(start);
    start = Clock::now();
    CBinaryFile file(path, CBinaryFile::Mode::Create);
    bitmap.WriteTiff(file);
    file.Close();
    times.writing += Since(start);
}

struct ViewState {
    bool color;
    bool page;
};

// Page view on or off for the view and the application, and the pages
// laid out and arranged for it.
void LayOutWithPageView(ScoreView& view, Score& score, bool pageView)
{
    view.SetPageLayout(pageView);
    GetMainApp().m_nPageView = pageView ? 1 : 0;
    score.LayoutPages(false);
    PageLayout::ArrangeView facts{pageView, view.GetClientSizeDoc().cx};
    PageLayout::ArrangePages(score, &facts);
}

}  // namespace

TiffBandPlan PlanTiffBands(int areaWidth, int areaHeight, int dpi)
{
    TiffBandPlan plan;
    plan.width = (std::max(MulDiv(areaWidth, dpi, 2540), 1) + 15) / 16 * 16;
    plan.height = std::max(MulDiv(areaHeight, dpi, 2540), 1);
    plan.bands = int(std::min<int64_t>(MulDiv(plan.width, plan.height, BandPixels) + 1, plan.height));
    plan.bandRows = (plan.height + plan.bands - 1) / plan.bands;
    // Every band gets rows: a last band left empty by the rounding goes.
    plan.bands = (plan.height + plan.bandRows - 1) / plan.bandRows;
    return plan;
}

std::string TiffTargetName(const std::string& path, const std::string& title, const std::string& folder,
                           const std::function<bool(const std::string&)>& exists)
{
    std::string base;
    if (path.empty()) {
        base = folder + "/" + title;
    } else {
        // Only the file name has an extension: "dir.v2/score" has none.
        const size_t slash = path.rfind('/');
        const size_t name = slash == std::string::npos ? 0 : slash + 1;
        const size_t dot = path.rfind('.');
        base = dot != std::string::npos && dot >= name ? path.substr(0, dot) : path;
    }
    std::string target = base + ".tif";
    for (int i = 1; exists && exists(target) && i < 10000; ++i) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "-%02d", i);
        target = base + suffix + ".tif";
    }
    return target;
}

std::string FileErrorText(const std::string& path, int error)
{
    unsigned id = IDS_FILE_GENERIC;
    switch (error) {
    case 0: id = IDS_FILE_EOF; break;
    case ENOENT: id = IDS_FILE_ERROR_NOT_FOUND; break;
    case ENOTDIR: case ENAMETOOLONG: case EINVAL: id = IDS_FILE_BAD_PATH; break;
    case EACCES: case EPERM: case EROFS: case EISDIR: id = IDS_FILE_ACCESS_DENIED; break;
    case ENOSPC: case EDQUOT: id = IDS_FILE_DISK_FULL; break;
    case EIO: id = IDS_FILE_HARD_IO; break;
    case ENOMEM: id = IDS_PICTURE_NO_MEMORY; break;
    case EFBIG: id = IDS_PICTURE_TOO_LARGE; break;
    default: break;
    }
    std::string text = LoadString(id);
    if (const size_t at = text.find("%1"); at != std::string::npos)
        text.replace(at, 2, path);
    return text;
}

void WriteScoreTiff(Score& score, const CRect& area, int dpi, bool packBits, const std::string& target,
                    const TiffProgress& progress, TiffWriteTimes* times)
{
    TiffWriteTimes own;
    TiffWriteTimes& t = times ? *times : own;
    const TiffBandPlan plan = PlanTiffBands(area.Width(), area.Height(), dpi);
    // The offsets of a TIFF file are 32 bits: an unpacked picture beyond
    // them cannot be written.
    if (uint64_t(plan.width / 8) * uint64_t(plan.height) + tiff::HeaderSize + 8ull * uint64_t(plan.bands) >
        0xFFFFFFFFull)
        throw CFileError(target, EFBIG);
    const CViewMapping mapping(dpi * 10000, dpi * 10000, area.left, area.top);
    // Plain drawing, no lightened lines; both come back however this ends.
    const bool oldExport = SetRenderingForExport(true);
    CAppState& app = GetAppState();
    const bool oldBright = std::exchange(app.m_bBrightLines, false);
    struct Restore {
        bool exportFlag, bright;
        ~Restore()
        {
            SetRenderingForExport(exportFlag);
            GetAppState().m_bBrightLines = bright;
        }
    } restore{oldExport, oldBright};
    // The target is replaced only by a complete picture: whatever fails
    // before, an existing file stays as it was.
    if (plan.bands == 1) {
        if (progress)
            progress(0, 100);
        auto start = Clock::now();
        CMonoBitmap bitmap(plan.width, plan.height, packBits, dpi);
        if (!bitmap.IsValid())
            throw CFileError(target, ENOMEM);
        CDC* dc = bitmap.BeginDraw();
        score.DrawPages(*dc, area, mapping, false);
        bitmap.EndDraw();
        t.drawing += Since(start);
        if (progress)
            progress(50, 100);
        start = Clock::now();
        CBinaryFile file(target, CBinaryFile::Mode::Replace);
        bitmap.WriteTiff(file);
        file.Close();
        t.writing += Since(start);
        if (progress)
            progress(100, 100);
        return;
    }

    if (progress)
        progress(0, plan.bands + 1);
    CTemporaryFiles bands("tif", plan.bands);
    for (int j = 0; j < plan.bands; ++j) {
        const int first = j * plan.bandRows;
        const int rows = std::min(plan.bandRows, plan.height - first);
        WriteBand(score, area, mapping, plan.width, first, rows, dpi, packBits, bands.Paths()[size_t(j)], t);
        if (progress)
            progress(j + 1, plan.bands + 1);
    }
    const auto start = Clock::now();
    MergeTiffFiles(bands.Paths(), target);
    t.merging += Since(start);
    bands.Remove();
    if (progress)
        progress(plan.bands + 1, plan.bands + 1);
}

void OnExportTiff(ScoreView& view)
{
    Score* score = view.GetScore();
    if (!score)
        return;
    CMainApp& app = GetMainApp();

    // 1. The window area.
    CRect window = view.GetClientRect();
    view.GetMapping().DeviceToDocRect(window);
    window.NormalizeRect();

    // 2-3. The page area in page view, the system area without; whatever
    // happens from here on, the view gets its displays back.
    const ViewState saved{view.IsColorInfo(), view.IsPageLayout()};
    struct Restore {
        ScoreView& view;
        Score& score;
        ViewState state;
        ~Restore()
        {
            CMainApp& a = GetMainApp();
            view.SetColorInfo(state.color);
            a.m_nColorView = state.color ? 1 : 0;
            view.SetPageLayout(state.page);
            a.m_nPageView = state.page ? 1 : 0;
            PageLayout::ArrangeView facts{state.page, view.GetClientSizeDoc().cx};
            PageLayout::ArrangePages(score, &facts);
            view.Invalidate(true);
        }
    } restore{view, *score, saved};
    view.SetColorInfo(false);
    app.m_nColorView = 0;
    LayOutWithPageView(view, *score, true);
    const int system = view.GetCurrentSystem();
    const int page = std::max(view.GetPageOfSystem(system), 0);
    const CRect pageArea = PageLayout::GetPageRect(*score, page);
    LayOutWithPageView(view, *score, false);
    CRect systemArea;
    if (system >= 0 && system < score->GetSystemCount()) {
        const CSystem* s = score->GetSystems()[size_t(system)];
        const CPoint origin = s->GetOrigin();
        systemArea = CRect(0, origin.y, origin.x + s->GetLineWidth() + 200, origin.y + s->GetHeight());
    }

    // 4-5. The dialog with the settings, the three sizes and the target.
    CTiffExportDialog dialog(CMainFrame::Instance());
    dialog.m_nSource = ReadSettingIntField("General", "TIFF", 0, 1, ',');
    dialog.m_nResolution = ReadSettingIntField("General", "TIFF", 1, 300, ',');
    dialog.m_bPackBits = ReadSettingIntField("General", "TIFF", 2, 1, ',') ? 1 : 0;
    if (dialog.m_nSource < 0 || dialog.m_nSource > 2)
        dialog.m_nSource = 1;
    dialog.m_nPageWidth = pageArea.Width();
    dialog.m_nPageHeight = pageArea.Height();
    dialog.m_nSystemWidth = systemArea.Width();
    dialog.m_nSystemHeight = systemArea.Height();
    dialog.m_nWindowWidth = window.Width();
    dialog.m_nWindowHeight = window.Height();
    dialog.m_cThousands = app.m_thousandChar ? app.m_thousandChar : ',';
    std::error_code ec;
    const std::string folder = std::filesystem::current_path(ec).string();
    dialog.m_strFileName = TiffTargetName(score->GetPathName(), score->GetTitle(), folder, [](const std::string& p) {
        std::error_code e;
        return std::filesystem::exists(p, e);
    });
    dialog.m_chooseTarget = [](const CTiffExportDialog::TargetRequest& r) {
        CFileDialogRequest request;
        request.title = r.title;
        request.filter = r.filter;
        request.fileName = r.fileName;
        request.defaultExt = r.defaultExt;
        request.mustExist = false;
        request.save = true;
        return RunOpenFileDialog(request);
    };
    // 6. Cancel: the restore puts everything back.
    if (dialog.DoModal() != IDOK)
        return;

    // 7. The choices, and the page view the drawing wants.
    WriteSettingIntField("General", "TIFF", 0, dialog.m_nSource, ',');
    WriteSettingIntField("General", "TIFF", 1, dialog.m_nResolution, ',');
    WriteSettingIntField("General", "TIFF", 2, dialog.m_bPackBits, ',');
    const CRect areas[3] = {pageArea, systemArea, window};
    const int source = std::clamp(dialog.m_nSource, 0, 2);
    LayOutWithPageView(view, *score, source == 0 ? true : source == 1 ? false : saved.page);

    // 8-13. The drawing and the file; the progress indicator holds the
    // wait cursor until it goes.
    const std::string target = dialog.m_strFileName;
    try {
        CProgressIndicator indicator(IDS_TIFF_EXPORT);
        WriteScoreTiff(*score, areas[source], dialog.m_nResolution, dialog.m_bPackBits != 0, target,
                       [&indicator](int position, int range) {
                           if (position == 0)
                               indicator.SetRange(range);
                           indicator.SetPos(position);
                       });
    } catch (const CFileError& e) {
        ShowMessageBox(FileErrorText(e.path, e.error), MB_OK | MB_ICONEXCLAMATION);
    }
}
