#pragma once
// The second view of a score window: the score's template system as rows
// of staves instead of the pages. The user selects stave templates with the
// mouse (Shift extends) and the arrow keys, and edits them through the
// Template System menu: names, dimensions, stave lines, default clefs and
// sound in one sheet, brackets and barlines, inserting and deleting staves,
// the sound maps. Every
// change is an undo step. The stave templates' selection lives in the
// template system itself; the view keeps the score view's selection to
// give it back when the window returns to the score.
#include "document/Score.h"
#include "model/selection/Selection.h"
#include "resources/CommandIds.h"
#include "views/MapView.h"

#include <functional>
#include <string>

class QMouseEvent;

class CLayoutView : public CMapView {
public:
    static constexpr const char* ClassName = "CLayoutView";

    explicit CLayoutView(QWidget* parent = nullptr);

    Score* GetScore() const;

    // Framework.
    void OnInitialUpdate() override;
    void OnActivateView(bool activate, CView* activated, CView* deactivated) override;
    void OnUpdate(CDocumentView* sender, int hintCode, uint32_t hintValue) override;
    void OnDraw(CDC* dc) override;
    CSize GetDocExtent() const override;
    bool OnCommand(unsigned id) override;
    // The zoom box: a chosen zoom is taken, its focus is noted, and Enter
    // gives the keyboard focus back to the view.
    bool OnZoomBarNotify(int code, int32_t zoom) override;
    bool IsZoomComboFocused() const { return m_bZoomComboFocus != 0; }
    void OnKeyDown(unsigned nChar, unsigned nRepCnt, unsigned nFlags) override;

    // What the score view hands over on entry and takes back on leaving.
    void Enter(const CSelection& scoreSelection, int templateCount);
    const CSelection& GetScoreSelection() const { return m_scoreSelection; }
    int GetTemplateCountAtEntry() const { return m_nTemplateCount; }

    // The commands of the view, and their menu state (true when id is one).
    bool IsCommand(unsigned id) const;
    bool GetCommandState(unsigned id, bool& enabled) const;
    bool GetUndoMenuText(bool redo, std::string& text) const;

    // Mouse in client pixels (MK_ flags of the score view: 1 left, 4
    // Shift, 8 Ctrl).
    void OnLButtonDown(unsigned flags, CPoint point);
    void OnMouseMove(unsigned flags, CPoint point);
    void OnLButtonUp(unsigned flags, CPoint point);

    // The sheet "Template System" opened at page (0 names, 1 dimensions,
    // 2 stave lines, 3 default clef, 4 sound).
    void OnTemplateSheet(int page);
    // "Sound assignments" of the first selected stave template. With ask
    // set, a template that is no percussion stave asks first. parent: the
    // window the dialog is modal to (the sheet when its sound page opens
    // it), else the view's.
    void EditSoundMap(bool ask, QWidget* parent = nullptr);
    void OnBracketsBarlines();
    void OnInsertStave(bool below);
    void OnDeleteStaves();
    void OnEditUndo();
    void OnEditRedo();
    // Leaves the view through the shell's switch back to the score.
    void Leave();

    // The first and last selected stave template (-1 for none).
    bool GetSelectedRange(int& first, int& last) const;

    // The shell's switch back to the score view; without one the commands
    // that leave stay disabled.
    using LeaveHook = std::function<void(CLayoutView& view)>;
    static LeaveHook SetLeaveHook(LeaveHook hook);
    // The main frame's template toolbars, on activation.
    using ActivateHook = std::function<void(bool on)>;
    static ActivateHook SetActivateHook(ActivateHook hook);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // After a change of the template list: usages counted again (they are
    // not stored, so every re-read loses them), the names measured, the
    // scroll sizes recomputed and the window repainted.
    void Refresh();
    CPoint ToDevice(QPointF logical) const;
    static unsigned MouseFlags(const QMouseEvent& event);

    CSelection m_scoreSelection;
    int32_t m_nTemplateCount = 0;
    uint8_t m_bZoomComboFocus = 0;
    bool m_bCaptured = false;
};
