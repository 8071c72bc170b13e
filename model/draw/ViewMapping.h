#pragma once
// Conversion between document coordinates (1/100 mm, origin at the top-left
// of the document area) and device pixels of a window or a printer page.
//
// A mapping is a small value copied freely: views keep one, copy it into
// sibling panes, save it around printing and build one on the stack for
// off-screen measuring. Every conversion goes through MulDiv so that all
// devices round the same way. Scrolling by whole document units moves the
// picture by whole pixels because the origin is rounded on its own.
#include "platform/Geometry.h"
#include "platform/MulDiv.h"
#include "platform/dc/DC.h"

#include <cstdint>

class CViewMapping {
public:
    // 2540 (1/100 mm per inch) times 10000 (100 % in 1/100 %).
    static constexpr int32_t kUnitsPerInchAtFullZoom = 25400000;
    // Without a device the mapping measures a classic desktop, so layout
    // never depends on the screen the program happens to run on.
    static constexpr int32_t kDesktopDpi = 96;

    CViewMapping() = default;
    CViewMapping(int32_t scaleX, int32_t scaleY, int32_t originX, int32_t originY)
        : m_scaleX(scaleX), m_scaleY(scaleY)
    {
        SetOrigin(originX, originY);
    }

    void SetScale(int32_t scaleX, int32_t scaleY)
    {
        m_scaleX = scaleX;
        m_scaleY = scaleY;
    }

    // zoom in 1/100 % (10000 = 100 %), times the device's logical dots per
    // inch. The device origin is left alone: callers set the origin again.
    void SetZoom(const CDC* dc, int32_t zoom)
    {
        const int32_t dpiX = dc ? dc->GetDeviceCaps(LOGPIXELSX) : kDesktopDpi;
        const int32_t dpiY = dc ? dc->GetDeviceCaps(LOGPIXELSY) : kDesktopDpi;
        m_scaleX = zoom * dpiX;
        m_scaleY = zoom * dpiY;
    }

    void SetOrigin(int32_t x, int32_t y)
    {
        m_originX = x;
        m_originY = y;
        m_deviceOriginX = MulDiv(x, m_scaleX, kUnitsPerInchAtFullZoom);
        m_deviceOriginY = MulDiv(y, m_scaleY, kUnitsPerInchAtFullZoom);
    }
    CPoint GetOrigin() const { return {m_originX, m_originY}; }

    int32_t GetScaleX() const { return m_scaleX; }
    int32_t GetScaleY() const { return m_scaleY; }
    CPoint GetDeviceOrigin() const { return {m_deviceOriginX, m_deviceOriginY}; }

    // Document to device.
    int32_t DocToDeviceX(int32_t x) const { return MulDiv(x, m_scaleX, kUnitsPerInchAtFullZoom) - m_deviceOriginX; }
    int32_t DocToDeviceY(int32_t y) const { return MulDiv(y, m_scaleY, kUnitsPerInchAtFullZoom) - m_deviceOriginY; }
    int32_t ScaleX(int32_t length) const { return MulDiv(length, m_scaleX, kUnitsPerInchAtFullZoom); }
    int32_t ScaleY(int32_t length) const { return MulDiv(length, m_scaleY, kUnitsPerInchAtFullZoom); }
    int32_t ScaleXInPlace(int32_t& length) const { return length = ScaleX(length); }
    int32_t ScaleYInPlace(int32_t& length) const { return length = ScaleY(length); }
    void ScaleSize(CSize& size) const
    {
        size.cx = ScaleX(size.cx);
        size.cy = ScaleY(size.cy);
    }
    void DocToDevicePoint(CPoint& p) const
    {
        p.x = DocToDeviceX(p.x);
        p.y = DocToDeviceY(p.y);
    }
    // Edges are converted one by one; the rectangle is not normalised.
    void DocToDeviceRect(CRect& r) const
    {
        r.left = ScaleX(r.left);
        r.right = ScaleX(r.right);
        r.top = ScaleY(r.top);
        r.bottom = ScaleY(r.bottom);
        r.OffsetRect(-m_deviceOriginX, -m_deviceOriginY);
    }

    // Device to document: the device origin is added before dividing, so a
    // pixel converted to document units and back lands on the same pixel.
    int32_t DeviceToDocX(int32_t x) const { return MulDiv(x + m_deviceOriginX, kUnitsPerInchAtFullZoom, m_scaleX); }
    int32_t UnscaleY(int32_t length) const { return MulDiv(length, kUnitsPerInchAtFullZoom, m_scaleY); }
    void UnscaleSize(CSize& size) const
    {
        size.cx = MulDiv(size.cx, kUnitsPerInchAtFullZoom, m_scaleX);
        size.cy = MulDiv(size.cy, kUnitsPerInchAtFullZoom, m_scaleY);
    }
    void DeviceToDocPoint(CPoint& p) const
    {
        p.x = MulDiv(p.x + m_deviceOriginX, kUnitsPerInchAtFullZoom, m_scaleX);
        p.y = MulDiv(p.y + m_deviceOriginY, kUnitsPerInchAtFullZoom, m_scaleY);
    }
    void DeviceToDocRect(CRect& r) const
    {
        r.OffsetRect(m_deviceOriginX, m_deviceOriginY);
        r.left = MulDiv(r.left, kUnitsPerInchAtFullZoom, m_scaleX);
        r.right = MulDiv(r.right, kUnitsPerInchAtFullZoom, m_scaleX);
        r.top = MulDiv(r.top, kUnitsPerInchAtFullZoom, m_scaleY);
        r.bottom = MulDiv(r.bottom, kUnitsPerInchAtFullZoom, m_scaleY);
    }

    friend bool operator==(const CViewMapping&, const CViewMapping&) = default;

private:
    // Field order is part of the value: scales, document origin, device origin.
    int32_t m_scaleX = 10000;
    int32_t m_scaleY = 10000;
    int32_t m_originX = 0;
    int32_t m_originY = 0;
    int32_t m_deviceOriginX = 0;
    int32_t m_deviceOriginY = 0;
};
