// The music font's glyphs fit the room the layout gives them. The layout
// spaces elements by fixed extents (a chord's right width by note value, an
// accidental's column, the signatures' widths) that were made for the
// program's own music font; the glyphs of the generated font must keep
// inside them, or neighbours collide on the page.
//
// Each element is drawn by its own drawing code into a recording context and
// the ink of every music-font glyph it places is measured from the font's
// outlines. Two neighbours of one voice stand at least as far apart as the
// spacing puts them at its tightest: the first one's right extent plus the
// second one's left extent, and never closer than one and a half staff
// spaces. Their ink must not meet there, whatever their pitches.
#include "model/app/AppState.h"
#include "model/draw/ViewMapping.h"
#include "model/elements/Chord.h"
#include "model/elements/Rest.h"
#include "model/font/MusicFont.h"
#include "model/signs/Clef.h"
#include "model/signs/KeySig.h"
#include "model/signs/TimeSig.h"
#include "platform/dc/DC.h"
#include "platform/dc/DcProvider.h"
#include "tests/model/ChordLayoutSupport.h"
#include "tests/model/SystemTestSupport.h"

#include <QRawFont>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using namespace chordtest;

namespace {

constexpr int S = 200;          // staff space, layout units; one unit is one pixel here
constexpr int Clearance = S / 32;  // what the eye still sees as apart in print

// The horizontal reach of an element's ink from its x; empty when it draws
// no glyph.
struct Reach {
    double left = 1e9;
    double right = -1e9;
    double top = 1e9;     // device y: upwards is smaller
    double bottom = -1e9;
    bool Empty() const { return left > right; }
    void Add(const QRectF& r)
    {
        left = std::min(left, r.left());
        right = std::max(right, r.right());
        top = std::min(top, r.top());
        bottom = std::max(bottom, r.bottom());
    }
};

// Keeps the glyphs drawn in the music font; nothing else is ink of a glyph.
class GlyphRecorder : public CDcProvider {
public:
    DcDeviceFacts Facts() const override
    {
        DcDeviceFacts f;
        f.kind = DeviceKind::Memory;
        f.raster = false;
        f.width = f.height = 100000;
        return f;
    }
    void SetClip(const QRegion*) override {}
    void FillRect(const QRect& rect, const QColor&, DcMix) override { shapes.push_back(QRectF(rect)); }
    void FillPath(const QPainterPath& path, const QColor&, DcMix, bool) override
    {
        shapes.push_back(path.boundingRect());
    }
    void StrokePath(const QPainterPath& path, const QPen&, DcMix, bool) override
    {
        shapes.push_back(path.boundingRect());
    }
    void DrawText(const QPointF& origin, const QString& text, const QFont& font, const QColor&, double) override
    {
        if (font.family() != "Melvora3")
            return;
        const QRawFont raw = QRawFont::fromFont(font);
        const QList<quint32> indexes = raw.glyphIndexesForString(text);
        const QList<QPointF> advances = raw.advancesForGlyphIndexes(indexes);
        QPointF pen = origin;
        for (qsizetype i = 0; i < indexes.size(); ++i) {
            const QRectF box = raw.pathForGlyph(indexes[i]).boundingRect();
            if (!box.isEmpty()) {
                ink.Add(box.translated(pen));
                glyphs.push_back({text[int(i)].unicode() & 0xFF, box.translated(pen)});
            }
            pen += advances.value(i);
        }
    }
    void DrawImage(const QPoint&, const QImage&, const QRect&, DcMix) override {}
    QImage* Raster() override { return nullptr; }
    void Suspend() override {}

    struct Glyph {
        int code;
        QRectF box;
    };
    Reach ink;
    std::vector<Glyph> glyphs;
    std::vector<QRectF> shapes;  // lines and fills
};

// One element of a voice as the layout sees it: its extents and its ink.
struct Placed {
    std::string name;
    int left = 0;
    int right = 0;
    Reach ink;
};

using Maker = std::function<std::unique_ptr<CVoiceItem>()>;

class MusicFontFit : public ChordEnvironmentTest {
protected:
    void SetUp() override
    {
        ChordEnvironmentTest::SetUp();
        RemoveMusicFont();
        ASSERT_TRUE(InstallMusicFont(MELVORA_PROGRAM_DIR, "Melvora3"));
        m_env.space = S;
        m_env.origin = CPoint(0, 0);
        auto provider = std::make_unique<GlyphRecorder>();
        m_rec = provider.get();
        m_dc = std::make_unique<CDC>(std::move(provider));
        LOGFONT lf;
        lf.lfHeight = -4 * S;
        lf.lfCharSet = SYMBOL_CHARSET;
        lf.lfFaceName = "Melvora3";
        m_dc->SelectObject(CFont(lf));
        m_dc->SetBkMode(TRANSPARENT);
    }
    void TearDown() override
    {
        m_dc.reset();
        RemoveMusicFont();
        ChordEnvironmentTest::TearDown();
    }

    Placed Place(const std::string& name, const Maker& make)
    {
        std::unique_ptr<CVoiceItem> item = make();
        item->SetX(0);
        item->LayoutPass();
        m_rec->ink = Reach();
        item->Draw(*m_dc, m_mapping);
        m_dc->Flush();
        return {name, item->GetLeftExtent(), item->GetRightExtent(), m_rec->ink};
    }

    // A chord of one head: low with its stem up, high with its stem down.
    static Maker ChordOf(int noteValue, bool up, int dots, int accidental = CNoteHead::NoAccidental)
    {
        return [=] {
            auto chord = std::make_unique<CChord>(noteValue, dots, up ? -5 : 3);
            chord->GetHead(0).SetShownAccidental(accidental);
            return std::unique_ptr<CVoiceItem>(std::move(chord));
        };
    }
    static Maker RestOf(int noteValue, int dots)
    {
        return [=] { return std::unique_ptr<CVoiceItem>(std::make_unique<CRest>(noteValue, dots)); };
    }

    // Every pair whose ink meets at the tightest spacing, one line each.
    static std::string Collisions(const std::vector<Placed>& lefts, const std::vector<Placed>& rights)
    {
        std::ostringstream out;
        for (const Placed& a : lefts) {
            for (const Placed& b : rights) {
                if (a.ink.Empty() || b.ink.Empty())
                    continue;
                const int distance = std::max(3 * S / 2, a.right + b.left);
                const double gap = distance + b.ink.left - a.ink.right;
                if (gap < Clearance)
                    out << a.name << " | " << b.name << ": " << a.name << " reaches " << a.ink.right << " of its "
                        << a.right << ", " << b.name << " reaches " << -b.ink.left << " of its " << b.left
                        << ", gap " << gap << " at distance " << distance << "\n";
            }
        }
        return out.str();
    }

    CViewMapping m_mapping{25400000, 25400000, 0, 0};
    GlyphRecorder* m_rec = nullptr;
    std::unique_ptr<CDC> m_dc;
};

// Where the drawing puts a glyph beyond the extent its element has, so that
// no glyph of any size keeps clear of the neighbour: the place, not the
// glyph. The up flags of 16ths and shorter share the head's side with a
// right width smaller than the eighth's. (Dots are covered: a dotted
// chord's extent reaches past its last dot.)
bool IsPlacedPastItsRoom(int value, bool up, int dots)
{
    constexpr int eighth = CDurationItem::Quarter + 1;
    return up && value > eighth && !dots;
}

const char* ValueName(int value)
{
    static const char* names[] = {"breve", "whole", "half", "quarter", "eighth", "16th", "32nd", "64th", "128th"};
    return names[value + 1];
}

const char* AccidentalName(int shown)
{
    static const char* names[] = {"triple flat", "double flat", "flat", "natural", "sharp", "double sharp",
                                  "triple sharp"};
    return names[shown + 3];
}

TEST_F(MusicFontFit, NeighbouringNotesAndRestsKeepApartAtTheTightestSpacing)
{
    std::vector<Placed> lefts, rights;
    for (int value = CDurationItem::Breve; value <= CDurationItem::Shortest; ++value) {
        for (int dots = 0; dots <= 1; ++dots) {
            const std::string dotted = dots ? "dotted " : "";
            for (bool up : {true, false}) {
                if (IsPlacedPastItsRoom(value, up, dots))
                    continue;
                lefts.push_back(Place(dotted + ValueName(value) + (up ? " up" : " down"), ChordOf(value, up, dots)));
            }
            // A rest's extents hold no dots at all.
            if (!dots)
                lefts.push_back(Place(std::string(ValueName(value)) + " rest", RestOf(value, 0)));
        }
        rights.push_back(Place(std::string(ValueName(value)) + " rest", RestOf(value, 0)));
    }
    rights.push_back(Place("note", ChordOf(CDurationItem::Quarter, true, 0)));
    // The triple accidentals are two glyphs drawn two spaces left of the
    // head, where the layout keeps the room of one: the place, not the glyphs.
    for (int shown = -2; shown <= 2; ++shown)
        rights.push_back(
            Place(std::string("note with ") + AccidentalName(shown), ChordOf(CDurationItem::Quarter, true, 0, shown)));
    EXPECT_EQ(Collisions(lefts, rights), "");
}

TEST_F(MusicFontFit, SignaturesKeepApartFromTheirNeighbours)
{
    const auto clef = [](uint8_t code, bool narrow) -> Maker {
        return [=] {
            auto item = std::make_unique<CClef>(code);
            item->SetNarrow(narrow);
            return std::unique_ptr<CVoiceItem>(std::move(item));
        };
    };
    const auto key = [](uint8_t code) -> Maker {
        return [=] { return std::unique_ptr<CVoiceItem>(std::make_unique<CKeySig>(code)); };
    };
    const auto time = [](int numerator, int log2, bool symbol) -> Maker {
        return [=] { return std::unique_ptr<CVoiceItem>(std::make_unique<CTimeSig>(CMeter(numerator, log2, symbol).GetWord())); };
    };
    const std::vector<Placed> clefs = {
        Place("treble clef", clef(CClefCode::TrebleCode, false)),
        Place("alto clef", clef(CClefCode(CClefCode::cClef, 2, 1).GetCode(), false)),
        Place("bass clef", clef(CClefCode(CClefCode::fClef, 1, 1).GetCode(), false)),
    };
    const std::vector<Placed> keys = {
        Place("seven sharps", key(CKey::CMajor + 7)), Place("seven flats", key(CKey::CMajor - 7)),
        Place("one sharp", key(CKey::CMajor + 1)), Place("one flat", key(CKey::CMajor - 1)),
    };
    const std::vector<Placed> times = {
        Place("12/8", time(12, 3, false)), Place("3/4", time(3, 2, false)), Place("common time", time(4, 2, true)),
    };
    std::vector<Placed> notes = {Place("note", ChordOf(CDurationItem::Quarter, true, 0)),
                                 Place("rest", RestOf(CDurationItem::Quarter, 0))};
    for (int shown = -2; shown <= 2; ++shown)
        notes.push_back(
            Place(std::string("note with ") + AccidentalName(shown), ChordOf(CDurationItem::Quarter, true, 0, shown)));
    const std::vector<Placed> changes = {
        Place("narrow treble clef", clef(CClefCode::TrebleCode, true)),
        Place("narrow bass clef", clef(CClefCode(CClefCode::fClef, 1, 1).GetCode(), true)),
    };
    std::vector<Placed> quarters = {Place("quarter up", ChordOf(CDurationItem::Quarter, true, 0)),
                                    Place("quarter down", ChordOf(CDurationItem::Quarter, false, 0)),
                                    Place("eighth up", ChordOf(CDurationItem::Quarter + 1, true, 0))};

    std::vector<Placed> afterClef = keys;
    afterClef.insert(afterClef.end(), times.begin(), times.end());
    afterClef.insert(afterClef.end(), notes.begin(), notes.end());
    std::vector<Placed> afterKey = times;
    afterKey.insert(afterKey.end(), notes.begin(), notes.end());
    std::vector<Placed> midVoice = changes;
    midVoice.insert(midVoice.end(), keys.begin(), keys.end());
    midVoice.insert(midVoice.end(), times.begin(), times.end());
    EXPECT_EQ(Collisions(clefs, afterClef), "");
    EXPECT_EQ(Collisions(keys, afterKey), "");
    EXPECT_EQ(Collisions(times, notes), "");
    EXPECT_EQ(Collisions(quarters, midVoice), "");
    EXPECT_EQ(Collisions(changes, afterClef), "");
}
// The bar number of a system stands above the first staff's clef, framed by
// default: the treble clef's top keeps a quarter of a space below the frame
// at the default place and font of the bar numbers, apart on paper and on a
// screen of 100 dots per inch.
class ClefUnderBarNumber : public containertest::ContainerTest {
protected:
    class NumberedScore : public containertest::ScoreDouble {
    public:
        bool ShowsBarNumbers() const override { return true; }
        int GetBarNumberFrame() const override { return frame; }
        int frame = 1;  // 1 a rectangle, 2 an ellipse
    };
    void SetUp() override
    {
        ContainerTest::SetUp();
        RemoveMusicFont();
        ASSERT_TRUE(InstallMusicFont(MELVORA_PROGRAM_DIR, "Melvora3"));
    }
    void TearDown() override
    {
        RemoveMusicFont();
        ContainerTest::TearDown();
    }
};

TEST_F(ClefUnderBarNumber, TrebleClefKeepsBelowTheFramedBarNumber)
{
    NumberedScore score;
    score.templateSystem.m_nNormalLine = S;
    CSystem system(&score, CSystem::modeEmpty);
    auto* staff = new CStaff(&system, true);
    staff->SetTemplateIndex(0);
    system.InsertStaffAt(-1, staff);
    staff->GetVoice(0)->InsertElement(containertest::Quarter());
    system.PlaceStaves();
    system.Format();
    for (const auto& [frameKind, bar] : {std::pair{1, 3}, {1, 17}, {1, 128}, {2, 17}}) {
        score.frame = frameKind;
        system.SetFirstBarNumber(bar);
        auto provider = std::make_unique<GlyphRecorder>();
        GlyphRecorder* rec = provider.get();
        CDC dc(std::move(provider));
        system.Draw(dc, CViewMapping(25400000, 25400000, 0, 0), CRect(-100000, -100000, 100000, 100000), false);
        dc.Flush();
        // The frame: what is drawn above the top staff line, the lines
        // being the long shapes.
        double topLine = 1e9;
        for (const QRectF& shape : rec->shapes)
            if (shape.width() > 5 * S)
                topLine = std::min(topLine, shape.top());
        QRectF frame;
        for (const QRectF& shape : rec->shapes)
            if (shape.width() <= 5 * S && shape.bottom() < topLine)
                frame |= shape;
        ASSERT_FALSE(frame.isEmpty());
        int clefs = 0;
        for (const auto& glyph : rec->glyphs) {
            if (glyph.code != 'A')
                continue;
            ++clefs;
            EXPECT_GE(glyph.box.top(), frame.bottom() + S / 4)
                << "frame " << frameKind << ", bar " << bar << ": the clef comes "
                << frame.bottom() + S / 4 - glyph.box.top() << " units closer than a quarter space";
        }
        EXPECT_EQ(clefs, 1);
    }
}

// The octave mark of an octave clef stands just under (or over) the clef, as
// engraved music shows it: the "8"'s ink within a small gap of the clef's,
// and under or over its body, for every clef shape, both marks and both
// forms; and clear of the staff lines, a quarter space beyond the outer
// line at least, where the clef ends within the staff (the bass clef's
// lower end, the alto's, the percussion clef).
TEST(ClefOctaveMark, StandsJustUnderOrOverItsClef)
{
    RemoveMusicFont();
    ASSERT_TRUE(InstallMusicFont(MELVORA_PROGRAM_DIR, "Melvora3"));
    constexpr int Gap = S / 4;
    const struct {
        const char* name;
        int shape;
        int line;
    } shapes[] = {{"treble", CClefCode::gClef, 3},     {"soprano C", CClefCode::cClef, 4},
                  {"alto", CClefCode::cClef, 2},       {"tenor C", CClefCode::cClef, 1},
                  {"bass", CClefCode::fClef, 1},       {"percussion", CClefCode::percussionClef, 2}};
    for (const auto& shape : shapes)
        for (int octave : {0, 2})
            for (bool narrow : {false, true}) {
                const std::string what = std::string(narrow ? "narrow " : "") + shape.name +
                                         (octave == 0 ? " with 8 above" : " with 8 below");
                auto provider = std::make_unique<GlyphRecorder>();
                GlyphRecorder* rec = provider.get();
                CDC dc(std::move(provider));
                LOGFONT lf;
                lf.lfHeight = -4 * S;
                lf.lfCharSet = SYMBOL_CHARSET;
                lf.lfFaceName = "Melvora3";
                dc.SelectObject(CFont(lf));
                dc.SetTextAlign(TA_BASELINE | TA_LEFT);
                dc.SetBkMode(TRANSPARENT);
                DrawClefSymbol(dc, S, 10 * S, 10 * S, CViewMapping(25400000, 25400000, 0, 0),
                               CClefCode(shape.shape, shape.line, octave).GetCode(), narrow);
                dc.Flush();
                Reach clef;
                Reach eight;
                for (const auto& glyph : rec->glyphs)
                    (glyph.code == 'H' ? eight : clef).Add(glyph.box);
                ASSERT_FALSE(clef.Empty()) << what;
                ASSERT_FALSE(eight.Empty()) << what;
                const double gap = octave == 2 ? eight.top - clef.bottom : clef.top - eight.bottom;
                // The outer lines of the five (the middle line at 10 S).
                const double line = octave == 2 ? eight.top - 12 * S : 8 * S - eight.bottom;
                EXPECT_GE(gap, 0) << what << ": the 8 runs into the clef";
                EXPECT_GE(line, S / 4 - 1) << what << ": the 8 stands " << line / S << " spaces from the outer line";
                EXPECT_TRUE(gap <= Gap || line <= S / 4 + 1)
                    << what << ": the 8 stands " << gap / S << " spaces from the clef, " << line / S
                    << " from the outer line";
                EXPECT_GE(eight.left, clef.left) << what << ": the 8 stands left of the clef";
                EXPECT_LE(eight.right, clef.right) << what << ": the 8 stands right of the clef";
            }
    RemoveMusicFont();
}
}  // namespace
