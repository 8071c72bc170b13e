#pragma once
// The pictures of the toolbar buttons, drawn at build time by
// make_button_images: for each command id a 16 x 15 and a 32 x 30 PNG with
// a transparent ground.
struct CButtonImageData {
    unsigned id;
    const unsigned char* png1x;
    unsigned long size1x;
    const unsigned char* png2x;
    unsigned long size2x;
};

extern const CButtonImageData ButtonImageTable[];
extern const int ButtonImageCount;
