#pragma once
// The options of the TIFF export: what to export (current page, current
// system, window contents), the target file, the resolution and the
// PackBits compression. While the user edits, the dialog shows how much
// memory the one-bit picture takes. A value holder: the export fills the
// members and the three sizes and reads the members after OK.
#include "dialogs/DialogX.h"

#include <functional>
#include <optional>
#include <string>

constexpr int IDD_TIFF_EXPORT = 160;

class CTiffExportDialog : public CDialogX {
public:
    static constexpr int MinResolution = 30;
    static constexpr int MaxResolution = 1200;

    explicit CTiffExportDialog(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

    // The estimate for a resolution text and a size in 1/100 mm: empty for
    // a resolution of 9 or less, else the kilobytes with the thousands
    // separator every three digits and " KBytes".
    static std::string FormatEstimate(const std::string& resolutionText, int width, int height, char thousands);
    // Shows the estimate for the resolution edit's text and the source.
    void ShowEstimate();
    // A target whose file name has no extension gets ".tif".
    static std::string WithTiffExtension(const std::string& path);

    // What the save dialog of "&>" is asked: the initial name, the default
    // extension, the filter and the title. The opener runs the dialog.
    struct TargetRequest {
        std::string fileName;
        std::string defaultExt;
        std::string filter;
        std::string title;  // Windows-1252
    };
    std::function<std::optional<std::string>(const TargetRequest&)> m_chooseTarget;
    void OnChooseTarget();

    int m_nSource = -1;
    int m_bPackBits = 0;
    std::string m_strFileName;
    int m_nResolution = 0;
    int m_nPageWidth = 0, m_nPageHeight = 0;
    int m_nSystemWidth = 0, m_nSystemHeight = 0;
    int m_nWindowWidth = 0, m_nWindowHeight = 0;
    // The locale's thousands separator (the application object's).
    char m_cThousands = ',';
};
