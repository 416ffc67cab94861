/*
 * Holds one instance's sample rate and a list of registered DSP clients, with no duplicates or
 * nulls. A rate change is stored first and then announced to each client, so a client reading the
 * context inside its callback already sees the new rate.
 */
#include "dsp/StkContext.h"

#include "dsp/StkDSPClient.h"

#include <algorithm>

namespace stk
{
    Stk::~Stk()
    {
        // Clients unregister in their destructors, so none may outlive us.
        jassert (clients.empty());
    }

    void Stk::setSampleRate (double rate)
    {
        // Written as ! (rate > 0) so that a NaN rate is rejected as well.
        if (! (rate > 0.0) || rate == sampleRate)
            return;

        const auto oldRate = sampleRate;
        sampleRate = rate;

        for (auto* client : clients)
            client->sampleRateChanged (rate, oldRate);
    }

    void Stk::addClient (DSPClient* client)
    {
        if (client != nullptr && std::find (clients.begin(), clients.end(), client) == clients.end())
            clients.push_back (client);
    }

    void Stk::removeClient (DSPClient* client)
    {
        // Removes every matching entry. A client that was never added leaves the list unchanged.
        clients.erase (std::remove (clients.begin(), clients.end(), client), clients.end());
    }
}
