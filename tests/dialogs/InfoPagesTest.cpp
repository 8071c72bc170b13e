// The pages of the score information sheet: the voice range bars on the
// keyboard scale with their pitch names, a stave without notes, rows that
// scroll whole, the author's dialog taking Enter as OK, and pictures of
// every page for a person to look at.
#include "dialogs/ModalRunner.h"
#include "dialogs/PropertySheetX.h"
#include "dialogs/format/VoiceRangesDialog.h"
#include "dialogs/info/InfoPages.h"
#include "dialogs/info/VoiceRangePage.h"
#include "platform/MulDiv.h"
#include "platform/dc/DC.h"
#include "platform/dc/DcProvider.h"
#include "platform/settings/Settings.h"
#include "tests/views/PrivateConfigFolder.h"
#include "platform/ui/MessageBox.h"
#include "tests/dialogs/DialogLayoutCheck.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace {

class Recorder : public CDcProvider {
public:
    DcDeviceFacts Facts() const override
    {
        DcDeviceFacts f;
        f.kind = DeviceKind::Memory;
        f.raster = false;
        f.width = f.height = 1000;
        return f;
    }
    void SetClip(const QRegion*) override {}
    void FillRect(const QRect& r, const QColor& c, DcMix) override { fills.push_back({r, c.rgb()}); }
    void FillPath(const QPainterPath& p, const QColor& c, DcMix, bool) override
    {
        fills.push_back({p.boundingRect().toAlignedRect(), c.rgb()});
    }
    void StrokePath(const QPainterPath&, const QPen&, DcMix, bool) override {}
    void DrawText(const QPointF& origin, const QString& text, const QFont&, const QColor&, double) override
    {
        texts.push_back({origin, text});
    }
    void DrawImage(const QPoint&, const QImage&, const QRect&, DcMix) override {}
    QImage* Raster() override { return nullptr; }
    void Suspend() override {}
    struct Fill {
        QRect rect;
        QRgb color;
    };
    struct Text {
        QPointF origin;
        QString text;
    };
    std::vector<Fill> fills;
    std::vector<Text> texts;
    bool HasText(const QString& t) const
    {
        return std::any_of(texts.begin(), texts.end(), [&](const Text& x) { return x.text == t; });
    }
};

class InfoPages : public ::testing::Test {
protected:
    // The guide ranges are settings: other test programs run at the same time.
    PrivateConfigFolder m_config;
    void TearDown() override { SetModalRunner({}); }
    void Shot(QWidget& w, const char* name)
    {
        QDir().mkpath(MELVORA_TEST_OUTPUT_DIR);
        w.grab().save(QString(MELVORA_TEST_OUTPUT_DIR) + "/" + name + ".png");
    }
    // The voice page in a shown sheet, drawn into a recorder.
    void Draw(CDlgPageInfoVoices& page, Recorder*& recorder, std::unique_ptr<CDC>& dc)
    {
        auto r = std::make_unique<Recorder>();
        recorder = r.get();
        dc = std::make_unique<CDC>(std::move(r));
        page.DrawList(*dc);
    }
};

TEST_F(InfoPages, VoiceRangeBarsStandOnTheKeyboardScale)
{
    WriteSettingString("General", "Voices", "2,Sopran,60,84,Bass,40,64");
    CDlgPageInfoVoices page;
    page.m_names = {"Flute", "Empty", "Middle C"};
    page.m_low = {62, 0, 60};
    page.m_high = {98, 0, 60};
    CPropertySheetX sheet("Score information", nullptr);
    sheet.AddPage(&page);
    ASSERT_TRUE(sheet.Create());
    sheet.show();
    QApplication::processEvents();
    Shot(sheet, "info-voice-range-page");

    Recorder* r = nullptr;
    std::unique_ptr<CDC> dc;
    Draw(page, r, dc);
    const int width = page.GetDlgItem(CDlgPageInfoVoices::IdList)->width();
    const int f = MulDiv(12, width, 87);
    EXPECT_EQ(page.MiddleCX(), width - 4 * f - 3);
    EXPECT_EQ(page.PitchX(60), page.MiddleCX());
    // The template without notes says so; the bar of middle C alone has no
    // width and "c" on both sides.
    EXPECT_TRUE(r->HasText("Empty(no notes)"));
    // (The recorder gets the left end of each text.)
    int cNames = 0;
    const double middleRowY = r->texts.empty() ? 0 : [&] {
        for (const auto& t : r->texts)
            if (t.text == "Middle C")
                return t.origin.y();
        return -1.0;
    }();
    for (const auto& t : r->texts)
        if (t.text == "c" && t.origin.y() == middleRowY
            && (int(t.origin.x()) == page.MiddleCX() + 4 || t.origin.x() < page.MiddleCX() - 4))
            ++cNames;
    EXPECT_EQ(cNames, 2);
    bool wideMiddleC = false, flute = false, guide = false;
    for (const auto& fill : r->fills) {
        if (fill.color == qRgb(0, 0, 128) && fill.rect.top() == 2 * 21 + 4)
            wideMiddleC = fill.rect.width() > 0;
        if (fill.color == qRgb(0, 0, 128) && fill.rect.top() == 4)
            flute = fill.rect.left() == page.PitchX(62) && fill.rect.right() + 1 == page.PitchX(98);
        if (fill.color == qRgb(0, 128, 0))
            guide = fill.rect.left() == page.PitchX(60) && fill.rect.right() + 1 == page.PitchX(84);
    }
    EXPECT_TRUE(flute);
    EXPECT_TRUE(guide);
    EXPECT_FALSE(wideMiddleC);
    // Another guide range redraws with its own bar.
    auto* combo = page.GetDlgItemAs<QComboBox>(CDlgPageInfoVoices::IdGuide);
    ASSERT_EQ(combo->count(), 2);
    combo->setCurrentIndex(1);
    Draw(page, r, dc);
    EXPECT_TRUE(r->HasText("e") && r->HasText("Bass"));
    // Fewer templates than rows: nothing to scroll.
    EXPECT_FALSE(page.GetDlgItem(CDlgPageInfoVoices::IdScroll)->isEnabled());
    page.OnVScroll(CDlgPageInfoVoices::LineDown, 0);
    EXPECT_EQ(page.FirstRow(), 0);
    sheet.EndDialog(IDCANCEL);
}

TEST_F(InfoPages, ManyTemplatesScrollByWholeRows)
{
    WriteSettingString("General", "Voices", "");
    CDlgPageInfoVoices page;
    for (int i = 0; i < 20; ++i) {
        page.m_names.push_back("Stave " + std::to_string(i + 1));
        page.m_low.push_back(uint16_t(40 + i));
        page.m_high.push_back(uint16_t(60 + i));
    }
    CPropertySheetX sheet("Score information", nullptr);
    sheet.AddPage(&page);
    ASSERT_TRUE(sheet.Create());
    sheet.show();
    QApplication::processEvents();
    const int rows = page.VisibleRows();
    ASSERT_GT(rows, 1);
    ASSERT_LT(rows, 20);
    auto* bar = page.GetDlgItemAs<QScrollBar>(CDlgPageInfoVoices::IdScroll);
    EXPECT_EQ(bar->height(), rows * 21 + 4);
    EXPECT_EQ(page.RowsBottom(), rows * 21 + 4);
    // The filler below the shortened bar reaches as far as the list.
    QWidget* filler = page.GetDlgItem(CDlgPageInfoVoices::IdFiller);
    EXPECT_EQ(filler->geometry().top(), bar->geometry().bottom() + 1);
    EXPECT_EQ(filler->geometry().bottom(), page.GetDlgItem(CDlgPageInfoVoices::IdList)->geometry().bottom());
    Shot(sheet, "info-voice-range-scrolled");

    struct Step {
        int code, position, first;
    } steps[] = {
        {CDlgPageInfoVoices::LineDown, 0, 1},
        {CDlgPageInfoVoices::PageDown, 0, rows},
        {CDlgPageInfoVoices::LineUp, 0, rows - 1},
        {CDlgPageInfoVoices::Bottom, 0, 20 - rows},
        {CDlgPageInfoVoices::LineDown, 0, 20 - rows},
        {CDlgPageInfoVoices::EndScroll, 0, 20 - rows},
        {CDlgPageInfoVoices::ThumbTrack, 3, 3},
        {CDlgPageInfoVoices::PageUp, 0, 0},
        {CDlgPageInfoVoices::ThumbPosition, 99, 20 - rows},
    };
    for (const Step& s : steps) {
        page.OnVScroll(s.code, s.position);
        EXPECT_EQ(page.FirstRow(), s.first) << s.code;
        EXPECT_EQ(bar->value(), s.first) << s.code;
    }
    // At the bottom the last template stands in the last row.
    Recorder* r = nullptr;
    std::unique_ptr<CDC> dc;
    Draw(page, r, dc);
    std::vector<std::pair<double, QString>> shown;
    for (const auto& t : r->texts)
        if (t.text.startsWith("Stave"))
            shown.push_back({t.origin.y(), t.text});
    std::sort(shown.begin(), shown.end());
    ASSERT_EQ(int(shown.size()), rows);
    EXPECT_EQ(shown.front().second, QString("Stave %1").arg(20 - rows + 1));
    EXPECT_EQ(shown.back().second, "Stave 20");
    EXPECT_EQ(int(shown.back().first - shown.front().first), (rows - 1) * 21);
    Shot(sheet, "info-voice-range-bottom");
    sheet.EndDialog(IDCANCEL);
}

TEST_F(InfoPages, TheRangesButtonEditsTheGuidesAndThePageRereadsThemAfterOk)
{
    WriteSettingString("General", "Voices", "");
    CDlgPageInfoVoices page;
    for (int i = 0; i < 20; ++i) {
        page.m_names.push_back("Stave " + std::to_string(i + 1));
        page.m_low.push_back(uint16_t(40 + i));
        page.m_high.push_back(uint16_t(60 + i));
    }
    CPropertySheetX sheet("Score information", nullptr);
    sheet.AddPage(&page);
    ASSERT_TRUE(sheet.Create());
    sheet.show();
    QApplication::processEvents();
    auto* button = page.GetDlgItemAs<QAbstractButton>(CDlgPageInfoVoices::IdRanges);
    auto* combo = page.GetDlgItemAs<QComboBox>(CDlgPageInfoVoices::IdGuide);
    auto* bar = page.GetDlgItemAs<QScrollBar>(CDlgPageInfoVoices::IdScroll);
    ASSERT_TRUE(button && combo && bar);
    ASSERT_TRUE(button->isEnabled());
    ASSERT_EQ(combo->count(), 1);
    const int rows = page.VisibleRows();
    page.OnVScroll(CDlgPageInfoVoices::Bottom, 0);

    // Each run adds ranges with "&Enter"; the first ends with OK, the
    // second with Cancel.
    struct Run {
        std::vector<const char*> names;
        int answer;
        int guides;  // in the combo afterwards
    } runs[] = {{{"Tenor"}, IDOK, 2}, {{"Bass", "Alto"}, IDCANCEL, 2}};
    for (const Run& run : runs) {
        int dialogs = 0;
        SetModalRunner([&](QDialog& d) {
            auto* ranges = dynamic_cast<CVoiceRangesDialog*>(&d);
            EXPECT_NE(ranges, nullptr);
            if (!ranges)
                return IDCANCEL;
            ++dialogs;
            for (const char* name : run.names) {
                ranges->SetDlgItemText(1301, name);
                ranges->SetDlgItemText(1302, "48");
                ranges->SetDlgItemText(1303, "69");
                ranges->GetDlgItemAs<QAbstractButton>(1502)->click();
            }
            return run.answer;
        });
        combo->setCurrentIndex(combo->count() - 1);
        button->click();
        SetModalRunner({});
        EXPECT_EQ(dialogs, 1) << run.names[0];
        EXPECT_EQ(combo->count(), run.guides) << run.names[0];
        if (run.answer == IDOK) {
            // Read again: the new range at the end, the first selected, the
            // rows from the top, the bar still whole rows.
            EXPECT_EQ(combo->itemText(1), QStringLiteral("Tenor"));
            EXPECT_EQ(combo->currentIndex(), 0);
            EXPECT_EQ(page.FirstRow(), 0);
            EXPECT_EQ(page.VisibleRows(), rows);
            EXPECT_EQ(bar->height(), rows * 21 + 4);
        }
    }
    // The second "&Enter" wrote the list with the first cancelled range;
    // the page reads it only after an OK.
    EXPECT_EQ(ReadSettingString("General", "Voices", ""), "3,Sopran,60,84,Tenor,48,69,Bass,48,69");
    // One scroll step is still one row.
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(page.FirstRow(), 1);
    Shot(sheet, "info-voice-range-after-ranges");
    sheet.EndDialog(IDCANCEL);
}

TEST_F(InfoPages, AuthorDataTakesEnterAsOkAndCtrlEnterAsANewLine)
{
    CAuthorDataDialog dialog;
    dialog.m_strText = "A. Composer";
    int result = -1;
    SetModalRunner([&](QDialog& d) {
        auto* edit = static_cast<CAuthorDataDialog&>(d).GetDlgItemAs<QPlainTextEdit>(CAuthorDataDialog::IdText);
        edit->moveCursor(QTextCursor::End);
        QKeyEvent ctrlEnter(QEvent::KeyPress, Qt::Key_Return, Qt::ControlModifier);
        QApplication::sendEvent(edit, &ctrlEnter);
        edit->insertPlainText("Street 1");
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(edit, &enter);
        result = d.result();
        return d.result() == QDialog::Accepted ? IDOK : IDCANCEL;
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(dialog.m_strText, "A. Composer\r\nStreet 1");
}

TEST_F(InfoPages, EveryPageFitsAndIsDrawnForAPerson)
{
    CDlgPageInfoStatistics statistics;
    statistics.m_strRtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20\\b Pages\\b0\\tab 3\\par}";
    CDlgPageInfoComment comment;
    comment.m_strReferences = "Opus 1";
    comment.m_strCommentary = "First line\r\nSecond line";
    CDlgPageInfoAuthor author;
    author.m_strAuthor = "A. Composer\r\nStreet 1";
    CPropertySheetX sheet("Score information", nullptr);
    sheet.AddPage(&statistics);
    sheet.AddPage(&comment);
    sheet.AddPage(&author);
    ASSERT_TRUE(sheet.Create());
    sheet.show();
    const char* names[3] = {"info-statistics-page", "info-commentary-page", "info-author-page"};
    for (int i = 0; i < 3; ++i) {
        sheet.SetActivePage(i);
        QApplication::processEvents();
        for (const std::string& fault : DialogLayoutFaults(*sheet.GetActivePage()))
            ADD_FAILURE() << names[i] << ": " << fault;
        Shot(sheet, names[i]);
    }
    EXPECT_EQ(author.GetDlgItemText(CDlgPageInfoAuthor::IdAuthor), "A. Composer\r\nStreet 1");
    sheet.EndDialog(IDCANCEL);
    CAuthorDataDialog dialog;
    ASSERT_TRUE(dialog.Create());
    dialog.show();
    for (const std::string& fault : DialogLayoutFaults(dialog))
        ADD_FAILURE() << "author data: " << fault;
    Shot(dialog, "info-author-data-dialog");
}

}  // namespace
