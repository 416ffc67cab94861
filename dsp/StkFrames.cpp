/*
 * Allocates a zero-filled interleaved buffer. The frame and channel counts are stored only after
 * the storage has been assigned.
 */
#include "dsp/StkFrames.h"

namespace stk
{
    StkFrames::StkFrames (unsigned frames, unsigned channels)
    {
        resize (frames, channels);
    }

    void StkFrames::resize (unsigned frames, unsigned channels)
    {
        samples.assign ((std::size_t) frames * channels, 0.0);
        numFrames = frames;
        numChannels = channels;
    }
}
