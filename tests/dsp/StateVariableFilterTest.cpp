/*
 * Checks StateVariableFilter against juce::dsp::StateVariableTPTFilter<double> for lowpass,
 * bandpass and highpass, asking for identical doubles. Both get the same three-channel spec and
 * the same random blocks, with new cutoff and resonance every third round and a reset to 0.25 at
 * round 7. Channels 0 and 1 run through processPair, and channel 2 alternates between process and
 * processSample. Each entry point must therefore carry per-channel state exactly as the
 * framework's per-sample calls do.
 */
#include "dsp/StateVariableFilter.h"

#include <gtest/gtest.h>

#include <vector>

// The filter against the framework's, bit for bit: each type, sample by
// sample, a channel's run and a pair side by side, across changes of cutoff
// and resonance and a reset to a value.
TEST (StateVariableFilterTest, MatchesTheFrameworkFilterBitForBit)
{
    using Type = juce::dsp::StateVariableTPTFilterType;

    for (auto type : { Type::lowpass, Type::bandpass, Type::highpass })
    {
        StateVariableFilter mine;
        juce::dsp::StateVariableTPTFilter<double> theirs;
        const juce::dsp::ProcessSpec spec { 44100.0, 512, 3 };

        mine.setType (type);
        mine.prepare (spec);
        theirs.setType (type);
        theirs.prepare (spec);

        // The seed is fixed per type, so every type sees the same settings and inputs and a
        // failure reproduces.
        juce::Random random (7);
        std::vector<double> a (300), b (300), c (300);

        for (int round = 0; round < 12; ++round)
        {
            // Rounds 0, 3, 6 and 9 change the settings. The others run on with the last ones, so
            // state carries across blocks unchanged.
            if (round % 3 == 0)
            {
                const auto cutoff = 20.0 + 15000.0 * random.nextDouble();
                const auto resonance = 0.3 + 3.0 * random.nextDouble();
                mine.setCutoffFrequency (cutoff);
                mine.setResonance (resonance);
                theirs.setCutoffFrequency (cutoff);
                theirs.setResonance (resonance);
            }

            if (round == 7)
            {
                mine.reset (0.25);
                theirs.reset (0.25);
            }

            // n runs from 1 to 300, so block lengths vary and are never empty. Only the first n
            // entries are used.
            const auto n = 1 + random.nextInt ((int) a.size());
            for (int i = 0; i < n; ++i)
            {
                a[(size_t) i] = 2.0 * random.nextDouble() - 1.0;
                b[(size_t) i] = 2.0 * random.nextDouble() - 1.0;
                c[(size_t) i] = 2.0 * random.nextDouble() - 1.0;
            }

            // Taken before processing because the filter under test overwrites a, b and c in
            // place.
            auto expectedA = a, expectedB = b, expectedC = c;
            for (int i = 0; i < n; ++i)
            {
                expectedA[(size_t) i] = theirs.processSample (0, a[(size_t) i]);
                expectedB[(size_t) i] = theirs.processSample (1, b[(size_t) i]);
                expectedC[(size_t) i] = theirs.processSample (2, c[(size_t) i]);
            }

            // Channels 0 and 1 as a pair, channel 2 alone or sample by sample.
            mine.processPair (a.data(), b.data(), n, 0);
            // Even rounds take the block path and odd rounds the per-sample path, and the next
            // round continues from whichever state they left.
            if (round % 2 == 0)
                mine.process (c.data(), n, 2);
            else
                for (int i = 0; i < n; ++i)
                    c[(size_t) i] = mine.processSample (2, c[(size_t) i]);

            for (int i = 0; i < n; ++i)
            {
                ASSERT_EQ (a[(size_t) i], expectedA[(size_t) i]) << "type " << (int) type << " round " << round << " sample " << i;
                ASSERT_EQ (b[(size_t) i], expectedB[(size_t) i]) << "type " << (int) type << " round " << round << " sample " << i;
                ASSERT_EQ (c[(size_t) i], expectedC[(size_t) i]) << "type " << (int) type << " round " << round << " sample " << i;
            }
        }
    }
}
