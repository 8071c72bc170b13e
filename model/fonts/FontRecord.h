#pragma once
// One font description of a score text: a logical font followed by a colour.
// Sizes are kept in 1/1000 point so that a description does not depend on
// the device it is drawn on; the height is converted when a font is made.
#include "platform/Color.h"
#include "platform/dc/GdiObjects.h"

#include <cstdint>
#include <string>

class CArchive;
class CViewMapping;

class CFontRecord : public LOGFONT {
public:
    enum Kind {
        textDefault = 0,  // Times New Roman 12 pt (also any unknown kind)
        musicFont = 1,    // the application's music font, 12 pt
        userDefault = 2,  // Defaults/Font of the settings file
    };

    // The colour that marks "no common font chosen" for several objects.
    static constexpr COLORREF NoColorMarker = 0x1000000;
    static constexpr int MaxFaceLength = 31;
    // lfHeight of the default records: 12 pt.
    static constexpr int32_t DefaultSize = 12000;
    // The sizes the font dialog offers, 1 to 512 pt: a size read from a
    // file or the settings is held to them, so that a damaged one never
    // reaches a font engine.
    static constexpr int32_t MinSize = 1000;
    static constexpr int32_t MaxSize = 512000;
    // The heaviest weight a font can have.
    static constexpr int32_t MaxWeight = 1000;

    explicit CFontRecord(int kind = textDefault);

    // RGB colour (0x00BBGGRR); 0 is black.
    COLORREF m_color = 0;

    bool HasNoColor() const { return m_color == NoColorMarker; }
    void ClearColor() { m_color = NoColorMarker; }

    // Size in 1/1000 point.
    void SetSize(int32_t size) { lfHeight = size; }
    int32_t GetSize() const { return lfHeight; }
    // The system font dialog's view of the size: it starts from a cell
    // height in pixels of the screen's vertical dpi, and answers the point
    // size in tenths of a point.
    int32_t GetDialogHeight(int logPixelsY) const;
    void SetSizeFromDialog(int32_t pointTenths) { lfHeight = pointTenths * 100; }
    // Keeps at most 31 characters, up to the first zero byte.
    void SetFaceName(const std::string& face);
    // A record from outside (a file, the settings) held to what the font
    // dialog gives: sizes to MinSize .. MaxSize, weights to 0 .. MaxWeight,
    // no width, escapement or orientation. A size of 0 stays: it asks the
    // device for its default height, as the tiniest texts of the old format
    // do.
    void HoldToDialogRange();

    // Equal as descriptions: every numeric field, the face name (case
    // matters) and the red, green and blue of the colour. The top colour
    // byte, and with it the unset marker, is not compared.
    static bool IsEqual(const CFontRecord& a, const CFontRecord& b);
    // Equal byte for byte, the whole colour included.
    friend bool operator==(const CFontRecord& a, const CFontRecord& b);

    // The font for drawing with this record: the height becomes an em height
    // in device pixels at the mapping's horizontal scale.
    void CreateGdiFont(CFont& font, const CViewMapping& mapping) const;
    // The logical font CreateGdiFont makes.
    LOGFONT GetGdiLogFont(const CViewMapping& mapping) const;

    // "Arial, bold, italic, 10 pt, dark red" (Windows-1252).
    static std::string GetDescription(const CFontRecord& record);
    std::string GetDescription() const { return GetDescription(*this); }

    // The record in a stream: the 28 bytes of the numeric fields, the colour
    // coding, the face name as a compact string. Reading starts from the
    // text default.
    void Write(CArchive& ar) const;
    void Read(CArchive& ar);
};
