/*
 * Shows gain reduction as a bar drawn from a film strip. A 40 ms timer polls the value and
 * block-counter sources and steers valueRamp toward the reading. It repaints only when the ramp
 * lands on another frame. paint and the timer both use frameIndex(), so what is drawn follows the
 * ramp's current value. A repeated reading keeps its target until it has stood still for the
 * release count and the block counter has stopped too; then the ramp heads to 0.
 */
#include "editor/ClipMeter.h"

#include "laf/EmbeddedImages.h"
#include "laf/FilmStrip.h"

#include <cmath>

namespace meters
{
    namespace
    {
        constexpr float barSkew = 0.9f;
        constexpr int stepsPerTick = 101;
        // With tickMs at 40, a frozen reading and counter are released on the 11th unchanged tick,
        // 440 ms after the last change.
        constexpr int ticksBeforeRelease = 10;

        int imageFor (int theme)
        {
            return theme == Globals::dark || theme == Globals::grey ? 74 : 73;
        }

        // The block counter runs 0..10000; anything else is only compared
        // for equality, so keep it within int range.
        int counterOf (float value)
        {
            // Non-finite readings become 0, and others are clamped to ±1e9 before the cast so it
            // stays in int range. For example, 3e9 gives 1e9 and NaN gives 0.
            return std::isfinite (value) ? (int) juce::jlimit (-1.0e9f, 1.0e9f, value) : 0;
        }
    }

    ClipMeter::ClipMeter (std::function<float()>&& value, std::function<float()>&& second, std::function<float()>&& blockCounter)
        : valueSource (std::move (value))
        , secondSource (std::move (second))
        , counterSource (std::move (blockCounter))
    {
        valueRamp.reset (MeterStrip::shortRampSteps);
        valueRamp.setCurrentAndTargetValue (0.0f);
        setTheme (Globals::bright); // the owner sets its theme right after
        // Seeded here so that the first tick repaints only when the ramp reaches another frame.
        shownFrame = frameIndex();
        startTimer (0, tickMs);
    }

    ClipMeter::~ClipMeter() = default;

    void ClipMeter::setTheme (Globals::Theme newTheme)
    {
        theme = newTheme;
        frames = FilmStrip::cut (EmbeddedImages::get (imageFor (theme)), numFrames);
        repaint();
    }

    void ClipMeter::timerCallback (int timerID)
    {
        if (timerID != 0)
            return;

        // Without a counter source the counter stays 0 and never changes, so a still reading is
        // released on the count alone.
        counter = counterSource ? counterOf (counterSource()) : 0;

        const float value = MeterStrip::readReduction (valueSource, fullScaleDb);
        lastValue = value;

        if (value == previousValue)
        {
            // Capped: only whether the release count was reached matters.
            const int stalled = stallTicks;
            stallTicks = juce::jmin (stalled + 1, ticksBeforeRelease + 1);

            // stalled counts the unchanged ticks before this one, so the 11th unchanged tick is
            // the first that can release. While audio runs the counter keeps changing and
            // stallTicks sits at 11, so the release comes on the first tick the counter stops.
            if (counter == previousCounter && stalled >= ticksBeforeRelease)
            {
                valueRamp.setTargetValue (0.0f);
                // Restarting the count means a reading that is still frozen needs another full
                // count before the next release.
                stallTicks = 0;
            }
        }
        else
        {
            valueRamp.setTargetValue (value);
            stallTicks = 0;
        }

        // Advances the ramp one step and then stepsPerTick more, so each timer tick moves it by a
        // fixed amount.
        valueRamp.getNextValue();
        valueRamp.skip (stepsPerTick);
        previousValue = value;
        previousCounter = counter;

        // Only a bar that moves to another frame is worth a repaint.
        if (const int frame = frameIndex(); frame != shownFrame)
        {
            shownFrame = frame;
            repaint();
        }
    }

    int ClipMeter::frameIndex() const
    {
        // Caps the ramp at full scale and maps it onto 0..1 of 9 dB before barSkew and numFrames
        // are applied. For example, 4.5 dB gives 0.5 and 12 dB gives 1.
        return MeterStrip::frameIndex (juce::jmin (valueRamp.getCurrentValue(), fullScaleDb) / fullScaleDb, barSkew, numFrames);
    }

    void ClipMeter::paint (juce::Graphics& g)
    {
        MeterStrip::draw (g, frames, frameIndex(), MeterStrip::drawnArea (getLocalBounds().toFloat(), frames));
    }
}
