#pragma once
// The small window beside the pointer that names the page and the system
// while the vertical scroll thumb of a score view is dragged. One serves the
// whole program; the score view fills its two lines, places it and shows it
// without activating it, and hides it when the thumb is let go.
#include <QWidget>

#include <string>

class CToolTipWnd : public QWidget {
public:
    static constexpr const char* ClassName = "CToolTipWnd";

    // parent: none for a top-level tip window; on platforms that cannot
    // place top-level windows the main window passes itself and the tip
    // becomes an overlay inside it.
    explicit CToolTipWnd(QWidget* parent = nullptr);
    ~CToolTipWnd() override;

    // The two lines (Windows-1252), set by the score view.
    std::string m_strLine1;
    std::string m_strLine2;

    // Paints the window again with the current lines.
    void Paint();
    // What the window shows at its current size.
    QImage Render() const;

    // The one tip of the program: the main frame's, or one made on first
    // use when no frame installed its own. Install answers the previous.
    static CToolTipWnd* Get();
    static CToolTipWnd* Install(CToolTipWnd* tip);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Draw(class QPainter& p) const;
};
