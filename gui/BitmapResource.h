#pragma once

#include <QImage>
#include <QSize>

// The program's bitmap strips by resource id: rows of button pictures drawn
// from the pictures shipped in resources/gui, in the look a strip stands
// for (plain, coloured or greyed) and at its image size.
class BitmapResource
{
public:
    enum Id : int {
        ClassicLargeColoured = 305,
        ClassicLargePlain = 311,
        ModernLargeColoured = 314,
        WindowButtons = 414,
        ModernLargePlain = 446,
        ClassicSmallPlain = 449,
        ModernSmallPlain = 450,
        ClassicSmallColoured = 451,
        ModernSmallColoured = 452,
        // The numbers favourites store for a folder and for a favourite.
        BuiltinFolder = 485,
        BuiltinPage = 486,
        SharedIcons = 487,
        ClassicLargeGreyed = 494,
        ModernLargeGreyed = 495,
        ModernSmallGreyed = 552,
        ClassicSmallGreyed = 553,
    };

    // Every command strip holds this many pictures, the window-button
    // strip five; the shared icon strip holds its own count.
    static constexpr int CommandImageCount = 36;
    static constexpr int WindowButtonCount = 5;

    // The strip; a null image for an unknown id.
    static QImage Load(int id);
    // The size of one picture of the strip; empty for an unknown id.
    static QSize ImageSize(int id);
    static int ImageCount(int id);
};
