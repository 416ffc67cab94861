#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/MeterStrip.h"

#include <functional>
#include <utility>

namespace meters
{
    // Level and held peak of one channel as a segment bar with a peak marker.
    // Both readings jump up at once and fall in a straight line to -60 dB;
    // polled every 40 ms.
    class IOMeter : public juce::Component,
                    public juce::MultiTimer
    {
    public:
        // Both sources return dB with -100 as silence.
        IOMeter (std::function<float()>&& levelSource, std::function<float()>&& peakSource);
        ~IOMeter() override;

        void paint (juce::Graphics&) override;
        void timerCallback (int timerID) override;

        // Frames that paint draws for the current ramp values.
        int levelFrameIndex() const;
        int peakFrameIndex() const;

        static constexpr int tickMs = 40;
        static constexpr float floorDb = -60.0f;   // bottom of the scale
        static constexpr float silenceDb = -100.0f; // what a silent source returns

        std::function<float()> levelSource, peakSource;
        int numFrames = 65;
        juce::Array<juce::Image> levelFrames; // 65 frames
        juce::Array<juce::Image> peakFrames;  // 33 frames: the marker moves in half the level's steps
        Ramp levelRamp, peakRamp;             // displayed dB
        float lastLevel = silenceDb, lastPeak = silenceDb;

    private:
        float read (const std::function<float()>& source) const;

        std::pair<int, int> shownFrames; // level and peak frame of the last repaint

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IOMeter)
    };
}
