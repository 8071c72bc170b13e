#pragma once
// The document's own commands that ask the user: File/Page setup and
// Format/Score (with Extras/Bar numbering, the same sheet at its bar
// numbering page). The document fills plain values, the dialogs edit them,
// and the document applies what comes back; the dialogs themselves belong
// to a higher layer, which installs the two runners below.
#include "model/fonts/FontRecord.h"
#include "resources/CommandIds.h"
#include "resources/StringIds.h"

#include <functional>

// File/Page setup. Lengths in 1/100 mm.
struct CPageSetupValues {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int firstPage = 1;
    int landscape = 0;     // any non-zero value is landscape
    // The paper, for the dialog's checks.
    int paperWidth = 0;
    int paperHeight = 0;
};
// Runs the page set-up dialog on the values; false on Cancel.
using PageSetupDialogRunner = std::function<bool(CPageSetupValues& values)>;
PageSetupDialogRunner SetPageSetupDialogRunner(PageSetupDialogRunner runner);

// Format/Score: what the four pages show. The beam slopes as whole degrees
// (the score keeps 100 times the tangent).
struct CScoreFormatValues {
    // General
    int systemDivider = 0;     // check: two strokes between systems
    int redundantNaturals = 0; // check
    int breveForm = 0;         // 0 traditional, 1 modern
    int justify = 0;           // 0 none, 1 all but the last page, 2 all pages
    // Bar numbering
    int showBarNumbers = 0;
    int barNumberFrame = 0;    // 0 none, 1 rectangle, 2 oval
    int barNumberX = 0;        // half stave spaces, 0..25
    int barNumberY = 0;
    CFontRecord barNumberFont;
    // Beam slope: the two break points x1, y1, x2, y2 in degrees.
    int beamAngle[4] = {};
    // Note spacing
    int relativeSpacing = 75;  // percent, 50..100
    int spacingStep = 16;      // 0..32
    int spaceForLyrics = 0;
    int spaceForGraphics = 0;
    int compression = 0;
};
// Runs the sheet on the values, opening at the bar numbering page when
// asked (else at the page it remembers); false on Cancel.
using ScoreFormatSheetRunner = std::function<bool(CScoreFormatValues& values, bool atBarNumbering)>;
ScoreFormatSheetRunner SetScoreFormatSheetRunner(ScoreFormatSheetRunner runner);

// The conversions between a stored beam slope (100 times the tangent) and
// the whole degrees the page edits, each rounded half up.
int BeamSlopeToDegrees(int slope);
int DegreesToBeamSlope(int degrees);
