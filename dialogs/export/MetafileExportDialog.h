#pragma once
// The options of the metafile copy of the window contents: stems and bar
// lines as lines, the size at 100 % whatever the zoom, and clipping at the
// window. A value holder: the export fills and reads the three flags.
#include "dialogs/DialogX.h"

constexpr int IDD_METAFILE_EXPORT = 418;

class CMetafileExportDialog : public CDialogX {
public:
    explicit CMetafileExportDialog(QWidget* parent = nullptr);
    void DoDataExchange(CDataExchange* pDX) override;

    int m_bLines = 0;
    int m_bFullSize = 0;
    int m_bClip = 0;
};
