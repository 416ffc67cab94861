#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace stk
{
    class DSPClient;

    // The sample-rate context of one processor instance. Clients register
    // themselves on construction and hear about every rate change; the context
    // must outlive its clients.
    class Stk
    {
    public:
        Stk() = default;
        ~Stk();

        // Stores a new positive rate and tells every client (new, old);
        // zero, negative or unchanged rates are ignored.
        void setSampleRate (double rate);

        void addClient (DSPClient* client);
        void removeClient (DSPClient* client);

        double sampleRate = 44100.0;
        unsigned rateDivisor = 1;

        // Cutoff in Hz of the saturators' DC blockers. It lives here so that all
        // saturators of one instance share it and no other instance sees it.
        float dcBlockerFc = 3.0f;

        std::vector<DSPClient*> clients;

    private:
        JUCE_DECLARE_NON_COPYABLE (Stk)
    };
}
