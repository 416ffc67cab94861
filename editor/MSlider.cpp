/*
 * Narrows a slider's clickable area to a circle plus a rectangular band. useKnobHitShape sets the
 * fractions, and hitTest scales them by the current size on every call.
 */
#include "editor/MSlider.h"

bool MSlider::hitTest (int x, int y)
{
    if (hitMode != knobAndBand)
        return true;

    const int w = getWidth(), h = getHeight();
    const float radius = (float) juce::jmin (w / 2, h / 2) * radiusFactor;
    // Recomputed on each test, so band follows resizes.
    band = { (float) w * bandFractions[0], (float) h * bandFractions[1], (float) w * bandFractions[2], (float) h * bandFractions[3] };

    // With useKnobHitShape on a 100 x 80 slider: centre (50, 24), radius min (50, 40) x 0.8 = 32,
    // and the band covers y from 48 down.
    const double dx = (double) x - 0.5 * (double) centreFactors[0] * (double) w;
    const double dy = (double) y - 0.5 * (double) centreFactors[1] * (double) h;

    if (dx * dx + dy * dy <= (double) radius * (double) radius)
        return true;

    // The edges are half-open, so x equal to left plus width misses.
    const auto px = (float) x, py = (float) y;
    return px >= band.getX() && py >= band.getY() && px < band.getX() + band.getWidth() && py < band.getY() + band.getHeight();
}

void MSlider::useKnobHitShape()
{
    hitMode = knobAndBand;
    centreFactors[0] = 1.0f;
    centreFactors[1] = 0.6f;
    radiusFactor = 0.8f;
    const float fractions[] = { 0.0f, 0.6f, 1.0f, 1.0f };
    std::copy (std::begin (fractions), std::end (fractions), std::begin (bandFractions));
}
