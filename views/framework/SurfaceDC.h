#pragma once
// Device contexts over a view's window surface. Everything drawn through one
// lands in the surface at once; when the context goes away the screen is
// told to copy the rectangle that was touched, so drawing outside paint
// events (overlays, hints, the selection marking) shows without a repaint.
#include "platform/dc/DC.h"

#include <QRect>

class CView;
class CSurfaceProvider;

class CClientDC : public CDC {
public:
    explicit CClientDC(CView* view);
    ~CClientDC() override;

    // The bounding rectangle of what was drawn so far, in device pixels.
    QRect TouchedRect() const;
    // The view whose window this context draws on.
    CView* GetView() const { return m_view; }

private:
    CSurfaceProvider* Surface() const;

    CView* m_view;
};

// What the window DC of the system gives: the same surface here.
using CWindowDC = CClientDC;
