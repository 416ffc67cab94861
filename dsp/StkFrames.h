#pragma once

#include <cstddef>
#include <vector>

namespace stk
{
    // An interleaved buffer of frames: sample (frame, channel) sits at
    // frame * channelCount + channel.
    class StkFrames
    {
    public:
        StkFrames() = default;
        StkFrames (unsigned frames, unsigned channels);

        // Sizes and zeroes the buffer; allocates, so not for the audio thread.
        void resize (unsigned frames, unsigned channels);

        double& operator() (unsigned frame, unsigned channel) noexcept       { return samples[index (frame, channel)]; }
        double operator() (unsigned frame, unsigned channel) const noexcept  { return samples[index (frame, channel)]; }

        double* data() noexcept                     { return samples.data(); }
        const double* data() const noexcept         { return samples.data(); }
        unsigned frameCount() const noexcept        { return numFrames; }
        unsigned channelCount() const noexcept      { return numChannels; }

    private:
        std::size_t index (unsigned frame, unsigned channel) const noexcept
        {
            return (std::size_t) frame * numChannels + channel;
        }

        std::vector<double> samples;
        unsigned numFrames = 0;
        unsigned numChannels = 0;
    };
}
