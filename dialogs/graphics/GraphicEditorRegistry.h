#pragma once
// Registers the property editor of every object kind with the graphic
// objects (graphics/GraphicEditors.h), so that an object's EditProperties
// opens its kind's sheet. The application calls it once at start-up.
void RegisterGraphicEditors();
