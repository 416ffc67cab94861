#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/MeterStrip.h"

#include <functional>

namespace meters
{
    // The compressor's gain reduction as a needle over the panel's meter
    // face. The needle reaches a new reading within 5 ticks of 30 ms; while
    // the plug-in is bypassed and the reading stands still it returns to 0.
    class GainReductionMeter : public juce::Component,
                               public juce::MultiTimer
    {
    public:
        // The source returns the gain reduction in dB, positive.
        explicit GainReductionMeter (std::function<float()>&& valueSource);
        ~GainReductionMeter() override;

        void paint (juce::Graphics&) override;
        void resized() override;
        void timerCallback (int timerID) override;

        // Colour 0 loads the light needle of the black face, any other the
        // dark needle of the light faces.
        void setNeedleAndColour (int colour);

        static constexpr int tickMs = 30;
        static constexpr float fullScaleDb = 21.8f; // the needle's end stop

        std::function<float()> valueSource;
        int numFrames = 180;
        juce::Array<juce::Image> needleFrames;
        int bypassed = 0; // the bypass button's state, set by the panel
        Ramp needleRamp;  // displayed gain reduction in dB
        float lastValue = -100.0f, previousValue = -99.0f;
        int frameIndex = 0;
        int shownFrame = 0; // frameIndex at the last repaint
        juce::Rectangle<float> drawArea;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GainReductionMeter)
    };
}
