#pragma once
// "Notes": the number of marked chords and an inner sheet with the pages
// Stems, Articulation signs and Cross stave beaming.
#include "dialogs/PropertySheetX.h"
#include "dialogs/PropertyPageX.h"
#include "dialogs/notes/NotesInnerPages.h"

class CDlgPageNotesFrame : public CPropertyPageX {
public:
    CDlgPageNotesFrame();
    ~CDlgPageNotesFrame() override;

    bool OnInitDialog() override;
    // Leaving the page leaves the inner sheet's page, whose checks may
    // refuse it.
    bool OnKillActive() override;
    // The inner pages take over their controls when the sheet ends.
    void OnOK() override;
    void OnCancel() override;

    int m_nCount = 0;  // marked chords
    CDlgPageNotesStem m_stem;
    CDlgPageNotesArticulation m_articulation;
    CDlgPageNotesNotation m_notation;
    // Created with the page; the opener may set its start page before.
    CPropertySheetX m_inner;

private:
    void TakeOverInnerPages();
};
