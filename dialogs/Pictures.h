#pragma once
// The program's own pictures of its dialogs, drawn here: the About box's
// picture (resource 513, 97 x 239) and the tips' light bulb (549, 32 x 32).
// The music comes from the music font when it is installed.
#include <QImage>

constexpr int IDB_ABOUT_PICTURE = 513;
constexpr int IDB_TIP_BULB = 549;

// The picture of a resource id, at its own size or, for the About
// picture, drawn at the size given (a stretched copy of the same drawing);
// null for an unknown id.
QImage DialogPicture(int id, QSize size = QSize());
