#include "dsp/MBallisticsFilter.h"
#include "dsp/WideVectors.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace
{
    using Quad = double __attribute__ ((vector_size (32)));
    using QuadBits = std::int64_t __attribute__ ((vector_size (32)));

    // The crest analysis runs this many samples at a time.
    constexpr int crestRun = 32;

    // The detector sample i: the mean of the channels, channel 0 + channel 1
    // + ... in that order times the factor; one channel is the detector itself.
    template <int channelCount>
    __attribute__ ((always_inline)) inline double meanOf (const double* const* channels, int numChannels, double factor, int i) noexcept
    {
        if constexpr (channelCount == 1)
            return channels[0][i];

        auto sum = channels[0][i];
        for (int ch = 1; ch < (channelCount > 0 ? channelCount : numChannels); ++ch)
            sum += channels[ch][i];
        return sum * factor;
    }

    // Each sample's automatic attack and release time (seconds) from its
    // squared peak and mean square, four lanes at a time with the divisions
    // of the sample-by-sample form: crest = peak / mean, attack =
    // attackScale / crest, release = releaseScale / crest - attack. A crest
    // value that is not positive and finite (silence gives 0/0, a mean square
    // flushed to zero under a live peak gives infinity) says nothing about
    // the material: its times are +0. Returns whether any value was usable.
    __attribute__ ((always_inline)) inline bool crestTimes (double* peaks, double* means, double* attack, double* release, int n,
                                                            double attackScale, double releaseScale) noexcept
    {
        // The lanes past n divide 0 by 0, which is not usable.
        for (int k = n; (k & 3) != 0; ++k)
            peaks[k] = means[k] = 0.0;

        QuadBits usable {};

        for (int k = 0; k < n; k += 4)
        {
            Quad peak, mean;
            std::memcpy (&peak, peaks + k, sizeof (peak));
            std::memcpy (&mean, means + k, sizeof (mean));

            const auto crest = peak / mean;
            const auto ok = (crest > 0.0) & (crest <= std::numeric_limits<double>::max());
            const auto attackTime = attackScale / crest;
            const auto releaseTime = releaseScale / crest - attackTime;

            const auto attackOrZero = (Quad) ((QuadBits) attackTime & ok);
            const auto releaseOrZero = (Quad) ((QuadBits) releaseTime & ok);
            std::memcpy (attack + k, &attackOrZero, sizeof (attackOrZero));
            std::memcpy (release + k, &releaseOrZero, sizeof (releaseOrZero));
            usable |= ok;
        }

        return (usable[0] | usable[1] | usable[2] | usable[3]) != 0;
    }

    struct Crest
    {
        double peakSquared, rmsSquared;       // the detectors, carried from block to block
        double a, b;                          // detector coefficient and its complement
        double attackScale, releaseScale;     // 2 x the longest automatic times
        double attackSum = 0.0, releaseSum = 0.0;
        bool anyValue = false;
    };

    // A run at a time: the detectors step sample by sample, then the run's
    // times are divided out side by side and summed in sample order, as one
    // sample at a time would; a sample without a usable value adds +0, which
    // leaves a sum of non-negative times as it is. The divisions of one run
    // overlap the next run's detector steps.
    template <int channelCount>
    __attribute__ ((always_inline)) inline void analyseRuns (Crest& c, const double* const* channels, int numChannels,
                                                             double factor, int numSamples) noexcept
    {
        double peaks[crestRun], means[crestRun], attackTimes[crestRun], releaseTimes[crestRun];
        auto peak = c.peakSquared, meanSquare = c.rmsSquared;
        const auto a = c.a, b = c.b;

        for (int start = 0; start < numSamples; start += crestRun)
        {
            const auto n = std::min (crestRun, numSamples - start);

            for (int k = 0; k < n; ++k)
            {
                const auto x = meanOf<channelCount> (channels, numChannels, factor, start + k);
                const auto q = x * x;
                peak = std::max (a * peak + b * q, q);
                meanSquare = a * meanSquare + b * q;
                peaks[k] = peak;
                means[k] = meanSquare;
            }

            c.anyValue = crestTimes (peaks, means, attackTimes, releaseTimes, n, c.attackScale, c.releaseScale) || c.anyValue;

            for (int k = 0; k < n; ++k)
            {
                c.attackSum += attackTimes[k];
                c.releaseSum += releaseTimes[k];
            }
        }

        c.peakSquared = peak;
        c.rmsSquared = meanSquare;
    }

    VOREX_WIDE_VECTORS
    void analyseCrest (Crest& c, const double* const* channels, int numChannels, int numSamples) noexcept
    {
        if (numChannels == 1)
            analyseRuns<1> (c, channels, 1, 1.0, numSamples);
        else if (numChannels == 2)
            analyseRuns<2> (c, channels, 2, (double) (1.0f / 2.0f), numSamples);
        else
            analyseRuns<0> (c, channels, numChannels, (double) (1.0f / (float) numChannels), numSamples);
    }
}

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
    const SampleType* const channels[] = { detector };
    updateAutoTimesFromMean (channels, 1, numSamples);
}

template <typename SampleType>
void MBallisticsFilter<SampleType>::updateAutoTimesFromMean (const SampleType* const* channels, int numChannels, int numSamples) noexcept
{
    static_assert (std::is_same_v<SampleType, double>, "the crest detectors hold doubles");

    if (! (autoAttack || autoRelease) || channels == nullptr || numChannels <= 0 || numSamples <= 0)
        return;

    for (int ch = 0; ch < numChannels; ++ch)
        if (channels[ch] == nullptr)
            return;

    // The detectors hold squared levels, so they restart from a squared level
    // too; a negative first sample then cannot make the mean square negative.
    const auto first = meanOf<0> (channels, numChannels, (double) (1.0f / (float) numChannels), 0);
    const auto firstSquared = first * first;

    if (peakSquared == 0.0)
        peakSquared = firstSquared;

    if (rmsSquared == 0.0)
        rmsSquared = firstSquared;

    Crest crest { peakSquared, rmsSquared, crestCoeff, crestCoeffComplement, 2.0 * maxAttackTime, 2.0 * maxReleaseTime };
    analyseCrest (crest, channels, numChannels, numSamples);
    peakSquared = crest.peakSquared;
    rmsSquared = crest.rmsSquared;

    // Without a single usable value the block carries no timing information:
    // keep the present times instead of collapsing them to zero.
    if (! crest.anyValue)
        return;

    const auto meanAttack = crest.attackSum / numSamples;
    const auto meanRelease = crest.releaseSum / numSamples;

    if (autoAttack)
        setAttackTime (2.0 * (double) attackSpeed * meanAttack * 1000.0);

    if (autoRelease)
        setReleaseTime ((double) releaseSpeed * meanRelease * 1000.0);
}

template class MBallisticsFilter<double>;
