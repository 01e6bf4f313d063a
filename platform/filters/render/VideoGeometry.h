// Where the picture lands in the video window: the destination rectangle, narrowed to the
// picture's shape in letterbox mode (the composition area), then the mixer's output
// rectangle inside that. The same geometry maps a window point back onto the picture.
// Plain values, computed on the GUI thread and read by the streaming thread.
#pragma once

#include "dshow/VideoInterfaces.h"

#include <QRect>
#include <QPoint>

struct TVideoGeometry {
    QSize Window;            // the video window's size
    QRect Destination;       // in the window; empty: the whole window
    QRect Source;            // in the picture; empty: the whole picture
    QSize Native;            // the picture's size in pixels
    QSize AspectRatio;       // its display shape (for example 4:3); empty: square pixels
    NORMALIZEDRECT Output{0, 0, 1, 1};
    DWORD AspectMode = VMR_ARMODE_NONE;

    QRect EffectiveSource() const;
    // The area the output rectangle and the alpha bitmap are measured against.
    QRect Composition() const;
    // The picture's rectangle in the window (may reach outside it).
    QRect Picture() const;
    // A normalised rectangle of the composition area in window pixels.
    QRect InComposition(const NORMALIZEDRECT &rect) const;
    // The picture pixel under a window point; false (clamped) when it falls outside.
    bool WindowToVideo(QPoint window, QPoint *video) const;
};
