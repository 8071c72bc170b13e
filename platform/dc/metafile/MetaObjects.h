#pragma once
// The graphics objects of the metafile formats as the recording's pens,
// fonts and images become them; shared by the EMF and the WMF writer.
#include "platform/Color.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPen>

#include <cstdint>
#include <string>
#include <vector>

namespace meta {

COLORREF ColorRefOf(const QColor& c);

// Pen styles of the formats.
constexpr uint32_t kPsSolid = 0;
constexpr uint32_t kPsNull = 5;
constexpr uint32_t kPsUserStyle = 7;
constexpr uint32_t kPsEndcapRound = 0x0000;
constexpr uint32_t kPsEndcapSquare = 0x0100;
constexpr uint32_t kPsEndcapFlat = 0x0200;
constexpr uint32_t kPsJoinRound = 0x0000;
constexpr uint32_t kPsJoinBevel = 0x1000;
constexpr uint32_t kPsJoinMiter = 0x2000;
constexpr uint32_t kPsGeometric = 0x00010000;

struct PenDesc {
    uint32_t style = kPsSolid;  // the full extended style (type, dashes, caps, joins)
    uint32_t width = 1;         // device pixels; cosmetic pens are 1
    COLORREF color = 0;
    std::vector<uint32_t> dashes;  // on/off lengths of a user style, pixels
    bool operator==(const PenDesc&) const = default;
};
PenDesc PenDescOf(const QPen& pen);

struct FontDesc {
    int32_t height = 0;  // negative: the em in device pixels
    int32_t escapement = 0;
    int32_t weight = 400;
    uint8_t italic = 0, underline = 0, strikeOut = 0, charSet = 0, quality = 0;
    QString face;  // at most 31 characters
    bool operator==(const FontDesc&) const = default;
};
FontDesc FontDescOf(const QFont& font, bool symbol, double angle);

// A bottom-up 24-bit device-independent bitmap: the 40-byte header, then
// the rows. Transparent pixels become white, and transparent is set, so
// that an AND blit of it leaves the target alone there.
struct Dib {
    std::vector<uint8_t> header;
    std::vector<uint8_t> bits;
    bool transparent = false;
};
// False when the bitmap would exceed limit bytes.
bool MakeDib(const QImage& image, size_t limit, Dib& out);

// Advances of the characters, rounded so that their sum is the rounded
// width of the whole run.
std::vector<int32_t> CharAdvances(const QString& text, const QFont& font);

}  // namespace meta
