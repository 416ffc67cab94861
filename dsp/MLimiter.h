#pragma once

#include "dsp/MCompressor.h"

#include <juce_dsp/juce_dsp.h>

/**
    Limiter made of two compressor stages in series: a fixed, gentle 4:1 stage
    from -1 dB that rounds off the peaks, then a 1000:1 stage with an
    effectively instant attack that holds the signal at the threshold.

    The owner writes thresholddB and releaseTime and then calls update(). To
    process, run firstStage and then secondStage on the same block in place;
    no make-up gain or clipping follows. Each stage's grMeter holds its own
    gain reduction.
*/
template <typename SampleType>
class MLimiter
{
public:
    MLimiter() = default;

    /** Configures both stages from thresholddB and releaseTime. */
    void update() noexcept;

    /** Prepares both stages, configures them and clears their envelopes. */
    void prepare (const juce::dsp::ProcessSpec& spec);

    /** firstStage.process and then secondStage.process on the block, with the
        same result (see MCompressor::processInSeries). */
    void process (const juce::dsp::ProcessContextReplacing<SampleType>& context) noexcept
    {
        MCompressor<SampleType>::processInSeries (firstStage, secondStage, context);
    }

    /** Clears both stages' state and meters (see MCompressor::reset). */
    void reset() noexcept;

    MCompressor<SampleType> firstStage;
    MCompressor<SampleType> secondStage;

    double thresholddB = 0.0;  // limiter threshold, dB
    double releaseTime = 10.0; // release of the limiting stage, ms
};
