#pragma once

#include "dsp/X86Paths.h"

#include <juce_dsp/juce_dsp.h>

#include <type_traits>
#include <vector>

#if VOREX_SSE2
 #include <emmintrin.h>
#endif

/**
    Envelope follower of the compressor: one peak detector per channel with
    separate attack and release coefficients, whose time constants are scaled
    by an adjustable tau factor.

    It can also set its attack and release times from the crest factor of a
    detector signal (updateAutoTimes), so that spiky material gets faster and
    dense material slower ballistics.

    All calls on one object must come from one thread at a time. Only prepare
    allocates.
*/
template <typename SampleType>
class MBallisticsFilter
{
public:
    MBallisticsFilter();

    /** Sets the sample rate and sizes the envelope state to the channel count. */
    void prepare (const juce::dsp::ProcessSpec& spec);

    /** Clears the envelope of every channel; the crest detectors are kept. */
    void reset() noexcept;

    /** Attack and release times in milliseconds; below 0.001 ms the envelope
        follows the detector instantly. */
    void setAttackTime (double newAttackMs) noexcept;
    void setReleaseTime (double newReleaseMs) noexcept;

    /** Scales every time constant; held within 10..1000. */
    void setTauFactor (float newTauFactor) noexcept;

    /** Runs the envelope of one channel on one detector sample and returns it.
        The caller guarantees 0 <= channel < getNumChannels(). */
    SampleType processSample (int channel, SampleType detector) noexcept
    {
        return step (envelopeState[(size_t) channel], detector);
    }

    /** processSample on an envelope held by the caller, e.g. in a register
        over a loop that runs two channels side by side. */
    SampleType step (SampleType& state, SampleType detector) const noexcept
    {
        // Both candidates are formed while the comparison decides, and the
        // choice is made without a branch: whether a sample rises above the
        // envelope is a coin toss on noise, which a branch would keep
        // mispredicting. The same arithmetic as choosing the coefficient first.
        const auto level = std::abs (detector);
        const auto difference = state - level;
        const auto attack = level + cteAT * difference;
        const auto release = level + cteRL * difference;
        state = selectIfAbove (level, state, attack, release);
        return state;
    }

    /** Sets the automatic attack and/or release time from the crest factor of
        a mono detector block. Does nothing unless autoAttack or autoRelease is
        set, and leaves the times as they are when the block holds no usable
        crest value (empty or silent). */
    void updateAutoTimes (const SampleType* detector, int numSamples) noexcept;

    /** updateAutoTimes on the mean of numChannels detector channels, taken
        sample by sample as channel 0 + channel 1 + ... (in that order) times
        1 / numChannels (the factor in single precision); a single channel is
        the detector itself. The same as averaging into a block first. */
    void updateAutoTimesFromMean (const SampleType* const* channels, int numChannels, int numSamples) noexcept;

    // a > b ? ifAbove : otherwise, as a mask rather than a jump where the
    // processor has one (a NaN compares false either way).
    static SampleType selectIfAbove (SampleType a, SampleType b, SampleType ifAbove, SampleType otherwise) noexcept
    {
       #if VOREX_SSE2
        if constexpr (std::is_same_v<SampleType, double>)
        {
            const auto mask = _mm_cmpgt_sd (_mm_set_sd (a), _mm_set_sd (b));
            return _mm_cvtsd_f64 (_mm_or_pd (_mm_and_pd (mask, _mm_set_sd (ifAbove)),
                                             _mm_andnot_pd (mask, _mm_set_sd (otherwise))));
        }
       #endif
        return a > b ? ifAbove : otherwise;
    }

    int getNumChannels() const noexcept          { return (int) envelopeState.size(); }
    double getAttackTime() const noexcept        { return attackTime; }
    double getReleaseTime() const noexcept       { return releaseTime; }
    double getAttackCoefficient() const noexcept { return cteAT; }
    double getReleaseCoefficient() const noexcept { return cteRL; }
    float getTauFactor() const noexcept          { return tauFactor; }
    double getExpFactor() const noexcept         { return expFactor; }
    double getCrestCoefficient() const noexcept  { return crestCoeff; }

    //==============================================================================
    // Written by the owner directly.
    bool autoAttack = false;
    bool autoRelease = false;

    // Crest-factor detectors (squared levels); they live across blocks and prepare.
    double peakSquared = 0.0;
    double rmsSquared = 0.0;

private:
    double crestCoeff = 0.0;
    double crestCoeffComplement = 1.0;
    double maxAttackTime = 0.08;  // seconds
    double maxReleaseTime = 1.0;  // seconds

public:
    float attackSpeed = 0.9f;
    float releaseSpeed = 0.9f;

private:
    float tauFactor = 100.0f;

public:
    // One envelope value per prepared channel.
    std::vector<SampleType> envelopeState;

private:
    void updateCoefficients() noexcept;
    double coefficientFor (double timeMs) const noexcept;

    double sampleRate = 44100.0;
    double expFactor = -0.142;
    double attackTime = 1.0;   // ms
    double releaseTime = 100.0; // ms
    double cteAT = 0.0;
    double cteRL = 0.0;
};
