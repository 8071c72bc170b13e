#pragma once
// The up-down control of the dialogs: two small arrow buttons beside an
// edit. It keeps no number of its own; each step reports a position change
// to its handler, which changes the edit (SpinIntEdit, SpinNumberInText).
// The change is -1 for the up arrow and +1 for the down arrow, as for an
// up-down control of the default range, whose handlers read a negative
// change as "up".
#include <QWidget>

#include <functional>

class QToolButton;

// The notification of one step.
struct NMUPDOWN {
    int idFrom = 0;  // the up-down control's id
    int iPos = 0;
    int iDelta = 0;  // -1 up arrow, +1 down arrow
};

class CUpDownCtrl : public QWidget {
public:
    explicit CUpDownCtrl(QWidget* parent = nullptr);

    void SetHandler(std::function<void(const NMUPDOWN&)> handler) { m_handler = std::move(handler); }
    // The edit whose Up and Down keys step as the arrows do.
    void SetBuddy(QWidget* buddy);
    QWidget* GetBuddy() const { return m_buddy; }
    // One step, as a click on an arrow.
    void Step(bool up);

    QToolButton* UpButton() const { return m_up; }
    QToolButton* DownButton() const { return m_down; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QToolButton* m_up;
    QToolButton* m_down;
    QWidget* m_buddy = nullptr;
    std::function<void(const NMUPDOWN&)> m_handler;
};
