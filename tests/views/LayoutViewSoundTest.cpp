// The template-system view's sound: the sheet's Sound page filled from the
// selected stave templates and written back as one step, the sound maps of
// one template (from the menu and from the page's own button), and the zoom
// box's notifications.
#include "ScoreViewFixture.h"

#include "dialogs/ModalRunner.h"
#include "dialogs/PropertySheetX.h"
#include "model/templates/StaveTemplate.h"
#include "model/templates/TemplateSystem.h"
#include "platform/ui/MessageBox.h"
#include "resources/CommandIds.h"
#include "sound/pages/SoundMapDialogs.h"
#include "sound/pages/StaveSoundPage.h"
#include "views/ZoomBarCodes.h"
#include "views/layout/LayoutView.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMouseEvent>

namespace {

class LayoutViewSound : public ScoreViewTest {
protected:
    void SetUp() override
    {
        ScoreViewTest::SetUp();
        CTemplateSystem& t = score->GetTemplate();
        while (t.GetCount() < 3)
            t.AddStaveTemplate(std::make_unique<CStaveTemplate>());
        // Programs and transpositions differ; the rest is shared.
        const int programs[3] = {0, 40, 73};
        for (int n = 0; n < 3; ++n) {
            CStaveTemplate* s = t.GetTemplate(n);
            s->m_nProgram = programs[n];
            s->m_nVolume = 90;
            s->m_nMidiChannel = 2;
            s->m_bPercussion = false;
            s->m_nTransposition = n == 1 ? -2 : 0;
        }
        layout = new CLayoutView(top.get());
        layout->setGeometry(0, 0, 800, 600);
        score->AddView(*layout);
        layout->OnInitialUpdate();
        layout->show();
        QApplication::processEvents();
        score->SetModifiedFlag(false);
    }
    void TearDown() override
    {
        SetModalRunner({});
        ScoreViewTest::TearDown();
    }

    bool Enabled(unsigned id) const
    {
        bool enabled = false;
        EXPECT_TRUE(layout->GetCommandState(id, enabled));
        return enabled;
    }

    struct Sound {
        int program, volume, channel, transposition;
        bool percussion;
        bool operator==(const Sound&) const = default;
    };
    std::vector<Sound> Sounds() const
    {
        std::vector<Sound> out;
        const CTemplateSystem& t = score->GetTemplate();
        for (int n = 0; n < t.GetCount(); ++n) {
            const CStaveTemplate* s = t.GetTemplate(n);
            out.push_back({s->m_nProgram, s->m_nVolume, s->m_nMidiChannel, s->m_nTransposition, s->m_bPercussion});
        }
        return out;
    }
    std::string UndoName() const
    {
        std::string name;
        score->GetUndoName(name);
        return name;
    }

    CLayoutView* layout = nullptr;
    CMessageBoxRecorder messages;
};

CDlgPageSound* SoundPage(QDialog& d)
{
    auto* sheet = dynamic_cast<CPropertySheetX*>(&d);
    return sheet ? dynamic_cast<CDlgPageSound*>(sheet->GetPage(4)) : nullptr;
}

void Click(CControlHost& host, int id) { host.GetDlgItemAs<QAbstractButton>(id)->click(); }

// As the mouse clicks it: the percussion box takes its new state only
// after the click is reported.
void MouseClick(CControlHost& host, int id)
{
    QWidget* w = host.GetDlgItem(id);
    const QPointF at(4, w->height() / 2.0);
    const QPointF global = w->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

}  // namespace

TEST_F(LayoutViewSound, TheSoundPageShowsTheSelectedTemplatesAndWritesBackOneStep)
{
    score->GetTemplate().Select(0, false);
    score->GetTemplate().Select(1, true);
    ASSERT_TRUE(Enabled(ID_TEMPLATE_SOUND));
    const std::vector<Sound> before = Sounds();

    // What the page shows of templates 0 and 1: the programs and the
    // transposition differ, volume and channel are shared.
    bool shown = false;
    auto expectShown = [&](QDialog& d) {
        auto* sheet = dynamic_cast<CPropertySheetX*>(&d);
        CDlgPageSound* page = SoundPage(d);
        EXPECT_TRUE(sheet && page);
        if (!sheet || !page)
            return false;
        EXPECT_EQ(sheet->GetActiveIndex(), 4);
        EXPECT_EQ(page->m_nProgram, -1);
        EXPECT_EQ(page->m_nVolume, 90);
        EXPECT_EQ(page->m_nChannel, 2);
        EXPECT_EQ(page->m_percussion.m_nValue, 0);
        EXPECT_EQ(page->m_nDirection, -1) << "the differing transposition is not shown";
        EXPECT_EQ(page->m_instruments.GetCount(), 3) << "every template's program is offered";
        EXPECT_EQ(page->GetDlgItemAs<QComboBox>(1601)->currentIndex(), -1);
        EXPECT_EQ(page->GetDlgItemText(1301), "90");
        EXPECT_EQ(page->GetDlgItemAs<QComboBox>(1603)->currentIndex(), 2);
        EXPECT_FALSE(page->GetDlgItem(1602)->isEnabled()) << "no direction, no interval";
        EXPECT_FALSE(page->GetDlgItem(1513)->isEnabled()) << "the sound maps are one template's";
        shown = true;
        return true;
    };

    // Cancel after changes: nothing happens.
    SetModalRunner([&](QDialog& d) {
        if (!expectShown(d))
            return IDCANCEL;
        SoundPage(d)->SetDlgItemText(1301, "10");
        return IDCANCEL;
    });
    ASSERT_TRUE(layout->OnCommand(ID_TEMPLATE_SOUND));
    EXPECT_TRUE(shown);
    EXPECT_EQ(Sounds(), before);
    EXPECT_FALSE(score->IsModified());
    EXPECT_EQ(UndoName(), "");

    // OK: volume, channel, percussion and "up 1 octave plus a fifth" for
    // both; the programs, still mixed, stay each template's own.
    shown = false;
    SetModalRunner([&](QDialog& d) {
        if (!expectShown(d))
            return IDCANCEL;
        CDlgPageSound* page = SoundPage(d);
        page->SetDlgItemText(1301, "100");
        page->GetDlgItemAs<QComboBox>(1603)->setCurrentIndex(5);
        EXPECT_TRUE(page->GetDlgItem(1601)->isEnabled());
        MouseClick(*page, 1701);
        EXPECT_FALSE(page->GetDlgItem(1601)->isEnabled()) << "a percussion stave has no instrument";
        Click(*page, 1401);
        EXPECT_TRUE(page->GetDlgItem(1602)->isEnabled());
        page->GetDlgItemAs<QComboBox>(1602)->setCurrentIndex(6);
        Click(*page, 1405);
        QDir().mkpath(MELVORA_TEST_OUTPUT_DIR);
        d.grab().save(QString(MELVORA_TEST_OUTPUT_DIR) + "/template-sound-page.png");
        return IDOK;
    });
    ASSERT_TRUE(layout->OnCommand(ID_TEMPLATE_SOUND));
    EXPECT_TRUE(shown);
    std::vector<Sound> expected = before;
    for (int n : {0, 1})
        expected[size_t(n)] = {before[size_t(n)].program, 100, 5, 12 + 7, true};
    EXPECT_EQ(Sounds(), expected);
    EXPECT_TRUE(score->IsModified());
    EXPECT_EQ(UndoName(), "Edit Template System");

    ASSERT_TRUE(layout->OnCommand(ID_EDIT_UNDO));
    EXPECT_EQ(Sounds(), before);
}

TEST_F(LayoutViewSound, TheSoundValuesGoBackAsThePageLeavesThem)
{
    // One template per case, the page's answer, what the template holds.
    struct Case {
        const char* what;
        std::function<void(CDlgPageSound&)> change;
        Sound expected;
    };
    const Case cases[] = {
        {"untouched", [](CDlgPageSound&) {}, {40, 90, 2, -2, false}},
        {"no transposition", [](CDlgPageSound& p) { Click(p, 1402); }, {40, 90, 2, 0, false}},
        {"down an octave and a fourth",
         [](CDlgPageSound& p) {
             Click(p, 1403);
             p.GetDlgItemAs<QComboBox>(1602)->setCurrentIndex(4);
             Click(p, 1405);
         },
         {40, 90, 2, -17, false}},
        {"another program",
         [](CDlgPageSound& p) {
             auto* combo = p.GetDlgItemAs<QComboBox>(1601);
             combo->setCurrentIndex(2);
             emit combo->activated(2);
         },
         {73, 90, 2, -2, false}},
        {"automatic channel, empty volume",
         [](CDlgPageSound& p) {
             p.GetDlgItemAs<QComboBox>(1603)->setCurrentIndex(0);
             p.SetDlgItemText(1301, "");
         },
         {40, 90, 0, -2, false}},
    };
    for (const Case& c : cases) {
        score->GetTemplate().Select(1, false);
        const std::vector<Sound> before = Sounds();
        SetModalRunner([&](QDialog& d) {
            CDlgPageSound* page = SoundPage(d);
            EXPECT_NE(page, nullptr);
            if (!page)
                return IDCANCEL;
            EXPECT_EQ(page->m_nProgram, 40);
            EXPECT_EQ(page->m_nDirection, 2);
            EXPECT_EQ(page->m_nInterval, 1);
            EXPECT_TRUE(page->GetDlgItem(1513)->isEnabled());
            c.change(*page);
            return IDOK;
        });
        ASSERT_TRUE(layout->OnCommand(ID_TEMPLATE_SOUND)) << c.what;
        std::vector<Sound> expected = before;
        expected[1] = c.expected;
        EXPECT_EQ(Sounds(), expected) << c.what;
        layout->OnCommand(ID_EDIT_UNDO);
        EXPECT_EQ(Sounds(), before) << c.what;
    }
}

TEST_F(LayoutViewSound, SoundMapsAreOneTemplatesAndAskForANonPercussionStave)
{
    CTemplateSystem& t = score->GetTemplate();
    t.Select(0, false);
    t.Select(1, true);
    EXPECT_FALSE(Enabled(ID_TEMPLATE_SOUND_MAP)) << "two selected";
    t.Select(1, false);
    ASSERT_TRUE(Enabled(ID_TEMPLATE_SOUND_MAP));

    int dialogs = 0;
    int answer = IDOK;
    SetModalRunner([&](QDialog& d) {
        auto* dialog = dynamic_cast<CSoundAssignmentsDialog*>(&d);
        EXPECT_NE(dialog, nullptr);
        if (!dialog)
            return IDCANCEL;
        ++dialogs;
        EXPECT_EQ(dialog->m_playback, IdentitySoundMap());
        dialog->m_playback[36] = 42;
        dialog->m_playingIn[60] = 61;
        return answer;
    });

    // Not a percussion stave: No to the question ends it.
    messages.QueueAnswer(IDNO);
    ASSERT_TRUE(layout->OnCommand(ID_TEMPLATE_SOUND_MAP));
    ASSERT_EQ(messages.Requests().size(), 1u);
    EXPECT_NE(messages.Requests()[0].text.find("not a percussion voice"), std::string::npos);
    EXPECT_EQ(dialogs, 0);

    // Yes, then Cancel (Escape): nothing changes.
    messages.QueueAnswer(IDYES);
    answer = IDCANCEL;
    layout->OnCommand(ID_TEMPLATE_SOUND_MAP);
    EXPECT_EQ(dialogs, 1);
    EXPECT_FALSE(t.GetTemplate(1)->IsPlaybackMapUsed());
    EXPECT_EQ(UndoName(), "");
    EXPECT_FALSE(score->IsModified());

    // A percussion stave asks nothing; OK takes both maps as one step.
    messages.Clear();
    t.GetTemplate(1)->m_bPercussion = true;
    answer = IDOK;
    layout->OnCommand(ID_TEMPLATE_SOUND_MAP);
    EXPECT_TRUE(messages.Requests().empty());
    EXPECT_EQ(dialogs, 2);
    const CStaveTemplate* s = score->GetTemplate().GetTemplate(1);
    EXPECT_EQ(s->GetPlaybackMap()[36], 42);
    EXPECT_EQ(s->GetPlayInMap()[60], 61);
    EXPECT_TRUE(s->IsPlaybackMapUsed());
    EXPECT_TRUE(s->IsPlayInMapUsed());
    EXPECT_FALSE(score->GetTemplate().GetTemplate(0)->IsPlaybackMapUsed());
    EXPECT_TRUE(score->IsModified());
    EXPECT_EQ(UndoName(), "Sound maps");

    ASSERT_TRUE(layout->OnCommand(ID_EDIT_UNDO));
    s = score->GetTemplate().GetTemplate(1);
    EXPECT_EQ(s->GetPlaybackMap(), IdentitySoundMap());
    EXPECT_EQ(s->GetPlayInMap(), IdentitySoundMap());
    EXPECT_FALSE(s->IsPlaybackMapUsed());
}

TEST_F(LayoutViewSound, ThePagesReroutingButtonOpensTheSoundMapsOverTheSheet)
{
    score->GetTemplate().Select(2, false);
    // The sheet: tick percussion (so nothing is asked), then "Sound
    // re-routing..."; the maps' dialog runs inside it. Cancel the sheet.
    int sheets = 0, maps = 0;
    SetModalRunner([&](QDialog& d) {
        if (auto* dialog = dynamic_cast<CSoundAssignmentsDialog*>(&d)) {
            ++maps;
            EXPECT_EQ(dialog->parentWidget()->window(), d.parentWidget()->window());
            dialog->m_playback[38] = 40;
            return IDOK;
        }
        CDlgPageSound* page = SoundPage(d);
        EXPECT_NE(page, nullptr);
        if (!page)
            return IDCANCEL;
        ++sheets;
        MouseClick(*page, 1701);
        Click(*page, 1513);
        return IDCANCEL;
    });
    ASSERT_TRUE(layout->OnCommand(ID_TEMPLATE_SOUND));
    EXPECT_EQ(sheets, 1);
    EXPECT_EQ(maps, 1);
    EXPECT_TRUE(messages.Requests().empty()) << "the page said percussion";
    // The maps are a step of their own; the cancelled sheet changed nothing.
    EXPECT_EQ(score->GetTemplate().GetTemplate(2)->GetPlaybackMap()[38], 40);
    EXPECT_FALSE(score->GetTemplate().GetTemplate(2)->m_bPercussion);
    EXPECT_EQ(UndoName(), "Sound maps");

    // Without the tick the template, no percussion stave, asks first.
    SetModalRunner([&](QDialog& d) {
        if (dynamic_cast<CSoundAssignmentsDialog*>(&d)) {
            ++maps;
            return IDOK;
        }
        if (CDlgPageSound* page = SoundPage(d))
            Click(*page, 1513);
        return IDCANCEL;
    });
    messages.QueueAnswer(IDNO);
    layout->OnCommand(ID_TEMPLATE_SOUND);
    EXPECT_EQ(messages.Requests().size(), 1u);
    EXPECT_EQ(maps, 1);
}

TEST_F(LayoutViewSound, TheZoomBoxSetsTheZoomAndItsFocusIsNoted)
{
    const int32_t limitBefore = layout->GetScrollLimit(SB_VERT);
    EXPECT_TRUE(layout->OnZoomBarNotify(ZBN_APPLYZOOM, 40000));
    EXPECT_EQ(layout->GetZoom(), 40000);
    EXPECT_EQ(GetMainApp().m_nZoom, 400) << "the default for new views";
    EXPECT_GT(layout->GetScrollLimit(SB_VERT), limitBefore) << "the rows grew";

    EXPECT_TRUE(layout->OnZoomBarNotify(ZBN_SETFOCUS, 0));
    EXPECT_TRUE(layout->IsZoomComboFocused());
    EXPECT_TRUE(layout->OnZoomBarNotify(ZBN_KILLFOCUS, 0));
    EXPECT_FALSE(layout->IsZoomComboFocused());

    // Enter in the box gives the keyboard focus back to the view.
    auto* box = new QLineEdit(top.get());
    box->setGeometry(820, 0, 100, 20);
    box->show();
    top->activateWindow();
    box->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(layout->OnZoomBarNotify(ZBN_RETURN, 0));
    QApplication::processEvents();
    EXPECT_TRUE(layout->hasFocus());
    EXPECT_FALSE(layout->OnZoomBarNotify(0x1234, 0));
}
