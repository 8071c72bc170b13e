#pragma once
// A small picture of music beside a choice of a page: a few staff lines and
// music-font glyphs at places given in staff spaces, drawn through the
// device context in the music font form every dialog preview uses.
#include <QWidget>

#include <string>
#include <vector>

class CDC;

class CMusicPicture : public QWidget {
public:
    struct Glyph {
        double x = 0;             // staff spaces from the left edge
        int line = 0;             // half staff spaces above the middle line
        unsigned char code = 0;   // character of the music font
    };
    struct Stroke {
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // staff spaces; y down from the middle line
    };

    explicit CMusicPicture(QWidget* parent = nullptr);

    // lines: staff lines to draw (0 none, 5 a full staff).
    void SetPicture(int lines, std::vector<Glyph> glyphs, std::vector<Stroke> strokes = {});
    // The staff space in pixels for the widget's height.
    int StaffSpace() const;
    void Draw(CDC& dc) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_nLines = 5;
    std::vector<Glyph> m_glyphs;
    std::vector<Stroke> m_strokes;
};
