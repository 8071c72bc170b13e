#include "tests/support/InkRecorder.h"

#include <QFontMetricsF>
#include <QRawFont>

#include <algorithm>
#include <cmath>
#include <sstream>

namespace {

const QString kMusicFont = QStringLiteral("Melvora3");

InkMark::Kind GlyphKind(int code)
{
    switch (code) {
    case 'U': case 225: case 227: case 228: case 229:
    case 238: case 239: case 240: case 241: case 242: case 243: case 244: case 245:
        return InkMark::Head;
    case 'P': case 'Q': case 'R': case 'S': case 'T':
        return InkMark::Accidental;
    case '.':
        return InkMark::Dot;
    // Rests from the breve to the 1/128, and the four-bar rest.
    case 176: case 73: case 74: case 75: case 76: case 77: case 78: case 79: case 222: case 177:
        return InkMark::Rest;
    default:
        return InkMark::Glyph;
    }
}

std::vector<QPointF> PointsOf(const QPolygonF& polygon)
{
    std::vector<QPointF> points;
    for (const QPointF& p : polygon)
        if (points.empty() || points.back() != p)
            points.push_back(p);
    if (points.size() > 1 && points.back() == points.front())
        points.pop_back();
    return points;
}

// A beam: four corners, the two ends upright.
bool IsBeamOutline(const std::vector<QPointF>& p)
{
    if (p.size() != 4)
        return false;
    return std::abs(p[1].x() - p[2].x()) < 0.5 && std::abs(p[0].x() - p[3].x()) < 0.5 &&
           std::abs(p[0].x() - p[1].x()) >= 1;
}

// A tie: two arcs from one end to the other, both ends at one height and
// the whole outline to one side of them. Answers the signed length from
// the first end to the other one.
bool TieLength(const std::vector<QPointF>& p, double& length)
{
    if (p.size() < 5)
        return false;
    const QPointF start = p.front();
    int far = -1;
    bool above = false, below = false;
    for (size_t i = 1; i < p.size(); ++i) {
        const double dy = p[i].y() - start.y();
        if (std::abs(dy) <= 0.5) {
            if (far < 0 || std::abs(p[i].x() - start.x()) > std::abs(p[size_t(far)].x() - start.x()))
                far = int(i);
        } else if (dy < 0) {
            above = true;
        } else {
            below = true;
        }
    }
    if (far < 0 || above == below)
        return false;
    length = p[size_t(far)].x() - start.x();
    return true;
}

bool Meets(const InkMark& a, const InkMark& b)
{
    return a.box.intersects(b.box) && a.ink.intersects(b.ink);
}

std::string Where(const InkMark& m)
{
    std::ostringstream out;
    out << "(" << std::lround(m.box.center().x()) << ", " << std::lround(m.box.center().y()) << ")";
    return out.str();
}

// The box, for marks whose place along it matters.
std::string Span(const InkMark& m)
{
    std::ostringstream out;
    out << "(" << std::lround(m.box.left()) << "-" << std::lround(m.box.right()) << ", " << std::lround(m.box.top())
        << "-" << std::lround(m.box.bottom()) << ")";
    return out.str();
}

// The chord of each head: a chord draws its heads one after the other, with
// only their accidentals (and brackets) between, each at the chord's x or a
// head width to one side.
std::vector<int> ChordOfEachHead(const std::vector<InkMark>& marks, std::vector<const InkMark*>& heads)
{
    std::vector<int> chords;
    int chord = -1;
    const InkMark* first = nullptr;  // the current chord's first head
    bool inRun = false;
    for (const InkMark& m : marks) {
        if (m.kind == InkMark::Accidental || m.kind == InkMark::Text)
            continue;
        if (m.kind != InkMark::Head) {
            inRun = false;
            continue;
        }
        bool same = inRun && first && first->staff == m.staff;
        if (same) {
            const double width = first->box.width();
            const double dx = std::abs(m.box.left() - first->box.left());
            same = dx < 0.2 * width || std::abs(dx - width) < 0.2 * width;
        }
        if (!same) {
            ++chord;
            first = &m;
        }
        inRun = true;
        heads.push_back(&m);
        chords.push_back(chord);
    }
    return chords;
}

// Heads of two chords of one staff that lie on each other or touch: a step
// or less apart (overlapping by more than a quarter space in height) and
// closer than an eighth of a space side by side. Two exceptions are what
// engravers do: a unison drawn as one head shared by both chords, and a
// second (or a unison of unlike heads) drawn as a chord's second is, the
// two heads side by side a head width apart.
void CountHeadsOnHeads(const std::vector<InkMark>& marks, double space, InkCensus& census, std::ostream& out)
{
    std::vector<const InkMark*> heads;
    const std::vector<int> chords = ChordOfEachHead(marks, heads);
    std::vector<size_t> order(heads.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (heads[a]->staff != heads[b]->staff)
            return heads[a]->staff < heads[b]->staff;
        return heads[a]->box.left() < heads[b]->box.left();
    });
    const double gap = space / 8;
    for (size_t i = 0; i < order.size(); ++i) {
        const InkMark& a = *heads[order[i]];
        for (size_t j = i + 1; j < order.size(); ++j) {
            const InkMark& b = *heads[order[j]];
            if (b.staff != a.staff || b.box.left() >= a.box.right() + gap)
                break;
            if (chords[order[i]] == chords[order[j]])
                continue;
            const double high = std::min(a.box.bottom(), b.box.bottom()) - std::max(a.box.top(), b.box.top());
            const double wide = std::min(a.box.right(), b.box.right()) - std::max(a.box.left(), b.box.left());
            if (high <= space / 4 || wide <= -gap)
                continue;
            // A pixel of rounding.
            const bool shared = a.code == b.code && std::abs(a.box.left() - b.box.left()) < 1 &&
                                std::abs(a.box.top() - b.box.top()) < 1;
            const double dy = std::abs(a.box.center().y() - b.box.center().y());
            const bool sideBySide = std::abs(b.box.left() - a.box.right()) < 1 && (dy < 1 || std::abs(dy - space / 2) < 1);
            if (shared || sideBySide)
                continue;
            ++census.headOnHead;
            out << "head at " << Where(b) << " on the head of another chord at " << Where(a) << "\n";
        }
    }
}

// A stem: an upright line with one end on a head of its staff, at the
// head's left edge (a stem down) or its right edge (a stem up), the head
// drawn just before it.
bool IsStem(const QRectF& box, const std::vector<InkMark>& marks, int staff)
{
    if (box.height() < 3 * box.width())
        return false;
    const double slack = 1.5;
    const size_t from = marks.size() > 200 ? marks.size() - 200 : 0;
    for (size_t i = marks.size(); i-- > from;) {
        const InkMark& head = marks[i];
        if (head.kind != InkMark::Head || head.staff != staff)
            continue;
        const QRectF& h = head.box;
        const bool atEdge = std::abs(box.left() - h.left()) <= slack || std::abs(box.right() - h.right()) <= slack;
        const auto inside = [&](double y) { return y >= h.top() && y <= h.bottom(); };
        if (atEdge && (inside(box.top()) || inside(box.bottom())) && box.width() < h.width() / 3)
            return true;
    }
    return false;
}

// Ties within a quarter space of a stem (less a pixel of rounding): of
// another chord, or of the tie's own, the stem its chord draws after it
// (before any further head).
void CountTiesOnStems(const std::vector<InkMark>& marks, double space, InkCensus& census, std::ostream& out)
{
    std::vector<size_t> stems;
    for (size_t i = 0; i < marks.size(); ++i)
        if (marks[i].kind == InkMark::Stem)
            stems.push_back(i);
    const double clear = std::max(0.0, space / 4 - 1);
    for (size_t t = 0; t < marks.size(); ++t) {
        const InkMark& tie = marks[t];
        if (tie.kind != InkMark::Tie)
            continue;
        size_t own = marks.size();
        for (size_t i = t + 1; i < marks.size(); ++i) {
            if (marks[i].staff != tie.staff)
                continue;
            if (marks[i].kind == InkMark::Head)
                break;
            if (marks[i].kind == InkMark::Stem) {
                own = i;
                break;
            }
        }
        for (size_t i : stems) {
            const QRectF zone = marks[i].box.adjusted(-clear, -clear, clear, clear);
            if (!zone.intersects(tie.box) || !tie.ink.intersects(zone))
                continue;
            if (i == own) {
                ++census.tieOnOwnStem;
                continue;
            }
            ++census.tieOnStem;
            out << "tie at " << Span(tie) << " on the stem at " << Span(marks[i]) << "\n";
            break;
        }
    }
}

bool IsLedgerLine(const InkMark& m, double space)
{
    return m.kind == InkMark::Line && m.box.width() < 4 * space && 3 * m.box.height() < m.box.width();
}

// Texts whose letters meet a note's ink (or a sign's in the music font),
// of any staff.
void CountTextsOnNotes(const std::vector<InkMark>& marks, double space, InkCensus& census, std::ostream& out)
{
    for (const InkMark& text : marks) {
        if (text.kind != InkMark::Text || text.ink.isEmpty())
            continue;
        const QRectF letters = text.ink.boundingRect();
        for (const InkMark& m : marks) {
            bool note = false;
            switch (m.kind) {
            case InkMark::Head: case InkMark::Accidental: case InkMark::Dot: case InkMark::Rest:
            case InkMark::Glyph: case InkMark::Tie: case InkMark::Beam: case InkMark::Stem:
                note = true;
                break;
            case InkMark::Line:
                note = IsLedgerLine(m, space);
                break;
            default:
                break;
            }
            if (!note || !letters.intersects(m.box))
                continue;
            if (!m.ink.isEmpty() ? !text.ink.intersects(m.ink) : !text.ink.intersects(m.box))
                continue;
            ++census.textOnNote;
            out << "text at " << Where(text) << " on the note ink at " << Where(m) << "\n";
            break;
        }
    }
}

}  // namespace

DcDeviceFacts InkRecorder::Facts() const
{
    DcDeviceFacts f;
    f.kind = DeviceKind::Memory;
    f.raster = false;
    f.width = f.height = 1 << 20;
    f.physicalWidth = f.physicalHeight = f.width;
    return f;
}

void InkRecorder::SetClip(const QRegion* clip)
{
    m_clipped = clip != nullptr;
    m_clip = QPainterPath();
    if (clip)
        m_clip.addRegion(*clip);
}

void InkRecorder::Clear()
{
    m_marks.clear();
    m_staff = -1;
    m_inLines = false;
}

void InkRecorder::Add(InkMark mark, bool staffLine)
{
    mark.call = m_calls;
    if (m_clipped) {
        if (!mark.ink.isEmpty())
            mark.ink = mark.ink.intersected(m_clip);
        mark.box = mark.box.intersected(m_clip.boundingRect());
        if (mark.box.isEmpty())
            return;
        if (!mark.ink.isEmpty() && mark.kind != InkMark::Text)
            mark.box = mark.ink.boundingRect();
    }
    if (staffLine && !m_inLines)
        ++m_staff;
    m_inLines = staffLine;
    mark.staff = m_staff;
    m_marks.push_back(std::move(mark));
}

void InkRecorder::FillRect(const QRect& rect, const QColor&, DcMix)
{
    ++m_calls;
    InkMark mark;
    mark.kind = InkMark::Line;
    mark.box = QRectF(rect);
    const bool staffLine = rect.width() >= m_staffLineWidth && rect.height() * 10 < rect.width();
    if (!staffLine && IsStem(mark.box, m_marks, m_staff))
        mark.kind = InkMark::Stem;
    Add(std::move(mark), staffLine);
}

void InkRecorder::FillPath(const QPainterPath& path, const QColor&, DcMix, bool)
{
    ++m_calls;
    InkMark mark;
    mark.kind = InkMark::Path;
    mark.ink = path;
    mark.box = path.boundingRect();
    const std::vector<QPointF> points = PointsOf(path.toFillPolygon());
    double length = 0;
    if (IsBeamOutline(points))
        mark.kind = InkMark::Beam;
    else if (TieLength(points, length)) {
        mark.kind = InkMark::Tie;
        mark.tieLength = length;
    }
    Add(std::move(mark));
}

void InkRecorder::StrokePath(const QPainterPath& path, const QPen& pen, DcMix, bool)
{
    ++m_calls;
    InkMark mark;
    mark.kind = InkMark::Line;
    const double half = std::max(1.0, pen.widthF()) / 2;
    mark.box = path.boundingRect().adjusted(-half, -half, half, half);
    const bool staffLine = mark.box.width() >= m_staffLineWidth && mark.box.height() * 10 < mark.box.width();
    if (!staffLine && IsStem(mark.box, m_marks, m_staff))
        mark.kind = InkMark::Stem;
    Add(std::move(mark), staffLine);
}

void InkRecorder::DrawText(const QPointF& origin, const QString& text, const QFont& font, const QColor&, double)
{
    ++m_calls;
    if (font.family() != kMusicFont) {
        // The box is the line's (ascent and descent), the ink the letters'.
        const QFontMetricsF metrics(font);
        InkMark mark;
        mark.kind = InkMark::Text;
        mark.box = metrics.boundingRect(text).translated(origin);
        mark.ink.addText(origin, font, text);
        Add(std::move(mark));
        return;
    }
    const QRawFont raw = QRawFont::fromFont(font);
    const QList<quint32> indexes = raw.glyphIndexesForString(text);
    const QList<QPointF> advances = raw.advancesForGlyphIndexes(indexes);
    QPointF pen = origin;
    for (qsizetype i = 0; i < indexes.size(); ++i) {
        const QPainterPath outline = raw.pathForGlyph(indexes[i]).translated(pen);
        if (!outline.isEmpty()) {
            InkMark mark;
            mark.code = text[int(i)].unicode() & 0xFF;
            mark.kind = GlyphKind(mark.code);
            mark.ink = outline;
            mark.box = outline.boundingRect();
            Add(std::move(mark));
        }
        pen += advances.value(i);
    }
}

void InkRecorder::DrawImage(const QPoint& target, const QImage&, const QRect& source, DcMix)
{
    ++m_calls;
    InkMark mark;
    mark.kind = InkMark::Path;
    mark.box = QRectF(QPointF(target), QSizeF(source.size()));
    Add(std::move(mark));
}

InkCensus& InkCensus::operator+=(const InkCensus& other)
{
    accidentalOnHead += other.accidentalOnHead;
    dotOnHead += other.dotOnHead;
    tieSliver += other.tieSliver;
    beamThroughHead += other.beamThroughHead;
    headOnHead += other.headOnHead;
    restOnHead += other.restOnHead;
    restOnRest += other.restOnRest;
    accidentalOnHook += other.accidentalOnHook;
    accidentalOnBeam += other.accidentalOnBeam;
    tieOnStem += other.tieOnStem;
    tieOnOwnStem += other.tieOnOwnStem;
    textOnNote += other.textOnNote;
    accidentalOnAccidental += other.accidentalOnAccidental;
    octaveSignOnLine += other.octaveSignOnLine;
    details += other.details;
    return *this;
}

InkCensus CountInkCollisions(const std::vector<InkMark>& marks, double space)
{
    InkCensus census;
    std::ostringstream out;
    std::vector<const InkMark*> heads;
    for (const InkMark& m : marks)
        if (m.kind == InkMark::Head)
            heads.push_back(&m);
    // Where each staff's lines begin: a bracket at the system's start is no tie.
    std::vector<double> linesStart;
    for (const InkMark& m : marks) {
        if (m.staff < 0 || m.kind != InkMark::Line)
            continue;
        if (size_t(m.staff) >= linesStart.size())
            linesStart.resize(size_t(m.staff) + 1, 1e12);
        if (m.box.width() > 10 * space)
            linesStart[size_t(m.staff)] = std::min(linesStart[size_t(m.staff)], m.box.left());
    }
    // What the eye still sees as apart, and a pixel of rounding.
    const double shortestTie = 1.25 * space - 1;
    for (const InkMark& m : marks) {
        switch (m.kind) {
        case InkMark::Accidental:
        case InkMark::Dot:
            for (const InkMark* head : heads) {
                if (!Meets(m, *head))
                    continue;
                (m.kind == InkMark::Dot ? census.dotOnHead : census.accidentalOnHead)++;
                out << (m.kind == InkMark::Dot ? "dot" : "accidental") << " at " << Where(m) << " on the head at "
                    << Where(*head) << "\n";
                break;
            }
            if (m.kind == InkMark::Accidental) {
                for (const InkMark& beam : marks) {
                    if (beam.kind != InkMark::Beam || !Meets(m, beam))
                        continue;
                    // A hook is a beam piece shorter than the narrowest
                    // step between two stems.
                    if (beam.box.width() < 1.3 * space) {
                        ++census.accidentalOnHook;
                        out << "accidental at " << Where(m) << " on the hook at " << Where(beam) << "\n";
                    } else {
                        ++census.accidentalOnBeam;
                    }
                    break;
                }
            }
            break;
        case InkMark::Tie: {
            const bool atSystemStart = m.staff >= 0 && size_t(m.staff) < linesStart.size() &&
                                       m.box.right() < linesStart[size_t(m.staff)] + space;
            if (!atSystemStart && m.tieLength < shortestTie) {
                ++census.tieSliver;
                out << "tie at " << Where(m) << " " << m.tieLength / space << " spaces long\n";
            }
            break;
        }
        case InkMark::Rest:
            for (const InkMark* head : heads) {
                if (head->staff != m.staff || !Meets(m, *head))
                    continue;
                ++census.restOnHead;
                out << "rest at " << Where(m) << " on the head at " << Where(*head) << "\n";
                break;
            }
            // Each pair once: with the rests drawn after it.
            for (const InkMark* other = &m + 1; other != marks.data() + marks.size(); ++other) {
                if (other->kind != InkMark::Rest || other->staff != m.staff || !Meets(m, *other))
                    continue;
                ++census.restOnRest;
                out << "rest at " << Where(*other) << " on the rest at " << Where(m) << "\n";
            }
            break;
        case InkMark::Beam:
            for (const InkMark* head : heads) {
                if (head->staff == m.staff || !Meets(m, *head))
                    continue;
                ++census.beamThroughHead;
                out << "beam of staff " << m.staff << " at " << Where(m) << " through the head of staff "
                    << head->staff << " at " << Where(*head) << "\n";
                break;
            }
            break;
        default:
            break;
        }
    }
    CountHeadsOnHeads(marks, space, census, out);
    CountTiesOnStems(marks, space, census, out);
    CountTextsOnNotes(marks, space, census, out);
    for (size_t i = 0; i < marks.size(); ++i) {
        if (marks[i].kind != InkMark::Accidental)
            continue;
        for (size_t j = i + 1; j < marks.size(); ++j) {
            const InkMark& other = marks[j];
            if (other.kind != InkMark::Accidental || other.call == marks[i].call || !Meets(marks[i], other))
                continue;
            ++census.accidentalOnAccidental;
            out << "accidental at " << Where(other) << " on the accidental at " << Where(marks[i]) << "\n";
        }
    }
    for (const InkMark& sign : marks) {
        if (sign.kind != InkMark::Glyph || sign.code != 'H')
            continue;
        for (const InkMark& line : marks) {
            if (line.kind != InkMark::Line || line.box.width() <= 10 * space || !sign.ink.intersects(line.box))
                continue;
            ++census.octaveSignOnLine;
            out << "octave sign at " << Where(sign) << " on the staff line at " << Where(line) << "\n";
            break;
        }
    }
    census.details = out.str();
    return census;
}
