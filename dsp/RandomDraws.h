#pragma once

#include <juce_core/juce_core.h>

// A run of the framework generator's nextFloat() values at once. Its linear
// congruential steps each wait for the one before; taken as four interleaved
// streams (each four steps ahead of the last, by the step's own arithmetic)
// they overlap, and give the same values in the same order, leaving the
// generator where the single steps would.
class RandomDraws
{
public:
    // dest[i] = random.nextFloat() for i = 0 .. count - 1, in that order.
    static void nextFloats (juce::Random& random, float* dest, int count) noexcept;
};
