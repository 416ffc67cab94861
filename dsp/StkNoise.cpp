/*
 * Produces white noise from a minimal-standard linear congruential engine owned by each instance.
 * Every value is kept in a single-frame buffer for lastOut, and the buffer overload fills one
 * channel frame by frame.
 */
#include "dsp/StkNoise.h"

namespace stk
{
    Noise::Noise (Stk& contextToUse)
        : Noise (contextToUse, std::random_device{}())
    {
    }

    Noise::Noise (Stk& contextToUse, std::uint32_t seed)
        : Generator (contextToUse)
    {
        setSeed (seed);
    }

    void Noise::setSeed (std::uint32_t seed)
    {
        generator.seed (seed);
    }

    double Noise::tick() noexcept
    {
        // The generator yields 1 .. 2^31 - 2; scale to -1..1 as 2 v / 2^31 - 1.
        const auto value = 2.0 * (double) generator() / 2147483648.0 - 1.0;
        // Only the latest value is kept here, so lastOut returns the value from the most recent
        // tick.
        lastFrame (0, 0) = value;
        return value;
    }

    StkFrames& Noise::tick (StkFrames& frames, unsigned channel)
    {
        // A channel out of range stops in debug builds and leaves the buffer untouched in release
        // builds.
        if (channel >= frames.channelCount())
        {
            jassertfalse;
            return frames;
        }

        for (unsigned frame = 0; frame < frames.frameCount(); ++frame)
            frames (frame, channel) = tick();

        return frames;
    }
}
