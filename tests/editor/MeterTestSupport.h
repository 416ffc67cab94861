#pragma once

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "laf/LafTestSupport.h"

#include <functional>
#include <memory>

// Helpers for the meter tests: value sources the test sets, ticking a meter's
// timer by hand, and comparing what a meter drew with a strip frame.
namespace metertest
{
    // A source whose value the test sets; copies share the value.
    struct Value
    {
        std::shared_ptr<float> value = std::make_shared<float> (0.0f);

        Value& operator= (float v)
        {
            *value = v;
            return *this;
        }

        std::function<float()> source() const
        {
            return [v = value] { return *v; };
        }
    };

    template <typename Meter>
    void tick (Meter& meter, int times = 1)
    {
        for (int i = 0; i < times; ++i)
            meter.timerCallback (0);
    }

    // The frames drawn stretched into area on a transparent canvas of the
    // component's size, bottom one first: what the meter should show.
    inline juce::Image expectedPicture (juce::Component& c, std::initializer_list<juce::Image> frames, juce::Rectangle<float> area)
    {
        juce::Image image (juce::Image::ARGB, juce::jmax (1, c.getWidth()), juce::jmax (1, c.getHeight()), true,
                           juce::SoftwareImageType());
        juce::Graphics g (image);

        for (auto& frame : frames)
            g.drawImage (frame, area, juce::RectanglePlacement::stretchToFit);

        return image;
    }

    // Pixels in which the component's picture differs from the expected one.
    inline int pixelsDifferentFrom (juce::Component& c, const juce::Image& expected)
    {
        return laftest::countDifferentPixels (laftest::render (c), expected, 2);
    }
}
