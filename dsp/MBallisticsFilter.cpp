#include "dsp/MBallisticsFilter.h"

#include <cmath>

template <typename SampleType>
MBallisticsFilter<SampleType>::MBallisticsFilter()
{
    cteAT = coefficientFor (attackTime);
    cteRL = coefficientFor (releaseTime);
}

template <typename SampleType>
void MBallisticsFilter<SampleType>::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;

    // 200 ms detectors for the crest factor.
    crestCoeff = std::exp (-1.0 / (0.2 * sampleRate));
    crestCoeffComplement = 1.0 - crestCoeff;

    updateCoefficients();

    envelopeState.assign ((size_t) spec.numChannels, SampleType (0));
}

template <typename SampleType>
void MBallisticsFilter<SampleType>::reset() noexcept
{
    std::fill (envelopeState.begin(), envelopeState.end(), SampleType (0));
}

template <typename SampleType>
double MBallisticsFilter<SampleType>::coefficientFor (double timeMs) const noexcept
{
    // Shorter than a microsecond: no smoothing at all.
    return timeMs < 0.001 ? 0.0 : std::exp (expFactor / timeMs);
}

template <typename SampleType>
void MBallisticsFilter<SampleType>::setAttackTime (double newAttackMs) noexcept
{
    attackTime = newAttackMs;
    cteAT = coefficientFor (attackTime);
}

template <typename SampleType>
void MBallisticsFilter<SampleType>::setReleaseTime (double newReleaseMs) noexcept
{
    releaseTime = newReleaseMs;
    cteRL = coefficientFor (releaseTime);
}

template <typename SampleType>
void MBallisticsFilter<SampleType>::setTauFactor (float newTauFactor) noexcept
{
    tauFactor = std::min (1000.0f, std::max (10.0f, newTauFactor));
    updateCoefficients();
}

template <typename SampleType>
void MBallisticsFilter<SampleType>::updateCoefficients() noexcept
{
    expFactor = -juce::MathConstants<double>::twoPi * (double) tauFactor / sampleRate;
    cteAT = coefficientFor (attackTime);
    cteRL = coefficientFor (releaseTime);
}

template <typename SampleType>
void MBallisticsFilter<SampleType>::updateAutoTimes (const SampleType* detector, int numSamples) noexcept
{
    if (! (autoAttack || autoRelease) || detector == nullptr || numSamples <= 0)
        return;

    // The detectors hold squared levels, so they restart from a squared level
    // too; a negative first sample then cannot make the mean square negative.
    const auto firstSquared = (double) detector[0] * (double) detector[0];

    if (peakSquared == 0.0)
        peakSquared = firstSquared;

    if (rmsSquared == 0.0)
        rmsSquared = firstSquared;

    const auto a = crestCoeff;
    const auto b = crestCoeffComplement;
    double attackSum = 0.0, releaseSum = 0.0;
    int numCrestValues = 0;

    for (int i = 0; i < numSamples; ++i)
    {
        const auto q = (double) detector[i] * (double) detector[i];
        peakSquared = std::max (a * peakSquared + b * q, q);
        rmsSquared = a * rmsSquared + b * q;

        const auto crest = peakSquared / rmsSquared;

        // Silence gives 0/0; a mean square flushed to zero under a live peak
        // gives infinity. Neither says anything about the material.
        if (crest > 0.0 && std::isfinite (crest))
        {
            const auto tA = 2.0 * maxAttackTime / crest;
            attackSum += tA;
            releaseSum += 2.0 * maxReleaseTime / crest - tA;
            ++numCrestValues;
        }
    }

    // Without a single usable value the block carries no timing information:
    // keep the present times instead of collapsing them to zero.
    if (numCrestValues == 0)
        return;

    const auto meanAttack = attackSum / numSamples;
    const auto meanRelease = releaseSum / numSamples;

    if (autoAttack)
        setAttackTime (2.0 * (double) attackSpeed * meanAttack * 1000.0);

    if (autoRelease)
        setReleaseTime ((double) releaseSpeed * meanRelease * 1000.0);
}

template class MBallisticsFilter<double>;
