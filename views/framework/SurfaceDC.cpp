#include "views/framework/SurfaceDC.h"

#include "platform/dc/PainterProvider.h"
#include "platform/dc/TextInkBox.h"
#include "views/framework/View.h"

#include <QTransform>

#include <algorithm>
#include <cmath>

// The image provider of the surface, noting the bounds of every primitive
// and making sure no other context of the same view paints at the same time.
class CSurfaceProvider : public CDcProvider {
public:
    CSurfaceProvider(CView& view, int dpiX, int dpiY)
        : m_view(view), m_inner(&view.m_surface, DeviceKind::WindowSurface, dpiX, dpiY)
    {
        m_view.m_surfaceProviders.push_back(this);
    }
    ~CSurfaceProvider() override
    {
        m_inner.Suspend();
        auto& list = m_view.m_surfaceProviders;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }

    DcDeviceFacts Facts() const override { return m_inner.Facts(); }
    void SetClip(const QRegion* clip) override
    {
        m_clip = clip ? std::optional<QRegion>(*clip) : std::nullopt;
        m_inner.SetClip(clip);
    }
    void FillRect(const QRect& rect, const QColor& color, DcMix mix) override
    {
        Begin();
        Touch(rect);
        m_inner.FillRect(rect, color, mix);
    }
    void FillPath(const QPainterPath& path, const QColor& color, DcMix mix, bool smooth) override
    {
        Begin();
        Touch(path.boundingRect().toAlignedRect().adjusted(-1, -1, 1, 1));
        m_inner.FillPath(path, color, mix, smooth);
    }
    void StrokePath(const QPainterPath& path, const QPen& pen, DcMix mix, bool smooth) override
    {
        Begin();
        const int grow = int(std::ceil(pen.widthF() / 2)) + 2;
        Touch(path.boundingRect().toAlignedRect().adjusted(-grow, -grow, grow, grow));
        m_inner.StrokePath(path, pen, mix, smooth);
    }
    void DrawText(const QPointF& origin, const QString& text, const QFont& font, const QColor& color,
                  double angle) override
    {
        Begin();
        const QRectF box = TextInkBox(font, text);
        QTransform t;
        t.translate(origin.x(), origin.y());
        t.rotate(-angle);
        Touch(t.mapRect(box).toAlignedRect());
        m_inner.DrawText(origin, text, font, color, angle);
    }
    void DrawImage(const QPoint& target, const QImage& image, const QRect& source, DcMix mix) override
    {
        Begin();
        Touch(QRect(target, source.size()));
        m_inner.DrawImage(target, image, source, mix);
    }
    QImage* Raster() override
    {
        m_view.SuspendSurfaceDrawing(this);
        return m_inner.Raster();
    }
    void Suspend() override { m_inner.Suspend(); }

    QRect Touched() const { return m_touched; }

private:
    void Begin() { m_view.SuspendSurfaceDrawing(this); }
    void Touch(QRect r)
    {
        r &= m_view.m_surface.rect();
        if (m_clip)
            r &= m_clip->boundingRect();
        if (!r.isEmpty())
            m_touched |= r;
    }

    CView& m_view;
    CImageProvider m_inner;
    std::optional<QRegion> m_clip;
    QRect m_touched;
};

void CView::SuspendSurfaceDrawing(const CSurfaceProvider* except)
{
    for (CSurfaceProvider* p : m_surfaceProviders)
        if (p != except)
            p->Suspend();
}

CClientDC::CClientDC(CView* view)
    : CDC(std::make_unique<CSurfaceProvider>(*view, view->GetScreenDpiX(), view->GetScreenDpiY())), m_view(view)
{
}

CSurfaceProvider* CClientDC::Surface() const { return static_cast<CSurfaceProvider*>(Provider()); }

CClientDC::~CClientDC()
{
    Flush();
    const QRect touched = Surface()->Touched();
    if (!touched.isEmpty())
        m_view->RefreshScreenRect(FromQRect(touched));
}

QRect CClientDC::TouchedRect() const { return Surface()->Touched(); }
