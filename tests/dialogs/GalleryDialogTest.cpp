// The gallery dialog and the gallery file: the key column, the names fitted
// to the objects, the buttons' enabling, saving and adding files (twice
// adds twice), a wrong or damaged file refused with the gallery unchanged.
#include "dialogs/ModalRunner.h"
#include "dialogs/graphics/GalleryDialog.h"
#include "graphics/GalleryFile.h"
#include "graphics/GraphicFactory.h"
#include "graphics/GraphicObjectList.h"
#include "graphics/LineObject.h"
#include "graphics/SlurObject.h"
#include "platform/archive/Archive.h"
#include "platform/archive/ArchiveException.h"
#include "tests/shell/SettingsEnvironment.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QLineEdit>
#include <QTreeWidget>

#include <fstream>

namespace {

class GalleryDialogTest : public SettingsEnvironment {
protected:
    void TearDown() override
    {
        SetModalRunner({});
        objects.DeleteAll();
        SettingsEnvironment::TearDown();
    }

    void Fill(int count)
    {
        for (int i = 0; i < count; ++i)
            objects.Add(i % 2 ? static_cast<CGraphicObject*>(new CSlurObject(nullptr)) : new CLineObject(nullptr));
    }

    // Runs the dialog, lets script act on it, answers its result.
    int Run(const std::function<int(CGalleryDialog&)>& script, bool canInsert = true)
    {
        SetModalRunner([&](QDialog& dialog) {
            auto* gallery = dynamic_cast<CGalleryDialog*>(&dialog);
            if (!gallery)
                return m_fileAnswer ? m_fileAnswer(dialog) : int(IDCANCEL);
            return script(*gallery);
        });
        CGalleryDialog dialog(objects, names);
        dialog.m_bCanInsert = canInsert;
        const int result = dialog.DoModal();
        chosen = dialog.m_nChosen;
        return result;
    }

    // The file dialogs pick path.
    void PickFile(const std::string& path)
    {
        m_fileAnswer = [path](QDialog& dialog) {
            auto& files = dynamic_cast<QFileDialog&>(dialog);
            files.selectFile(QString::fromStdString(path));
            return int(IDOK);
        };
    }

    static std::vector<std::string> Rows(const CGalleryDialog& dialog)
    {
        std::vector<std::string> rows;
        QTreeWidget* list = dialog.List();
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            rows.push_back(list->topLevelItem(i)->text(0).toStdString() + "|" +
                           list->topLevelItem(i)->text(1).toStdString());
        return rows;
    }
    static bool Enabled(const CGalleryDialog& dialog, int id) { return dialog.GetDlgItem(id)->isEnabled(); }

    CGraphicObjectList objects;
    std::vector<std::string> names;
    int chosen = -2;
    std::function<int(QDialog&)> m_fileAnswer;
};

TEST(GalleryKeys, TheFirstThirtyEntriesHaveTheirKey)
{
    const std::pair<int, const char*> cases[] = {
        {0, "Control+1"}, {8, "Control+9"}, {9, "Control+0"},       {10, "Alt+1"},
        {19, "Alt+0"},    {20, "Control+Alt+1"}, {29, "Control+Alt+0"}, {30, ""},
    };
    for (const auto& [index, text] : cases)
        EXPECT_EQ(CGalleryDialog::KeyText(index), text) << index;
}

TEST_F(GalleryDialogTest, RowsShowNamesAndKeysAndMissingNamesAreFittedOnlyOnAChange)
{
    Fill(3);
    names = {"first"};
    std::vector<std::string> rows;
    Run([&](CGalleryDialog& dialog) {
        rows = Rows(dialog);
        EXPECT_EQ(names.size(), 1u) << "nothing changed yet";
        return int(IDCANCEL);
    });
    EXPECT_EQ(rows, (std::vector<std::string>{"first|Control+1", "Unnamed|Control+2", "Unnamed|Control+3"}));
    EXPECT_EQ(names.size(), 1u);

    // Moving the first entry down fits the names, then swaps both arrays.
    const CGraphicObject* line = objects.GetAt(0);
    std::string cancelText;
    Run([&](CGalleryDialog& dialog) {
        dialog.SelectRow(0);
        dialog.OnDown();
        rows = Rows(dialog);
        cancelText = dynamic_cast<QAbstractButton*>(dialog.GetDlgItem(IDCANCEL))->text().toStdString();
        return int(IDCANCEL);
    });
    EXPECT_EQ(names, (std::vector<std::string>{"Unnamed", "first", "Unnamed"}));
    EXPECT_EQ(objects.GetAt(1), line);
    EXPECT_EQ(rows[1], "first|Control+2");
    EXPECT_EQ(cancelText, "&Close");
}

TEST_F(GalleryDialogTest, DeletingTheOnlyEntryDisablesInsertDeleteSaveAndRename)
{
    Fill(1);
    names = {"only"};
    const int ids[] = {int(IDOK), CGalleryDialog::IDC_DELETE, CGalleryDialog::IDC_SAVE_ALL,
                       CGalleryDialog::IDC_RENAME};
    bool before[4] = {}, after[4] = {true, true, true, true};
    Run([&](CGalleryDialog& dialog) {
        int i = 0;
        for (int id : ids)
            before[i++] = Enabled(dialog, id);
        dialog.SelectRow(0);
        dialog.OnDelete();
        i = 0;
        for (int id : ids)
            after[i++] = Enabled(dialog, id);
        return int(IDCANCEL);
    });
    EXPECT_TRUE(before[0] && before[1] && before[2] && before[3]);
    EXPECT_FALSE(after[0] || after[1] || after[2] || after[3]);
    EXPECT_EQ(objects.GetCount(), 0);
    EXPECT_TRUE(names.empty());

    // Without a note at the cursor Insert stays disabled.
    Fill(1);
    bool insert = true;
    Run([&](CGalleryDialog& dialog) {
        insert = Enabled(dialog, IDOK);
        return int(IDCANCEL);
    }, false);
    EXPECT_FALSE(insert);
}

TEST_F(GalleryDialogTest, SavedEverythingIsAddedTwiceWhenAddedTwice)
{
    Fill(2);
    names = {"line", "slur"};
    const std::string path = (m_root / "mine.qng").string();
    PickFile(path);
    Run([&](CGalleryDialog& dialog) {
        dialog.OnSaveEverything();
        return int(IDCANCEL);
    });
    std::ifstream in(path, std::ios::binary);
    char magic[8] = {};
    in.read(magic, 8);
    EXPECT_EQ(std::string(magic, 8), "qnd3-qng");

    int rowCount = 0;
    Run([&](CGalleryDialog& dialog) {
        dialog.OnAddFile();
        dialog.OnAddFile();
        rowCount = dialog.List()->topLevelItemCount();
        dialog.SelectRow(5);
        return int(IDOK);
    });
    EXPECT_EQ(objects.GetCount(), 6);
    EXPECT_EQ(rowCount, 6);
    EXPECT_EQ(names, (std::vector<std::string>{"line", "slur", "line", "slur", "line", "slur"}));
    EXPECT_EQ(objects.GetAt(5)->GetType(), graphicSlur);
    EXPECT_EQ(chosen, 5);
}

TEST_F(GalleryDialogTest, AWrongOrDamagedFileIsRefusedAndAddsNothing)
{
    Fill(1);
    names = {"kept"};
    std::vector<uint8_t> good;
    {
        CArchive ar = CArchive::ForWriting();
        WriteGallery(ar, objects, names);
        good = ar.TakeData();
    }
    struct Case {
        const char* what;
        std::string bytes;
    };
    std::string wrongMagic(good.begin(), good.end());
    wrongMagic[3] = '2';
    const Case cases[] = {
        {"wrong magic", wrongMagic},
        {"cut after the magic", std::string(good.begin(), good.begin() + 12)},
        {"shorter than the magic", "qnd3"},
    };
    for (const Case& c : cases) {
        const std::string path = (m_root / "bad.qng").string();
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.bytes;
        PickFile(path);
        m_messages.Clear();
        Run([&](CGalleryDialog& dialog) {
            dialog.OnAddFile();
            return int(IDCANCEL);
        });
        ASSERT_EQ(m_messages.Requests().size(), 1u) << c.what;
        EXPECT_EQ(m_messages.Requests()[0].text, "Invalid file format!") << c.what;
        EXPECT_EQ(objects.GetCount(), 1) << c.what;
        EXPECT_EQ(names, (std::vector<std::string>{"kept"})) << c.what;
    }
}

TEST_F(GalleryDialogTest, RenamingThroughTheNameDialogOrInPlaceChangesTheName)
{
    Fill(2);
    names = {"one", "two"};
    m_fileAnswer = [](QDialog& dialog) {
        // The name dialog: a name longer than forty characters is cut.
        auto& name = dynamic_cast<CGalleryNameDialog&>(dialog);
        name.grab().save(QString(MELVORA_TEST_OUTPUT_DIR) + "/gallery-name.png");
        name.GetDlgItemAs<QLineEdit>(1301)->setText(QString(45, QChar('x')));
        return int(IDOK);
    };
    Run([&](CGalleryDialog& dialog) {
        dialog.SelectRow(1);
        dialog.OnRename();
        dialog.List()->topLevelItem(0)->setText(0, QStringLiteral("first"));
        return int(IDCANCEL);
    });
    EXPECT_EQ(names, (std::vector<std::string>{"first", std::string(40, 'x')}));
}

TEST(GalleryFile, NamesAreFittedToTheObjectsWhenRead)
{
    // Written with more names than objects, and with fewer.
    for (const auto& written : {std::vector<std::string>{"a", "b", "c"}, std::vector<std::string>{}}) {
        CGraphicObjectList list;
        list.Add(new CLineObject(nullptr));
        list.Add(new CSlurObject(nullptr));
        CArchive out = CArchive::ForWriting();
        WriteGallery(out, list, written);
        CArchive in = CArchive::ForReading(out.TakeData());
        CGraphicObjectList read;
        std::vector<std::string> names;
        ASSERT_TRUE(ReadGallery(in, read, names));
        ASSERT_EQ(read.GetCount(), 2);
        EXPECT_EQ(read.GetAt(1)->GetType(), graphicSlur);
        const std::vector<std::string> expected =
            written.empty() ? std::vector<std::string>{"Unnamed", "Unnamed"} : std::vector<std::string>{"a", "b"};
        EXPECT_EQ(names, expected);
        read.DeleteAll();
        list.DeleteAll();
    }
}

}  // namespace
