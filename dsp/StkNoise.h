#pragma once

#include "dsp/StkGenerator.h"

#include <cstdint>
#include <random>

namespace stk
{
    // White noise in -1..1, in double precision, from a generator that belongs
    // to this object alone, so instances and threads never share a stream.
    class Noise : public Generator
    {
    public:
        // Seeds from the system's entropy source.
        explicit Noise (Stk& contextToUse);
        Noise (Stk& contextToUse, std::uint32_t seed);

        void setSeed (std::uint32_t seed);

        // One new value; also kept in lastFrame.
        double tick() noexcept;

        // Writes frames.frameCount() values into the given channel; a channel
        // the frames do not have is left alone.
        StkFrames& tick (StkFrames& frames, unsigned channel) override;

        double lastOut() const noexcept { return lastFrame (0, 0); }

        StkFrames lastFrame { 1, 1 };

    private:
        std::minstd_rand generator;
    };
}
