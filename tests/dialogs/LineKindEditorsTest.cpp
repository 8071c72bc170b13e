// The property sheets of the line-like kinds: which pages each shows, what
// the pages open with, what OK writes back into the object and that Cancel
// leaves it alone.
#include "dialogs/ModalRunner.h"
#include "dialogs/PropertySheetX.h"
#include "dialogs/graphics/ColorPage.h"
#include "dialogs/graphics/CommonGraphicPages.h"
#include "dialogs/graphics/GraphicEditorRegistry.h"
#include "dialogs/graphics/LineKindEditors.h"
#include "dialogs/graphics/LinesPage.h"
#include "dialogs/graphics/ShapePages.h"
#include "graphics/GraphicEditors.h"
#include "graphics/GraphicFactory.h"
#include "graphics/HairpinObject.h"
#include "graphics/LineObject.h"
#include "graphics/PolygonObject.h"
#include "graphics/RectangleObject.h"
#include "graphics/RepeatBoxObject.h"
#include "graphics/SlurObject.h"
#include "graphics/StaveLinesObject.h"
#include "graphics/TrillLineObject.h"
#include "graphics/TupletBracketObject.h"
#include "graphics/WavyLineObject.h"
#include "model/elements/Chord.h"
#include "tests/graphics/GraphicTestSupport.h"
#include "tests/shell/SettingsEnvironment.h"

#include <QComboBox>
#include <QTabWidget>

#include <functional>
#include <string>
#include <vector>

using namespace graphictest;

namespace {

// Runs the property-sheet editors without a user: a runner installed through SetModalRunner
// receives the open sheet, a script from the test reads and changes the page members, and the code
// it returns stands for the button pressed. The tests register the editors they need, build an
// object with m_chord as its owner, call Edit and then compare the object with what the script
// chose. Values a page opened with are copied into locals inside the script, because the sheet is
// gone when the checks run. Registrations reach beyond a single test, so the tests that make them
// put empty editors back at their end.
class LineKindEditors : public SettingsEnvironment {
protected:
    // The runner left by the last Edit holds a pointer to this fixture and a script that refers to
    // locals of the test, so it has to go before the fixture does.
    void TearDown() override
    {
        SetModalRunner({});
        SettingsEnvironment::TearDown();
    }

    // Runs the object's registered editor with script acting on the open
    // sheet; records caption and tab titles.
    bool Edit(CGraphicObject& object, std::function<int(CPropertySheetX&)> script)
    {
        // The script is copied and the rest is captured by reference, which here means the fixture
        // itself. The runner stays installed after Edit returns, until the next Edit or TearDown
        // replaces it.
        SetModalRunner([&, script](QDialog& dialog) {
            // A cast to a reference throws when the dialog is no property sheet, so an editor that
            // opens something else fails the test at once.
            auto& sheet = dynamic_cast<CPropertySheetX&>(dialog);
            m_caption = sheet.GetWindowText();
            // One test may call Edit many times; without the clear the titles of earlier sheets
            // would pile up in front.
            m_titles.clear();
            for (int i = 0; i < sheet.GetTabControl()->count(); ++i)
                m_titles.push_back(sheet.GetTabControl()->tabText(i).toStdString());
            return script(sheet);
        });
        // The object finds its editor by its kind and passes the answer on: the tests expect true
        // after IDOK and false after IDCANCEL.
        return object.EditProperties();
    }

    // The index counts the tabs from 0, and the cast checks that the page there has the expected
    // class. A mismatch is recorded as a failure but does not end the script, so the caller still
    // gets a reference it can use.
    template <class Page>
    static Page& PageOf(CPropertySheetX& sheet, int index)
    {
        auto* page = dynamic_cast<Page*>(sheet.GetPage(index));
        EXPECT_NE(page, nullptr) << "page " << index;
        if (page)
            return *page;
        // A stand-in so the failing script can go on; never destroyed.
        static Page* none = new Page;
        return *none;
    }

    // Owner of the objects under test. As a fixture member it outlives them, since they are locals
    // of the test bodies.
    CChord m_chord;
    std::string m_caption;
    std::vector<std::string> m_titles;
};

// One row per kind with the tab titles in their order. The sheets are cancelled, as just the
// caption and the tabs matter here.
TEST_F(LineKindEditors, EachKindShowsItsPagesBeforeTheCommonOnes)
{
    RegisterGraphicEditors();
    struct Case {
        int type;
        const char* caption;
        std::vector<std::string> titles;
    };
    const Case cases[] = {
        {graphicLine, "Line", {"Colour", "Position", "Visibility"}},
        {graphicRectangle, "Rectangle/ellipse", {"Border", "Filling", "Shape", "Position", "Visibility"}},
        {graphicPolygon, "Polygon", {"Border", "Filling", "Transform", "Position", "Visibility"}},
        {graphicWavyLine, "Wavy line", {"Form", "Colour", "Position", "Visibility"}},
        {graphicSlur, "Slur", {"Shape", "Colour", "Position", "Visibility"}},
        {graphicStaveLines, "Stave lines", {"Stave lines", "Colour", "Position", "Visibility"}},
        {graphicHairpin, "(De)Crescendo", {"Hairpin", "Colour", "Position", "Visibility"}},
        {graphicRepeatBox, "Repeat box", {"Shape", "Colour", "Position", "Visibility"}},
        {graphicTupletBracket, "Bracket for triplets etc.", {"General", "Colour", "Position", "Visibility"}},
        {graphicTrillLine, "Trill line", {"Form", "Colour", "Position", "Visibility"}},
    };
    for (const Case& c : cases) {
        // Puts the caption into the failure messages, which would otherwise not tell the rows of
        // the table apart.
        SCOPED_TRACE(c.caption);
        std::unique_ptr<CGraphicObject> object(CreateGraphicObject(c.type));
        // The factory is given just the kind, so the owner has to be set afterwards; the other
        // tests pass the chord to the constructor.
        object->SetOwner(&m_chord);
        EXPECT_FALSE(Edit(*object, [](CPropertySheetX&) { return IDCANCEL; }));
        EXPECT_EQ(m_caption, c.caption);
        // Comparing the whole vectors also catches a missing, extra or misplaced tab.
        EXPECT_EQ(m_titles, c.titles);
        SetGraphicEditor(c.type, {});
    }
}

// The colour page reads its thickness list back on OK, as the user left it.
void ChooseThickness(CDlgPageColor& page, int index)
{
    // The choice goes through the list widget because the page takes its thickness from there on
    // OK. ASSERT_NE returns from this helper alone; the script that called it runs on.
    auto* combo = page.GetDlgItemAs<QComboBox>(1601);
    ASSERT_NE(combo, nullptr);
    combo->setCurrentIndex(index);
}

// Three rounds on the same line: a changed width and colour, a list with nothing chosen, and a
// Cancel. Each round starts from what the one before left.
TEST_F(LineKindEditors, LineWidthAndColourAndAnUnchosenWidthStays)
{
    SetGraphicEditor(graphicLine, EditLineObject);
    CLineObject line(&m_chord);
    line.SetWidth(3);
    line.SetColor(RGB(1, 2, 3));
    // Start values that the checks below do not expect, so a script that did not run is noticed.
    int opened = -1, mode = -1;
    EXPECT_TRUE(Edit(line, [&](CPropertySheetX& sheet) {
        auto& colour = PageOf<CDlgPageColor>(sheet, 0);
        opened = colour.m_nThickness;
        mode = colour.m_nMode;
        ChooseThickness(colour, 4);  // width 5: the line list starts at 1
        colour.m_color = RGB(255, 0, 0);
        return IDOK;
    }));
    EXPECT_EQ(opened, 3);
    EXPECT_EQ(mode, CDlgPageColor::modeLine);
    EXPECT_EQ(line.GetWidth(), 5);
    EXPECT_EQ(line.GetColor(), RGB(255, 0, 0));
    EXPECT_TRUE(Edit(line, [](CPropertySheetX& sheet) {
        auto& colour = PageOf<CDlgPageColor>(sheet, 0);
        // Index -1 leaves the list without a current entry. OK must then keep the width 5 of the
        // first round and not store a number made from -1.
        ChooseThickness(colour, -1);
        return IDOK;
    }));
    EXPECT_EQ(line.GetWidth(), 5);
    EXPECT_FALSE(Edit(line, [](CPropertySheetX& sheet) {
        // Black differs from the red stored before, so a write in spite of Cancel would show in
        // the check.
        PageOf<CDlgPageColor>(sheet, 0).m_color = 0;
        return IDCANCEL;
    }));
    EXPECT_EQ(line.GetColor(), RGB(255, 0, 0));
    SetGraphicEditor(graphicLine, {});
}

// The object keeps its form in one number: 0 is a rectangle, -1 an ellipse and a positive number
// the corner radius. The page splits it into a shape (0, 1 or 2 in that order) and a radius, which
// opens as 32 when the object has none. In the first row 0 opens as shape 0 with radius 32;
// choosing shape 2 with radius 40 stores 40.
TEST_F(LineKindEditors, RectangleShapeMapsBothWays)
{
    SetGraphicEditor(graphicRectangle, EditRectangleObject);
    struct Case {
        int shape;
        int openedShape, openedRadius;
        int chosenShape, chosenRadius;
        int stored;
    };
    // The radius counts for the rounded shape alone: in the third row 50 is still in the page, but
    // shape 1 stores -1. The last row shows that radius 0 falls together with the plain rectangle.
    const Case cases[] = {
        {0, 0, 32, 2, 40, 40},   // rectangle -> rounded
        {-1, 1, 32, 0, 32, 0},   // ellipse -> rectangle
        {50, 2, 50, 1, 50, -1},  // rounded -> ellipse
        {50, 2, 50, 2, 0, 0},    // rounded of radius 0: a rectangle
    };
    for (const Case& c : cases) {
        CRectangleObject rect(&m_chord, c.shape);
        rect.SetWidth(2);
        int shape = -9, radius = -9, width = -9, filled = -9;
        EXPECT_TRUE(Edit(rect, [&](CPropertySheetX& sheet) {
            auto& border = PageOf<CDlgPageColor>(sheet, 0);
            auto& filling = PageOf<CDlgPageColor>(sheet, 1);
            auto& form = PageOf<CDlgPageRectForm>(sheet, 2);
            width = border.m_nThickness;
            filled = filling.m_bFilled;
            // Border and filling are two pages of the same class, and the mode tells them apart.
            EXPECT_EQ(border.m_nMode, CDlgPageColor::modeOptionalLine);
            EXPECT_EQ(filling.m_nMode, CDlgPageColor::modeFilling);
            shape = form.m_nShape;
            radius = form.m_nRadius;
            form.m_nShape = c.chosenShape;
            form.m_nRadius = c.chosenRadius;
            ChooseThickness(border, 0);  // the optional line's list starts at 0
            filling.m_bFilled = false;
            // The fill colour must reach the object even though filling is switched off in the
            // same run.
            filling.m_color = RGB(0, 128, 0);
            return IDOK;
        }));
        EXPECT_EQ(shape, c.openedShape) << c.shape;
        EXPECT_EQ(radius, c.openedRadius) << c.shape;
        EXPECT_EQ(width, 2);
        EXPECT_EQ(filled, 1);
        EXPECT_EQ(rect.GetShape(), c.stored) << c.shape;
        EXPECT_EQ(rect.GetWidth(), 0);
        EXPECT_FALSE(rect.IsFilled());
        EXPECT_EQ(rect.GetFillColor(), RGB(0, 128, 0));
    }
    SetGraphicEditor(graphicRectangle, {});
}

// Each block edits a new object of one kind: the script notes what the first page opened with,
// sets other values and answers OK, and the getters must then return those values.
TEST_F(LineKindEditors, ShapeBytesOfWavyLineBracketHairpinSlurAndTrill)
{
    RegisterGraphicEditors();
    {
        CWavyLineObject wavy(&m_chord);
        int fit = -1, length = -1;
        EXPECT_TRUE(Edit(wavy, [&](CPropertySheetX& sheet) {
            auto& form = PageOf<CDlgPageWavyLine>(sheet, 0);
            fit = form.m_nFit;
            length = form.m_nWavelength;
            form.m_nFit = 0;
            form.m_nWavelength = 48;
            // Puts the changed members into the controls if the page has them. OK reads the
            // controls back, so without this the opened values would overwrite the new ones.
            form.UpdateDataIfCreated(false);
            // The script does not switch to this tab, and the colour still has to be stored.
            PageOf<CDlgPageColor>(sheet, 1).m_color = RGB(0, 0, 255);
            return IDOK;
        }));
        EXPECT_EQ(fit, 1);
        EXPECT_EQ(length, 32);
        EXPECT_FALSE(wavy.KeepsWaveShape());
        EXPECT_EQ(wavy.GetWavelength(), 48);
        EXPECT_EQ(wavy.GetColor(), RGB(0, 0, 255));
    }
    {
        CTupletBracketObject bracket(&m_chord);
        int placement = -9, number = -9;
        EXPECT_TRUE(Edit(bracket, [&](CPropertySheetX& sheet) {
            auto& general = PageOf<CDlgPageBracket>(sheet, 0);
            placement = general.m_nPlacement;
            // The number is a place in a list and not the figure shown: 2 stands for "3", and 0
            // for no figure.
            number = general.m_nNumber;
            general.m_nPlacement = 1;
            general.m_nNumber = 0;  // "none"
            general.UpdateDataIfCreated(false);
            return IDOK;
        }));
        EXPECT_EQ(placement, 0);
        EXPECT_EQ(number, 2);  // "3"
        EXPECT_EQ(bracket.GetPlacement(), 1);
        EXPECT_EQ(bracket.GetNumber(), CTupletBracketObject::NoNumber);
    }
    {
        CHairpinObject hairpin(&m_chord, false);
        int opening = -9, direction = -9;
        EXPECT_TRUE(Edit(hairpin, [&](CPropertySheetX& sheet) {
            auto& wedge = PageOf<DlgPageWedge>(sheet, 0);
            opening = wedge.m_nOpening;
            direction = wedge.m_nDirection;
            wedge.m_nOpening = 48;
            // The direction opens as 0 for the false passed to the constructor; 1 must come back
            // as a decrescendo.
            wedge.m_nDirection = 1;
            wedge.UpdateDataIfCreated(false);
            return IDOK;
        }));
        EXPECT_EQ(opening, 32);
        EXPECT_EQ(direction, 0);
        EXPECT_EQ(hairpin.GetOpening(), 48);
        EXPECT_TRUE(hairpin.IsDecrescendo());
    }
    {
        CSlurObject slur(&m_chord);
        // One byte holds two settings: 0x80 for keeping the direction and the dash length below
        // it. The byte 0x80 | 75 is 203 and opens as keep 1 and length 75; with keep set to 0,
        // plain 75 is left.
        slur.SetDashFlags(0x80 | 75);
        int keep = -1, length = -1, middle = -1;
        EXPECT_TRUE(Edit(slur, [&](CPropertySheetX& sheet) {
            auto& shape = PageOf<CDlgPageSlur>(sheet, 0);
            keep = shape.m_nKeepDirection;
            length = shape.m_nLineLength;
            middle = shape.m_nMiddleThickness;
            // "&Broken"
            shape.m_nEndThickness = 2;
            shape.m_nMiddleThickness = 2;
            shape.m_nDashSpace = 32;
            shape.m_nLineLength = 75;
            shape.m_nKeepDirection = 0;
            shape.UpdateDataIfCreated(false);
            return IDOK;
        }));
        EXPECT_EQ(keep, 1);
        EXPECT_EQ(length, 75);
        EXPECT_EQ(middle, 6);
        EXPECT_EQ(slur.GetDashFlags(), 75);
        EXPECT_EQ(slur.GetDashSpace(), 32);
        EXPECT_EQ(slur.GetEndThickness(), 2);
        EXPECT_FALSE(slur.KeepsShape());
    }
    {
        CTrillLineObject trill(&m_chord);
        int sign = -9;
        EXPECT_TRUE(Edit(trill, [&](CPropertySheetX& sheet) {
            sign = PageOf<CDlgPageTrill>(sheet, 0).m_nSign;
            // The choice runs against the getter: 1 comes back as HasTrillSign false.
            PageOf<CDlgPageTrill>(sheet, 0).m_nSign = 1;
            PageOf<CDlgPageTrill>(sheet, 0).UpdateDataIfCreated(false);
            return IDOK;
        }));
        EXPECT_EQ(sign, 0);
        EXPECT_FALSE(trill.HasTrillSign());
    }
    // RegisterGraphicEditors filled in many kinds at once, so the whole range of kinds is emptied
    // here.
    for (int type = 0; type < GraphicTypeCount; ++type)
        SetGraphicEditor(type, {});
}

TEST_F(LineKindEditors, StaveLinesPageGetsTheElevenStylesAndNoBarline)
{
    SetGraphicEditor(graphicStaveLines, EditStaveLinesObject);
    CStaveLinesObject lines(&m_chord);
    std::array<uint8_t, 11> opened{};
    bool disabled = false;
    int from = -1, to = -1;
    EXPECT_TRUE(Edit(lines, [&](CPropertySheetX& sheet) {
        auto& page = PageOf<CDlgPageLines>(sheet, 0);
        opened = page.m_lines;
        disabled = page.m_bBarlineDisabled;
        from = page.m_nBarlineFrom;
        to = page.m_nBarlineTo;
        page.m_lines.fill(0);
        page.m_lines[10] = 2;
        return IDOK;
    }));
    EXPECT_EQ(opened, (std::array<uint8_t, 11>{0, 0, 0, 1, 1, 1, 1, 1, 0, 0, 0}));
    EXPECT_TRUE(disabled);
    // Both ends of the barline lie on the same slot, and the page has its barline part disabled.
    EXPECT_EQ(from, 5);
    EXPECT_EQ(to, 5);
    EXPECT_EQ(lines.GetLineSet().GetLine(5), CStaffLineSet::dotted);
    EXPECT_EQ(lines.GetLineSet().GetLine(0), CStaffLineSet::noLine);
    SetGraphicEditor(graphicStaveLines, {});
}

// The object stores a first and a last number: last 0 means no number, two equal ones a single
// number, and others a range. The page has a numbering choice (0 none, 1 one, 2 multiple) and list
// places that start at 0, so the range 1 to 3 opens as 2 with places 0 and 2.
TEST_F(LineKindEditors, RepeatBoxNumberingBothWays)
{
    SetGraphicEditor(graphicRepeatBox, EditRepeatBoxObject);
    struct Case {
        int first, last;
        int numbering, single, from, to;  // as the page opens
        int chosenNumbering;
        int storedFirst, storedLast;
    };
    // The scripts change the numbering choice alone, so the stored numbers come from the places
    // the page opened with. In the second row these are 0 and 1, which gives 1 to 2.
    const Case cases[] = {
        {1, 0, 0, 0, 0, 1, 1, 1, 1},  // none -> one (combo 0: "1.")
        {2, 2, 1, 1, 0, 1, 2, 1, 2},  // one -> multiple "1." to "2."
        {1, 3, 2, 0, 0, 2, 0, 1, 0},  // multiple -> none
    };
    for (const Case& c : cases) {
        CRepeatBoxObject box(&m_chord);
        box.SetNumbers(c.first, c.last);
        int numbering = -9, single = -9, from = -9, to = -9;
        EXPECT_TRUE(Edit(box, [&](CPropertySheetX& sheet) {
            auto& shape = PageOf<CDlgPageVolta>(sheet, 0);
            numbering = shape.m_nNumbering;
            single = shape.m_nSingleNumber;
            from = shape.m_nFirstNumber;
            to = shape.m_nLastNumber;
            shape.m_nNumbering = c.chosenNumbering;
            // Just the left end is opened; the check that the right one is still closed shows that
            // the two are kept apart.
            shape.m_nLeftClosing = 0;
            shape.m_nOpenUpward = 1;
            shape.UpdateDataIfCreated(false);
            return IDOK;
        }));
        EXPECT_EQ(numbering, c.numbering) << c.first << "-" << c.last;
        EXPECT_EQ(single, c.single) << c.first << "-" << c.last;
        EXPECT_EQ(from, c.from) << c.first << "-" << c.last;
        EXPECT_EQ(to, c.to) << c.first << "-" << c.last;
        EXPECT_EQ(box.GetFirstNumber(), c.storedFirst) << c.first << "-" << c.last;
        EXPECT_EQ(box.GetLastNumber(), c.storedLast) << c.first << "-" << c.last;
        EXPECT_FALSE(box.IsLeftClosed());
        EXPECT_TRUE(box.IsRightClosed());
        EXPECT_TRUE(box.IsOpenUpward());
    }
    SetGraphicEditor(graphicRepeatBox, {});
}

// The page holds a transformation and not the corners, so the test compares the corners after OK
// with a polygon built here by hand.
TEST_F(LineKindEditors, PolygonTransformAppliesAfterOk)
{
    SetGraphicEditor(graphicPolygon, EditPolygonObject);
    CPolygonObject polygon(&m_chord, 3);
    int corners = -1, form = -1, notch = -1, scale = -1;
    EXPECT_TRUE(Edit(polygon, [&](CPropertySheetX& sheet) {
        auto& transform = PageOf<CDlgPageScale>(sheet, 2);
        corners = transform.m_nCorners;
        form = transform.m_nForm;
        notch = transform.m_nNotch;
        scale = transform.m_nWidthNum;
        transform.m_nCorners = 8;
        transform.m_nForm = 2;
        transform.m_nMirror = 1;
        return IDOK;
    }));
    EXPECT_EQ(corners, 3);
    EXPECT_EQ(form, 0);
    EXPECT_EQ(notch, 50);
    EXPECT_EQ(scale, 100);
    // A star of four spikes, mirrored up-down about its centroid.
    ASSERT_EQ(polygon.GetCornerCount(), 8);
    // The expected star uses the notch of 50 that the page opened with, because the script leaves
    // the notch alone.
    CPolygonObject star(&m_chord, 8);
    star.MakeStar(50);
    const CPoint c = star.GetCentroid();
    for (int i = 0; i < 8; ++i) {
        const CPoint p = star.GetCorners()[size_t(i)];
        // Mirroring about the height c.y turns y into 2 * c.y - y: with a centroid at 10, a corner
        // at 4 goes to 16. The x and the order of the corners must stay.
        EXPECT_EQ(polygon.GetCorners()[size_t(i)], CPoint(p.x, 2 * c.y - p.y)) << i;
    }
    // Cancel keeps the star.
    EXPECT_FALSE(Edit(polygon, [](CPropertySheetX& sheet) {
        PageOf<CDlgPageScale>(sheet, 2).m_nCorners = 3;
        return IDCANCEL;
    }));
    EXPECT_EQ(polygon.GetCornerCount(), 8);
    SetGraphicEditor(graphicPolygon, {});
}

// The editors are called directly, not through the registry, and no runner is set. They have to
// notice the wrong kind and answer false.
TEST_F(LineKindEditors, AnEditorAnswersFalseForAnotherKind)
{
    CPlainObject plain(6, &m_chord);
    for (auto* edit : {&EditLineObject, &EditRectangleObject, &EditSlurObject, &EditPolygonObject,
                       &EditRepeatBoxObject, &EditStaveLinesObject})
        EXPECT_FALSE(edit(plain));
}

}  // namespace
