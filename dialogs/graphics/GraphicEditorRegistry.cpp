#include "dialogs/graphics/GraphicEditorRegistry.h"

#include "dialogs/graphics/LineKindEditors.h"
#include "dialogs/graphics/GraphicKindEditors.h"
#include "graphics/GraphicEditors.h"
#include "graphics/GraphicFactory.h"

// One line per kind, SetGraphicEditor(type code, its editor); each editor
// fills its own pages, runs them through RunGraphicObjectSheet and on OK
// takes the values back. A kind without an editor answers false to
// EditProperties.
void RegisterGraphicEditors()
{
    SetGraphicEditor(graphicRectangle, EditRectangleObject);
    SetGraphicEditor(graphicLine, EditLineObject);
    SetGraphicEditor(graphicPolygon, EditPolygonObject);
    SetGraphicEditor(graphicWavyLine, EditWavyLineObject);
    SetGraphicEditor(graphicSlur, EditSlurObject);
    SetGraphicEditor(graphicStaveLines, EditStaveLinesObject);
    SetGraphicEditor(graphicHairpin, EditHairpinObject);
    SetGraphicEditor(graphicRepeatBox, EditRepeatBoxObject);
    SetGraphicEditor(graphicTupletBracket, EditTupletBracketObject);
    SetGraphicEditor(graphicTrillLine, EditTrillLineObject);
    SetGraphicEditor(graphicTransposing, EditTransposingObject);
    SetGraphicEditor(graphicMetafile, EditMetafileObject);
    SetGraphicEditor(graphicPlainText, EditPlainTextObject);
    SetGraphicEditor(graphicTextField, EditTextFieldObject);
    SetGraphicEditor(graphicGuitarDiagram, EditGuitarDiagramObject);
}
