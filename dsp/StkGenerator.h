#pragma once

#include "dsp/StkDSPClient.h"
#include "dsp/StkFrames.h"

namespace stk
{
    // A source that fills one channel of a frame buffer per call.
    class Generator : public DSPClient
    {
    public:
        using DSPClient::DSPClient;
        ~Generator() override;

        // Fills every frame of the given channel and returns the frames.
        virtual StkFrames& tick (StkFrames& frames, unsigned channel) = 0;
    };
}
