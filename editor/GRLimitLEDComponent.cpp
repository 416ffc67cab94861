/*
 * Draws an LED from a two-frame strip: the dark frame always, with the lit frame over it at the
 * ramp's opacity. A 40 ms timer reads the source clamped to 0..1. The ramp jumps up to a rising
 * reading and ramps down to a falling one, and a repaint happens only when the clamped glow
 * changes.
 */
#include "editor/GRLimitLEDComponent.h"

#include "laf/EmbeddedImages.h"
#include "laf/FilmStrip.h"

namespace
{
    constexpr int stepsPerTick = 101;

    int imageFor (int theme)
    {
        return theme == Globals::dark ? 82 : (theme == Globals::grey ? 83 : 81);
    }
}

GRLimitLEDComponent::GRLimitLEDComponent (std::function<float()>&& source)
    : valueSource (std::move (source))
{
    setTheme (Globals::bright);
    glowRamp.reset (meters::MeterStrip::longRampSteps);
    glowRamp.setCurrentAndTargetValue (0.0f);
    shownGlow = glow();
    startTimer (0, tickMs);
}

GRLimitLEDComponent::~GRLimitLEDComponent() = default;

void GRLimitLEDComponent::setTheme (Globals::Theme newTheme)
{
    frames = FilmStrip::cut (EmbeddedImages::get (imageFor (newTheme)), numFrames);
    theme = newTheme;
    repaint();
}

void GRLimitLEDComponent::timerCallback (int timerID)
{
    if (timerID != 0)
        return;

    // A flag: anything beyond 0..1 is the same as its end, and a bounded
    // value keeps every ramp step finite.
    const float value = juce::jlimit (0.0f, 1.0f, meters::MeterStrip::read (valueSource, 0.0f, 1.0f));
    lastValue = value;

    // A rising reading lights at once; a falling one only sets a target, so the fade runs over the
    // following ticks.
    if (value > glowRamp.getCurrentValue())
        glowRamp.setCurrentAndTargetValue (value);
    else
        glowRamp.setTargetValue (value);

    glowRamp.skip (stepsPerTick);
    previousValue = value;

    // Only another brightness is worth a repaint.
    if (glow() != shownGlow)
    {
        shownGlow = glow();
        repaint();
    }
}

float GRLimitLEDComponent::glow() const
{
    return juce::jlimit (0.0f, 1.0f, glowRamp.getCurrentValue());
}

void GRLimitLEDComponent::paint (juce::Graphics& g)
{
    const auto area = meters::MeterStrip::drawnArea (getLocalBounds().toFloat(), frames);
    meters::MeterStrip::draw (g, frames, 0, area);

    // With a single frame, only the dark state is drawn.
    if (frames.size() > 1)
    {
        // The opacity stays set for the rest of this paint, which is why it is set only after the
        // dark frame is drawn.
        g.setOpacity (glow());
        meters::MeterStrip::draw (g, frames, 1, area);
    }
}
