/*
 * Sets up the limiter's two compressor stages; prepare configures them after preparing them, then
 * clears both envelope filters.
 */
#include "dsp/MLimiter.h"

template <typename SampleType>
void MLimiter<SampleType>::update() noexcept
{
    // The first stage ignores thresholddB and releaseTime, so every update gives it the same fixed
    // settings.
    firstStage.setThreshold (-1.0);
    firstStage.setRatio (4.0);
    firstStage.setAttack (2.0);
    firstStage.setRelease (200.0);

    // 0.001 ms is the shortest time that still smooths; in practice instant.
    secondStage.setThreshold (thresholddB);
    secondStage.setRatio (1000.0);
    secondStage.setAttack (0.001);
    secondStage.setRelease (releaseTime);
}

template <typename SampleType>
void MLimiter<SampleType>::prepare (const juce::dsp::ProcessSpec& spec)
{
    firstStage.prepare (spec);
    secondStage.prepare (spec);
    update();
    // Cleared after update, so each envelope starts from zero with its stage already configured.
    firstStage.envelopeFilter.reset();
    secondStage.envelopeFilter.reset();
}

template <typename SampleType>
void MLimiter<SampleType>::reset() noexcept
{
    firstStage.reset();
    secondStage.reset();
}

template class MLimiter<double>;
