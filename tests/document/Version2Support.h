/*
 * Loads version-2 bytes as a score and shows the outcome from two sides: the voices that were
 * built and the graphic objects that were asked for on the way. A RecordingMaker must exist before
 * Open runs, because it puts itself in place on construction and only then sees the reader's
 * requests. VoiceAt, Types and Chords then walk the loaded score, while ObjectNames ties an
 * element to the maker's lists through the name each object was given.
 */
#pragma once
// Shared by the version-2 reader tests: loading bytes, the voices of a
// loaded score, and a maker that keeps what the reader handed it and
// answers a plain object for every kind, so attachments can be checked.
#include "ScoreTestSupport.h"

#include "document/Version2Objects.h"
#include "model/containers/Voice.h"
#include "model/elements/Chord.h"
#include "tests/graphics/GraphicTestSupport.h"
#include "tests/support/Version2Writer.h"

#include <string>
#include <vector>

namespace v2test {

// A score loaded through the framework's path: the kind check, then the
// reader. False with the format message when the file was refused.
inline bool Open(Score& score, const ScopedScoreFolder& folder, const std::vector<uint8_t>& bytes,
                 const std::string& name = "old.qnd")
{
    // A second call with the same folder and name writes to the same path, so tests that need both
    // files at once must pass different names.
    const std::string path = folder.File(name);
    WriteBytes(path, bytes);
    return score.OnOpenDocument(path);
}

inline CVoice* VoiceAt(const Score& score, int system, int staff, int voice = 0)
{
    // A system past the end gives null, as does a missing staff below. The index itself must be 0
    // or more, since it is converted to an unsigned one.
    if (system >= score.GetSystemCount())
        return nullptr;
    CStaff* s = score.GetSystems()[size_t(system)]->GetStaff(staff);
    return s ? s->GetVoice(voice) : nullptr;
}

// The element types of a voice, in order.
inline std::vector<int> Types(const CVoice& voice)
{
    std::vector<int> types;
    for (const CVoiceItem* e : voice.GetElements())
        types.push_back(e->GetType());
    return types;
}

// The pointers still belong to the voice and hold only as long as its elements do. The type check
// is what makes the downcast valid.
inline std::vector<const CChord*> Chords(const CVoice& voice)
{
    std::vector<const CChord*> chords;
    for (const CVoiceItem* e : voice.GetElements())
        if (e->GetType() == CVoiceItem::typeChord)
            chords.push_back(static_cast<const CChord*>(e));
    return chords;
}

// Stands in for the current maker during its own lifetime. Where two are nested, the inner one
// must go first, or the wrong maker is put back.
class RecordingMaker : public CVersion2ObjectMaker {
public:
    RecordingMaker() { m_previous = SetVersion2ObjectMaker(this); }
    ~RecordingMaker() override { SetVersion2ObjectMaker(m_previous); }
    // A copy would carry the same m_previous and, when destroyed, put that maker back while the
    // original is still in use.
    RecordingMaker(const RecordingMaker&) = delete;
    RecordingMaker& operator=(const RecordingMaker&) = delete;

    // The number is the type of the plain object and also begins its name: the second slur is kept
    // as slurs[1] and named "9:1".
    CGraphicObject* MakeSlur(const Version2Slur& v) override { return Keep(slurs, v, 9); }
    CGraphicObject* MakeTupletBracket(const Version2TupletBracket& v) override { return Keep(brackets, v, 13); }
    CGraphicObject* MakeHairpin(const Version2Hairpin& v) override { return Keep(hairpins, v, 11); }
    CGraphicObject* MakeStaveLines(const Version2StaveLines& v) override { return Keep(staveLines, v, 10); }
    CGraphicObject* MakeRepeatBox(const Version2RepeatBox& v) override { return Keep(repeatBoxes, v, 12); }
    CGraphicObject* MakeTrillLine(const Version2TrillLine& v) override { return Keep(trills, v, 15); }
    CGraphicObject* MakeText(const Version2Text& v) override { return Keep(texts, v, 3); }
    CGraphicObject* MakeLine(const Version2Line& v) override { return Keep(lines, v, 6); }
    CGraphicObject* MakeRectangle(const Version2Rectangle& v) override { return Keep(rectangles, v, 5); }
    CGraphicObject* MakePicture(const Version2Picture& v) override { return Keep(pictures, v, 2); }
    // There are no values to keep, so the calls are counted. All these objects share the name
    // "breath" and have type 3 in common with texts, so only the name tells them apart.
    CGraphicObject* MakeBreathMark() override
    {
        ++breathMarks;
        return Made(3, "breath");
    }

    std::vector<Version2Slur> slurs;
    std::vector<Version2TupletBracket> brackets;
    std::vector<Version2Hairpin> hairpins;
    std::vector<Version2StaveLines> staveLines;
    std::vector<Version2RepeatBox> repeatBoxes;
    std::vector<Version2TrillLine> trills;
    std::vector<Version2Text> texts;
    std::vector<Version2Line> lines;
    std::vector<Version2Rectangle> rectangles;
    std::vector<Version2Picture> pictures;
    int breathMarks = 0;
    // Names of the objects made, in order ("slur 0", "text 1", ...).
    std::vector<std::string> made;

private:
    // The object is not kept or deleted here; it passes to the caller. Its name enters made at the
    // same moment, which gives one order across all kinds.
    CGraphicObject* Made(int type, const std::string& name)
    {
        auto* object = new graphictest::CPlainObject(type);
        object->m_name = name;
        made.push_back(name);
        return object;
    }
    template <class T>
    CGraphicObject* Keep(std::vector<T>& list, const T& values, int type)
    {
        // The values go in first, so size minus one in the name below is their own index in the
        // list.
        list.push_back(values);
        // The cast holds because Made creates nothing but CPlainObject.
        auto* object = static_cast<graphictest::CPlainObject*>(
            Made(type, std::to_string(type) + ":" + std::to_string(list.size() - 1)));
        object->SetFlags(values.flags);
        return object;
    }
    // Being no template, this overload is preferred for pictures. It sets no flags and names the
    // object "picture:0" where the template would give "2:0".
    CGraphicObject* Keep(std::vector<Version2Picture>& list, const Version2Picture& values, int type)
    {
        list.push_back(values);
        return Made(type, "picture:" + std::to_string(list.size() - 1));
    }

    CVersion2ObjectMaker* m_previous = nullptr;
};

// The names of the objects attached to an element.
inline std::vector<std::string> ObjectNames(const CVoiceItem* element)
{
    std::vector<std::string> names;
    // A null element also ends up with an empty list, because dynamic_cast turns null into null.
    // Elements that are no duration items, or have no graphics, give the same result.
    const auto* item = dynamic_cast<const CDurationItem*>(element);
    if (!item || !item->GetGraphics())
        return names;
    // The cast below is unchecked, so the score must have been loaded with a RecordingMaker in
    // place and have gained no other kinds of object since.
    for (const CGraphicObject* o : item->GetGraphics()->GetObjects())
        names.push_back(static_cast<const graphictest::CPlainObject*>(o)->m_name);
    return names;
}

}  // namespace v2test
