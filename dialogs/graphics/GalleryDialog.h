#pragma once
// The gallery of a score: its reusable graphic objects with their names.
// The dialog works directly on the document's object list and name array
// (the opener records them for undo before): it previews, reorders,
// deletes and renames entries, and saves them to or adds them from gallery
// files. OK (Insert) answers the chosen entry.
//
// The two arrays are used index for index; before the first change the
// names are fitted to the objects ("Unnamed" for missing ones), and until
// then a missing name shows as "Unnamed".
#include "dialogs/DialogX.h"
#include "platform/Geometry.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class CDC;
class CDrawnFrame;
class CGraphicObjectList;
class QTreeWidget;

inline constexpr int IDD_GALLERY = 188;
inline constexpr int IDD_GALLERY_NAME = 415;

// "Name": one name of at most 40 characters.
class CGalleryNameDialog : public CDialogX {
public:
    static constexpr int MaxLength = 40;
    explicit CGalleryNameDialog(QWidget* parent = nullptr);
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    std::string m_strName;  // Windows-1252
};

class CGalleryDialog : public CDialogX {
public:
    static constexpr int IDC_LIST = 1901;
    static constexpr int IDC_PREVIEW = 1801;
    static constexpr int IDC_RENAME = 1501;
    static constexpr int IDC_UPWARD = 1502;
    static constexpr int IDC_DOWN = 1503;
    static constexpr int IDC_DELETE = 1504;
    static constexpr int IDC_SAVE_ALL = 1505;
    static constexpr int IDC_ADD_FILE = 1506;
    // The first thirty entries have a key.
    static constexpr int KeyedEntries = 30;

    CGalleryDialog(CGraphicObjectList& objects, std::vector<std::string>& names, QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;

    // Set by the opener: the cursor element can carry objects.
    bool m_bCanInsert = false;
    // Set by Copy to gallery: the name dialog opens for the new last entry.
    bool m_bOpenedByCopy = false;
    // After OK: the selected row, -1 for none.
    int m_nChosen = -1;

    // The key column's text of entry index ("Control+1" ... "Control+Alt+0"),
    // empty from the 31st entry on.
    static std::string KeyText(int index);

    QTreeWidget* List() const { return m_list; }
    // The selected row as the buttons see it (the highest selected), -1.
    int SelectedRow() const;
    void SelectRow(int row);
    // Whether anything was changed (Cancel reads "Close").
    bool IsChanged() const { return m_bChanged; }

    // The buttons' commands.
    void OnUpward();
    void OnDown();
    void OnDelete();
    void OnRename();
    void OnSaveEverything();
    void OnAddFile();
    // Enabling, the row shown when none is, the focus and the preview.
    void UpdateButtons();

    // The file dialog of Add file (save false) and Save everything: the
    // chosen path, or none when cancelled.
    static std::optional<std::string> ChooseGalleryFile(bool save, QWidget* parent);

private:
    void AddRows(int from);
    void ExchangeWith(int row, int other);
    void MarkChanged();
    void FitNames();
    std::string NameOf(int index) const;
    void DrawPreview(CDC& dc, const CRect& rect);
    void OnItemEdited(int row, const std::string& text);

    CGraphicObjectList& m_objects;
    std::vector<std::string>& m_names;
    QTreeWidget* m_list = nullptr;
    CDrawnFrame* m_preview = nullptr;
    bool m_bChanged = false;
    bool m_bFilling = false;
};
