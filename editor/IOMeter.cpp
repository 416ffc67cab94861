/*
 * Draws a level bar and a peak marker from two film strips into the same area. A 40 ms timer reads
 * both sources. Each ramp jumps up to a higher reading and otherwise runs toward the -60 dB floor.
 * A repaint happens only when either frame index changes. The ramps are linked: the peak ramp's
 * step on each tick decides whether the level takes one step or two.
 */
#include "editor/IOMeter.h"

#include "laf/EmbeddedImages.h"
#include "laf/FilmStrip.h"

namespace meters
{
    namespace
    {
        constexpr int levelImage = 84, peakImage = 85;
        constexpr float levelSkew = 2.2f, peakSkew = 1.8f;

        // Position of a dB value on the -60..0 dB scale.
        float proportionOf (float db)
        {
            // For example, -30 dB gives (-30 + 60) / 60 = 0.5; anything at or below -60 gives 0,
            // and anything above 0 gives 1.
            return juce::jlimit (0.0f, 1.0f, (juce::jmax (db, IOMeter::floorDb) - IOMeter::floorDb) / -IOMeter::floorDb);
        }
    }

    IOMeter::IOMeter (std::function<float()>&& level, std::function<float()>&& peak)
        : levelSource (std::move (level))
        , peakSource (std::move (peak))
    {
        levelFrames = FilmStrip::cut (EmbeddedImages::get (levelImage), numFrames);
        // (65 + 1) / 2 = 33 frames for the marker.
        peakFrames = FilmStrip::cut (EmbeddedImages::get (peakImage), (numFrames + 1) / 2);

        for (auto* ramp : { &levelRamp, &peakRamp })
        {
            ramp->reset (MeterStrip::shortRampSteps);
            ramp->setCurrentAndTargetValue (floorDb);
        }

        // Seeded so that the first tick repaints only when a frame changes.
        shownFrames = { levelFrameIndex(), peakFrameIndex() };
        startTimer (0, tickMs);
    }

    IOMeter::~IOMeter() = default;

    float IOMeter::read (const std::function<float()>& source) const
    {
        return MeterStrip::read (source, silenceDb, 0.0f);
    }

    void IOMeter::timerCallback (int timerID)
    {
        if (timerID != 0)
            return;

        const float level = read (levelSource);
        lastLevel = level;

        // The level falls toward the floor, not toward a lower reading, so it keeps falling until
        // a new reading meets or passes it.
        if (level >= levelRamp.getCurrentValue())
            levelRamp.setCurrentAndTargetValue (level);
        else
            levelRamp.setTargetValue (floorDb);

        // The peak steps here, and the level only while the peak has fallen
        // to the floor, so it falls twice as fast then.
        if (! (peakRamp.getNextValue() > floorDb))
            levelRamp.getNextValue();

        levelRamp.getNextValue();

        // The peak ramp has already taken one step in the condition above. A falling peak takes a
        // second step below, so it moves two steps per tick.
        const float peak = read (peakSource);
        lastPeak = peak;

        if (peak >= peakRamp.getCurrentValue())
        {
            // A peak at or above the displayed one jumps there, replacing the step already taken
            // this tick.
            peakRamp.setCurrentAndTargetValue (peak);
        }
        else
        {
            peakRamp.setTargetValue (floorDb);
            peakRamp.getNextValue();
        }

        // Only a change of what paint draws is worth a repaint.
        const std::pair<int, int> frames { levelFrameIndex(), peakFrameIndex() };
        if (frames != shownFrames)
        {
            shownFrames = frames;
            repaint();
        }
    }

    int IOMeter::levelFrameIndex() const
    {
        return MeterStrip::frameIndex (proportionOf (levelRamp.getCurrentValue()), levelSkew, numFrames);
    }

    int IOMeter::peakFrameIndex() const
    {
        // The peak strip's own frame count is passed alongside 31.5, which comes from numFrames *
        // 0.5 - 1.
        return MeterStrip::frameIndex (proportionOf (peakRamp.getCurrentValue()), peakSkew, (float) numFrames * 0.5f - 1.0f,
                                       peakFrames.size());
    }

    void IOMeter::paint (juce::Graphics& g)
    {
        // Both strips are drawn into the area sized from the level strip, so the marker lies over
        // the bar.
        const auto area = MeterStrip::drawnArea (getLocalBounds().toFloat(), levelFrames);
        MeterStrip::draw (g, levelFrames, levelFrameIndex(), area);
        MeterStrip::draw (g, peakFrames, peakFrameIndex(), area);
    }
}
