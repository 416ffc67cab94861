/*
 * Shows limiter gain reduction as a film-strip bar with its value printed on top, polled by a
 * timer. Each tick reads the source, retargets a ramp, advances the ramp, and repaints only when
 * the bar frame or the one-decimal text would change. paint and the tick both derive the frame and
 * the text from the ramp's current value.
 */
#include "editor/BrickwallLimiterGRMeter.h"

#include "laf/EmbeddedImages.h"
#include "laf/FilmStrip.h"
#include "laf/Fonts.h"

namespace meters
{
    namespace
    {
        constexpr int barImage = 34;
        constexpr float barSkew = 0.9f;
        // The number of ramp steps skipped on each 40 ms tick.
        constexpr int stepsPerTick = 101;
    }

    BrickwallLimiterGRMeter::BrickwallLimiterGRMeter (std::function<float()>&& value, std::function<float()>&& second,
                                                      std::function<float()>&& third)
        : valueSource (std::move (value))
        , secondSource (std::move (second))
        , thirdSource (std::move (third))
        , font (Fonts::plain (17.0f))
    {
        frames = FilmStrip::cut (EmbeddedImages::get (barImage), numFrames);
        valueRamp.reset (MeterStrip::shortRampSteps);
        valueRamp.setCurrentAndTargetValue (0.0f);
        // What is shown starts from the initial ramp value, so the first tick repaints only if the
        // reading moves.
        shownFrame = frameIndex();
        shownText = valueText();
        // Timer id 0 is the only one that timerCallback accepts.
        startTimer (0, tickMs);
    }

    BrickwallLimiterGRMeter::~BrickwallLimiterGRMeter() = default;

    void BrickwallLimiterGRMeter::resized()
    {
        // The bar and the text share the whole bounds, with the text centred over the bar.
        textArea = imageArea = getLocalBounds().toFloat();
    }

    void BrickwallLimiterGRMeter::timerCallback (int timerID)
    {
        if (timerID != 0)
            return;

        const float value = MeterStrip::readReduction (valueSource, rangeDb);
        lastValue = value;

        // A new target is set only when the reading differs from the previous tick.
        if (value != previousValue)
            valueRamp.setTargetValue (value);

        valueRamp.skip (stepsPerTick);
        previousValue = value;

        // Only another bar frame or another number is worth a repaint.
        const int frame = frameIndex();
        auto text = valueText();
        if (frame != shownFrame || text != shownText)
        {
            shownFrame = frame;
            shownText = std::move (text);
            repaint();
        }
    }

    int BrickwallLimiterGRMeter::frameIndex() const
    {
        // A range of 0 or less would divide by nothing: the bar is then full
        // for any reduction.
        const float t = rangeDb > 0.0f ? juce::jmin (rangeDb, valueRamp.getCurrentValue()) / rangeDb : 1.0f;
        return MeterStrip::frameIndex (t, barSkew, numFrames);
    }

    juce::String BrickwallLimiterGRMeter::valueText() const
    {
        // Rounds to one decimal, so a ramp value of 3.04 is printed as 3.0.
        return juce::String (valueRamp.getCurrentValue(), 1);
    }

    void BrickwallLimiterGRMeter::paint (juce::Graphics& g)
    {
        MeterStrip::draw (g, frames, frameIndex(), imageArea);

        auto textFont = font;
        // The height follows the bar's height, and a horizontal scale of 0.65 narrows the digits
        // to fit.
        textFont.setHeightWithoutChangingWidth (0.86f * imageArea.getHeight());
        textFont.setHorizontalScale (0.65f);
        g.setFont (textFont);
        g.setColour (juce::Colours::limegreen);
        g.drawText (valueText(), textArea, juce::Justification::centred, true);
    }
}
