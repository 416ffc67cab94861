#pragma once

#include "dsp/StkContext.h"

namespace stk
{
    // Base of everything that takes its sample rate from a context. Registers
    // with the context for its whole lifetime.
    class DSPClient
    {
    public:
        explicit DSPClient (Stk& contextToUse);
        virtual ~DSPClient();

        // Called by the context after its rate has changed; does nothing here.
        virtual void sampleRateChanged (double newRate, double oldRate);

        Stk& context;

    private:
        JUCE_DECLARE_NON_COPYABLE (DSPClient)
    };
}
