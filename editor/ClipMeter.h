#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/MeterStrip.h"
#include "processor/Globals.h"

#include <functional>

namespace meters
{
    // The clipper's gain reduction as a horizontal bar, 0 to 9 dB. A reading
    // that stands still is held while audio runs; once the processor's block
    // counter stops too (the host stopped playing) it falls to 0.
    class ClipMeter : public juce::Component,
                      public juce::MultiTimer
    {
    public:
        // valueSource: gain reduction in dB; the second source is kept but
        // not called; counterSource: the processor's block counter.
        ClipMeter (std::function<float()>&& valueSource, std::function<float()>&& secondSource,
                   std::function<float()>&& counterSource);
        ~ClipMeter() override;

        void paint (juce::Graphics&) override;
        void timerCallback (int timerID) override;

        // Keeps the shown value; only the strip changes.
        void setTheme (Globals::Theme newTheme);

        // Frame that paint draws for the current ramp value.
        int frameIndex() const;

        static constexpr int tickMs = 40;
        static constexpr float fullScaleDb = 9.0f;

        std::function<float()> valueSource, secondSource, counterSource;
        int numFrames = 100;
        juce::Array<juce::Image> frames;
        Ramp valueRamp; // displayed gain reduction in dB
        float lastValue = -100.0f, previousValue = -99.0f;
        int stallTicks = 0; // consecutive ticks with an unchanged reading
        int counter = 0, previousCounter = 0;
        int theme = Globals::bright;

    private:
        int shownFrame = 0; // frameIndex() at the last repaint

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ClipMeter)
    };
}
