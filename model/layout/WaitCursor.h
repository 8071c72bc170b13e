#pragma once
// Shows the wait cursor while a long layout runs, when there is a user
// interface and the layout runs on its thread; does nothing headless.
class CWaitCursor {
public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;

private:
    bool m_bShown = false;
};
