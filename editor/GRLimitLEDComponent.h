#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/MeterStrip.h"
#include "processor/Globals.h"

#include <functional>

// Glows while the compressor's gain reduction is held at its limit: lights at
// once and fades out over 5 ticks of 40 ms after the limit is left.
class GRLimitLEDComponent : public juce::Component,
                            public juce::MultiTimer
{
public:
    // The source returns 1 while the limit holds, else 0.
    explicit GRLimitLEDComponent (std::function<float()>&& valueSource);
    ~GRLimitLEDComponent() override;

    void paint (juce::Graphics&) override;
    void timerCallback (int timerID) override;

    // Keeps the glow; only the strip changes.
    void setTheme (Globals::Theme newTheme);

    // The lit frame's opacity that paint draws.
    float glow() const;

    static constexpr int tickMs = 40;

    std::function<float()> valueSource;
    int numFrames = 2; // frame 0 dark, frame 1 lit
    juce::Array<juce::Image> frames;
    meters::Ramp glowRamp; // brightness 0..1
    float lastValue = -100.0f, previousValue = -99.0f;
    int theme = Globals::bright;

private:
    float shownGlow = 0.0f; // glow() at the last repaint

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GRLimitLEDComponent)
};
