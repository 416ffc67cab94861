/*
 * Draws a needle from a 180-frame strip over a drawArea cached in resized(). A 30 ms timer reads
 * the reduction and retargets needleRamp when the reading changes. When the reading stands still
 * and bypassed is non-zero, it turns the needle toward 0. The frame is stored in frameIndex for
 * paint, and a repaint happens only when it changes.
 */
#include "editor/GainReductionMeter.h"

#include "laf/EmbeddedImages.h"
#include "laf/FilmStrip.h"

namespace meters
{
    namespace
    {
        constexpr int needleForBlackFace = 103, needleForLightFaces = 102;
        constexpr float needleSkew = 1.02f;
        constexpr int stepsPerTick = 101;
    }

    GainReductionMeter::GainReductionMeter (std::function<float()>&& source)
        : valueSource (std::move (source))
    {
        // Colour 1 picks the needle for the light faces.
        setNeedleAndColour (1);
        needleRamp.reset (MeterStrip::longRampSteps);
        needleRamp.setCurrentAndTargetValue (0.0f);
        startTimer (0, tickMs);
    }

    GainReductionMeter::~GainReductionMeter() = default;

    void GainReductionMeter::setNeedleAndColour (int colour)
    {
        needleFrames = FilmStrip::cut (EmbeddedImages::get (colour == 0 ? needleForBlackFace : needleForLightFaces), numFrames);
        // drawArea depends on the strip, so it is recomputed whenever the strip changes.
        resized();
        repaint();
    }

    void GainReductionMeter::resized()
    {
        drawArea = MeterStrip::drawnArea (getLocalBounds().toFloat(), needleFrames);
    }

    void GainReductionMeter::timerCallback (int timerID)
    {
        if (timerID != 0)
            return;

        const float value = MeterStrip::readReduction (valueSource, fullScaleDb);
        lastValue = value;

        // An unchanged reading while not bypassed keeps whatever target the ramp already has.
        if (value != previousValue)
            needleRamp.setTargetValue (value);
        else if (bypassed != 0)
            needleRamp.setTargetValue (0.0f);

        needleRamp.skip (stepsPerTick);
        previousValue = value;
        // The value is not capped at full scale here; for example, 10.9 dB gives a proportion of
        // 0.5.
        frameIndex = MeterStrip::frameIndex (needleRamp.getCurrentValue() / fullScaleDb, needleSkew, numFrames);

        // Only a needle that moves to another frame is worth a repaint.
        if (frameIndex != shownFrame)
        {
            shownFrame = frameIndex;
            repaint();
        }
    }

    void GainReductionMeter::paint (juce::Graphics& g)
    {
        MeterStrip::draw (g, needleFrames, frameIndex, drawArea);
    }
}
