#pragma once
// The keyboard and roll buttons of the playing-in dialog: each shows a
// surface the piano roll draws into and reports the clicks on it.
#include <QImage>
#include <QWidget>

#include <functional>

class CRollSurface : public QWidget {
public:
    using Source = std::function<const QImage*()>;
    using Click = std::function<void(QPoint point)>;

    CRollSurface() { setAttribute(Qt::WA_OpaquePaintEvent); }
    void SetSource(Source source) { m_source = std::move(source); }
    void SetClick(Click click) { m_click = std::move(click); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    Source m_source;
    Click m_click;
};
