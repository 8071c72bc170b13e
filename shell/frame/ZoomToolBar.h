#pragma once
// The main frame's View bar with its zoom box: an editable drop-down list in
// place of the bar's first button, showing the active window's zoom and
// setting it. The list holds the zoom presets and, for a view showing its
// pages side by side, six page fits. The box tells the active view what
// happens to it (views/ZoomBarCodes.h) by calling it directly.
#include "dialogs/bars/ToolBarEx.h"

#include <QComboBox>

#include <cstdint>
#include <functional>
#include <string>

class CBarCommands;
class CMapView;
class CZoomToolBar;

class CZoomCombo : public QComboBox {
public:
    explicit CZoomCombo(CZoomToolBar* bar);

    // Shows the zoom (1/100 %) when it differs from what the box holds, as
    // "150%", with no entry selected; -1 empties the box.
    void SetZoom(int32_t zoom);
    // The zoom the box holds: a chosen entry, else the typed text; shows it
    // in its own form when the text said it otherwise.
    int32_t GetZoom();
    // The presets, and the page fits when the active view shows its pages.
    void FillList();
    // The list position chosen, -1 while the user types.
    int SelectedPosition() const { return m_nSelected; }

    void showPopup() override;
    void hidePopup() override;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Lost the focus: the zoom to the view, or the range message.
    void OnKillFocus();
    // A key of the box; true when handled.
    bool OnKey(int key, Qt::KeyboardModifiers modifiers);

    CZoomToolBar* m_bar;
    int32_t m_nLastZoom = -1;
    int m_nSelected = -1;
    bool m_bPopupShown = false;
};

class CZoomToolBar : public CToolBarEx {
public:
    // The texts whose width makes the box and its list.
    static constexpr const char* BoxSample = " 123,4% ";
    static constexpr const char* ListSample = " 4 S. nebeneinander  ";
    static constexpr int ListHeight = 300;
    static constexpr int MaxTextLength = 7;

    CZoomToolBar(const QString& title, QWidget* parent = nullptr);

    // After the bar's buttons are loaded: the box takes the place of the
    // first button (the zoom list's command).
    void CreateZoomBox();
    // Joins the idle update: the box shows the active view's zoom unless it
    // has the focus.
    void AttachZoomUpdate(CBarCommands& commands);
    // The active view, as the frame finds it.
    void SetActiveViewLookup(std::function<CMapView*()> lookup) { m_activeView = std::move(lookup); }
    CMapView* ActiveView() const { return m_activeView ? m_activeView() : nullptr; }

    // The box's text from the active view's zoom, or empty without one.
    void ShowViewZoom();
    // The box in step with the active view: its zoom unless the box has the
    // focus; without a view empty and disabled.
    void UpdateZoomBox();
    // The update pass of the bar's buttons, then UpdateZoomBox.
    void OnUpdateCmdUI(CBarCommands& commands);
    // A notification to the active view; false when there is none or it
    // did not handle it.
    bool Notify(int code, int32_t zoom = 0);

    CZoomCombo* ZoomBox() const { return m_combo; }
    bool BoxHasFocus() const;

private:
    CZoomCombo* m_combo = nullptr;
    std::function<CMapView*()> m_activeView;
};
