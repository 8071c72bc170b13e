#pragma once
// A static text that shows a file path. A path is one long word, which a
// plain static would cut at its right edge: this one breaks it anywhere over
// the lines its rectangle holds, and a path too long even for that loses its
// middle to "..." so that its start and its file name both stay in view.
#include <QLabel>
#include <QStringList>

class CPathStatic : public QLabel {
public:
    explicit CPathStatic(QWidget* parent = nullptr);

    // The lines shown for the text at the control's size.
    QStringList ShownLines() const;
    // The lines a path takes in a box of the size in the font: broken at
    // word boundaries, or anywhere when a line holds none; as many as the
    // box's height holds (at least one), the middle elided when needed.
    static QStringList LayOut(const QString& path, const QFont& font, const QSize& box);

protected:
    void paintEvent(QPaintEvent* event) override;
};
