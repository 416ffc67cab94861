#pragma once

#include "dsp/Decimator.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

// The "Vint." oversampler: upsamples by holding each input sample (in single
// precision) and comes back down through a windowed-sinc Decimator.
//
// Latency: the owner compensates 20 samples at the base rate. The true delay
// of an up/down round trip at factor 2 is 19.75 samples: the decimator's
// centre tap lies 40 oversampled samples behind the newest input (20 base
// samples), the hold adds half an oversampled sample (+0.25), and each output
// is read at the second sample of its input pair (-0.5). The wet path thus
// leads a 20-sample compensation by a quarter sample; this is part of the
// sound of this type and is kept.
class OverSampling
{
public:
    struct HoldState
    {
        float held = 0.0f;
        double phase = 1.0;
    };

    OverSampling() = default;

    // Sizes everything for blocks of up to blockSize input samples; restarts
    // the hold phases and redesigns and clears the decimators (channels 0
    // and 1 only). Allocates.
    void prepare (float sampleRate, int blockSize, int numChannels);

    // Back to the state prepare leaves, without allocating: hold phases
    // restarted, decimator histories cleared.
    void reset() noexcept;

    // Upsamples `in` into `out`. For an n-sample block, `out` gets the
    // prepared channel count and exactly (int) (factor x n) samples (at most
    // the prepared length). Does not allocate as long as `out` already holds
    // that much, which the owner ensures by sizing it at prepare time.
    void process (juce::AudioBuffer<double>& in, juce::AudioBuffer<double>& out) noexcept;

    // Filters and decimates `up` into `out`, out.getNumSamples() samples per
    // channel (fewer if `up` runs short). Only a 1- or 2-channel `up` is
    // processed, and only channels that were prepared.
    void decimator (juce::AudioBuffer<double>& out, juce::AudioBuffer<double>& up) noexcept;

    int getNumPreparedChannels() const noexcept { return (int) holdStates.size(); }

    // Base-rate samples the owner compensates for this type.
    static constexpr int latencyInSamples = 20;

    float factor = 2.0f;          // upsampling factor; truncated, the decimation factor
    float step = 0.5f;            // hold-phase increment per output sample (1 / factor)
    float cutoffRatio = 0.43f;    // decimator cutoff as a fraction of the base rate
    unsigned decimatorOrder = 80;

private:
    std::vector<HoldState> holdStates;
    juce::AudioBuffer<float> upBuffer;   // the held samples, where the hold has to step
    Decimator<double> decimators[2];

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OverSampling)
};
