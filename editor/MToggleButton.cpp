/*
 * Restricts clicks to a fractional rectangle of the button's bounds; hitAreaForType supplies the
 * panel's presets for hitArea.
 */
#include "editor/MToggleButton.h"

#include "laf/ButtonLAF.h"

bool MToggleButton::hitTest (int x, int y)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    const float left = hitArea[0] * w, top = hitArea[1] * h;
    const auto px = (float) x, py = (float) y;

    // A groove LED 80 px square takes 20 <= x < 60 and 20 <= y < 60.
    return px >= left && py >= top && px < left + hitArea[2] * w && py < top + hitArea[3] * h;
}

MToggleButton::HitArea MToggleButton::hitAreaForType (int buttonType)
{
    switch (buttonType)
    {
        case LAFs::ButtonLAF::roundPushButton: return { 0.35f, 0.12f, 0.3f, 0.3f };
        case LAFs::ButtonLAF::grooveLed:       return { 0.25f, 0.25f, 0.5f, 0.5f };
        default:                               return { 0.0f, 0.0f, 1.0f, 1.0f };
    }
}
