/*
 * Ties each client's registration to its lifetime: it registers in the constructor and unregisters
 * in the destructor.
 */
#include "dsp/StkDSPClient.h"

namespace stk
{
    DSPClient::DSPClient (Stk& contextToUse)
        : context (contextToUse)
    {
        context.addClient (this);
    }

    DSPClient::~DSPClient()
    {
        context.removeClient (this);
    }

    void DSPClient::sampleRateChanged (double, double) {}
}
