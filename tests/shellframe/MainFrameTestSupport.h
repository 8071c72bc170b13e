#pragma once
// What the frame tests share: a plain zoom-and-scroll view standing in for
// the score view, a document with a large extent, and a profile of its own
// under a temporary folder so that no test sees another's settings.
#include "document/MapDocument.h"
#include "document/UndoAction.h"
#include "views/MapView.h"

#include <QTemporaryDir>

#include <cstdlib>
#include <memory>

class CStubMapView : public CMapView {
public:
    explicit CStubMapView(QWidget* parent = nullptr) : CMapView(parent) {}
    CSize GetDocExtent() const override { return CSize(200000, 300000); }
    void OnDraw(CDC*) override {}
    void OnUpdate(CDocumentView*, int, uint32_t) override {}
};

inline CMapView* MakeStubView(QWidget* parent) { return new CStubMapView(parent); }

// An action that changes nothing; it gives the history a named step.
class CNoChangeAction : public CUndoAction {
public:
    bool Redo(ScoreAddress&, bool) override { return true; }
};

class CIsolatedProfile {
public:
    CIsolatedProfile()
    {
        const char* old = std::getenv("XDG_CONFIG_HOME");
        m_old = old ? old : "";
        m_hadOld = old != nullptr;
        setenv("XDG_CONFIG_HOME", m_dir.path().toUtf8().constData(), 1);
    }
    ~CIsolatedProfile()
    {
        if (m_hadOld)
            setenv("XDG_CONFIG_HOME", m_old.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
    }

private:
    QTemporaryDir m_dir;
    std::string m_old;
    bool m_hadOld = false;
};
