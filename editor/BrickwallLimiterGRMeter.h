#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/MeterStrip.h"

#include <functional>

namespace meters
{
    // The brick-wall limiter's gain reduction as a bar with its value printed
    // over it, full at 12 dB; polled every 40 ms.
    class BrickwallLimiterGRMeter : public juce::Component,
                                    public juce::MultiTimer
    {
    public:
        // Only valueSource (gain reduction in dB) is called; the other two
        // are kept.
        BrickwallLimiterGRMeter (std::function<float()>&& valueSource, std::function<float()>&& secondSource,
                                 std::function<float()>&& thirdSource);
        ~BrickwallLimiterGRMeter() override;

        void paint (juce::Graphics&) override;
        void resized() override;
        void timerCallback (int timerID) override;

        // Frame and text that paint draws for the current ramp value.
        int frameIndex() const;
        juce::String valueText() const;

        std::function<float()> valueSource, secondSource, thirdSource;
        int numFrames = 99;
        juce::Array<juce::Image> frames;
        Ramp valueRamp; // displayed gain reduction in dB
        float lastValue = -100.0f, previousValue = -99.0f;
        juce::Font font;
        juce::Rectangle<float> textArea, imageArea;
        float rangeDb = 12.0f; // reduction that fills the bar

        static constexpr int tickMs = 40;

    private:
        // What was drawn at the last repaint.
        int shownFrame = 0;
        juce::String shownText;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrickwallLimiterGRMeter)
    };
}
