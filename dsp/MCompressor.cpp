#include "dsp/MCompressor.h"

#include <array>
#include <cmath>

namespace
{
    // Lowest threshold; the linear threshold is 0 there.
    constexpr double thresholdFloordB = -200.0;

    // Levels and gains are floored here, a gain at or below it is silence.
    constexpr double levelFloordB = -100.0;

    template <typename T>
    T decibelsOf (T gain) noexcept
    {
        return gain > T (0) ? std::max (T (20) * std::log10 (gain), T (levelFloordB)) : T (levelFloordB);
    }
}

template <typename SampleType>
MCompressor<SampleType>::MCompressor()
{
    update();
}

//==============================================================================
template <typename SampleType>
void MCompressor<SampleType>::setThreshold (double newThresholddB) noexcept
{
    // Anything below the floor (or not a number) behaves as the floor.
    thresholddB = std::max (thresholdFloordB, newThresholddB);
    update();
}

template <typename SampleType>
void MCompressor<SampleType>::setRatio (double newRatio) noexcept
{
    // A ratio below 1 would turn compression into unbounded boost.
    ratio = std::max (1.0, newRatio);
    update();
}

template <typename SampleType>
void MCompressor<SampleType>::setAttack (double newAttackMs) noexcept
{
    attackTime = newAttackMs;
    update();
}

template <typename SampleType>
void MCompressor<SampleType>::setRelease (double newReleaseMs) noexcept
{
    releaseTime = newReleaseMs;
    update();
}

template <typename SampleType>
void MCompressor<SampleType>::setKnee (double newKneedB) noexcept
{
    knee = newKneedB;
    update();
}

template <typename SampleType>
void MCompressor<SampleType>::setGRLimit (double newGRLimitdB) noexcept
{
    grLimit = newGRLimitdB;
    update();
}

template <typename SampleType>
void MCompressor<SampleType>::setOpMode (OpMode newOpMode) noexcept
{
    opMode = newOpMode;
    update();
}

template <typename SampleType>
void MCompressor<SampleType>::update() noexcept
{
    threshold = thresholddB > thresholdFloordB ? std::pow (10.0, thresholddB / 20.0) : 0.0;
    thresholdInverse = 1.0 / threshold;
    ratioInverse = 1.0 / ratio;

    // Below the knee's lower edge compression gives a gain of exactly 1,
    // which needs no logarithm. The bound sits a hair (1e-4, under 0.001 dB)
    // below the edge so rounding can never put a reducing level under it;
    // levels in between take the full path. Only set up where it is exact:
    // compression, a knee and limit that are not negative, and an edge above
    // the level floor (so the floored level is below the edge too).
    const auto lowerEdgedB = thresholddB - knee / 2.0;
    unityBelow = (opMode == OpMode::compress && knee >= 0.0 && grLimit >= 0.0 && lowerEdgedB > levelFloordB + 1.0)
                   ? std::pow (10.0, lowerEdgedB / 20.0) * (1.0 - 1.0e-4)
                   : 0.0;

    // With ratio 1 the linear law's exponent is 0, so its gain is exactly 1
    // for every level.
    linearUnity = opMode == OpMode::compress && ratioInverse == 1.0 && grLimit >= 0.0;

    // Any manual change also ends the automatic timing until its next update.
    envelopeFilter.setAttackTime (attackTime);
    envelopeFilter.setReleaseTime (releaseTime);
}

template <typename SampleType>
void MCompressor<SampleType>::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    envelopeFilter.prepare (spec);

    // The meter falls linearly over half a second; no ramp is left running.
    grMeter.reset ((int) std::floor (0.5 * sampleRate));

    update();
    envelopeFilter.reset();
}

template <typename SampleType>
void MCompressor<SampleType>::reset() noexcept
{
    update();
    envelopeFilter.reset();
    envelopeFilter.peakSquared = 0.0;
    envelopeFilter.rmsSquared = 0.0;
    grMeter.setCurrentAndTargetValue (0.0);
    currentGain = 0.0f;
    grLimitActive = false;
}

//==============================================================================
template <typename SampleType>
void MCompressor<SampleType>::process (const juce::dsp::ProcessContextReplacing<SampleType>& context) noexcept
{
    if (context.isBypassed)
        return;

    auto& block = context.getOutputBlock();
    const auto numSamples = (int) block.getNumSamples();
    const auto numChannels = std::min ((int) block.getNumChannels(), envelopeFilter.getNumChannels());
    double maxReductiondB = 0.0;

    if (numChannels <= 0)
    {
        grMeter.skip (numSamples);
    }
    else
    {
        // The meter only moves with time, so it steps apart from the samples.
        for (int i = 0; i < numSamples; ++i)
            grMeter.getNextValue();

        // Channels are independent; running them through in pairs overlaps
        // their envelopes and leaves the same last sample processed.
        // The meter wants the largest |dB| of any gain: decibels grow with
        // the gain, so the smallest and largest gains hold it, and two
        // logarithms per block give what one per sample gave.
        auto lowestGain = 1.0f, highestGain = 1.0f;
        int channel = 0;

        for (; channel + 1 < numChannels; channel += 2)
        {
            SampleType* pair[] = { block.getChannelPointer ((size_t) channel), block.getChannelPointer ((size_t) channel + 1) };
            compressChannels<2> (pair, channel, numSamples, lowestGain, highestGain);
        }

        if (channel < numChannels)
        {
            SampleType* single[] = { block.getChannelPointer ((size_t) channel) };
            compressChannels<1> (single, channel, numSamples, lowestGain, highestGain);
        }

        if (numSamples > 0)
            maxReductiondB = std::max ({ 0.0, std::abs (decibelsOf ((double) lowestGain)),
                                         std::abs (decibelsOf ((double) highestGain)) });
    }

    // Rise at once, fall linearly.
    if (maxReductiondB > grMeter.getCurrentValue())
        grMeter.setCurrentAndTargetValue (maxReductiondB);
    else if (! juce::approximatelyEqual (maxReductiondB, grMeter.getTargetValue()))
        grMeter.setTargetValue (maxReductiondB);
}

template <typename SampleType>
template <int numChannels>
void MCompressor<SampleType>::compressChannels (SampleType* const* channels, int firstChannel, int numSamples,
                                                float& lowestGain, float& highestGain) noexcept
{
    // processSample written out, with its unity shortcut tested inline
    // (x * 1 is x, so a unity sample is left as it is).
    const auto alwaysUnity = linearUnity && kneeType == linear;
    std::array<SampleType, (size_t) numChannels> envelopes;

    for (int c = 0; c < numChannels; ++c)
        envelopes[(size_t) c] = envelopeFilter.envelopeState[(size_t) (firstChannel + c)];

    for (int i = 0; i < numSamples; ++i)
    {
        std::array<double, (size_t) numChannels> levels;

        for (int c = 0; c < numChannels; ++c)
            levels[(size_t) c] = (double) envelopeFilter.step (envelopes[(size_t) c], channels[c][i]);

        for (int c = 0; c < numChannels; ++c)
        {
            if (levels[(size_t) c] < unityBelow || alwaysUnity)
            {
                grLimitActive = false;
                currentGain = 1.0f;
                continue;
            }

            const auto gain = limitedGain (levels[(size_t) c]);
            channels[c][i] *= (SampleType) gain;
            lowestGain = std::min (lowestGain, gain);
            highestGain = std::max (highestGain, gain);
        }
    }

    for (int c = 0; c < numChannels; ++c)
        envelopeFilter.envelopeState[(size_t) (firstChannel + c)] = envelopes[(size_t) c];
}

template <typename SampleType>
float MCompressor<SampleType>::processSample (int channel, SampleType detector) noexcept
{
    if (channel < 0 || channel >= envelopeFilter.getNumChannels())
        return 1.0f;

    return gainFor ((double) envelopeFilter.processSample (channel, detector));
}

template <typename SampleType>
void MCompressor<SampleType>::processSamplePairs (const SampleType* left, const SampleType* right,
                                                  float* leftGains, float* rightGains, int numSamples) noexcept
{
    jassert (envelopeFilter.getNumChannels() >= 2);
    auto leftEnvelope = envelopeFilter.envelopeState[0];
    auto rightEnvelope = envelopeFilter.envelopeState[1];

    for (int i = 0; i < numSamples; ++i)
    {
        const auto leftLevel = (double) envelopeFilter.step (leftEnvelope, left[i]);
        const auto rightLevel = (double) envelopeFilter.step (rightEnvelope, right[i]);
        leftGains[i] = gainFor (leftLevel);
        rightGains[i] = gainFor (rightLevel);
    }

    envelopeFilter.envelopeState[0] = leftEnvelope;
    envelopeFilter.envelopeState[1] = rightEnvelope;
}

template <typename SampleType>
float MCompressor<SampleType>::gainFor (double envelope) noexcept
{
    if (envelope < unityBelow || (linearUnity && kneeType == linear))
    {
        grLimitActive = false;
        currentGain = 1.0f;
        return 1.0f;
    }

    return limitedGain (envelope);
}

template <typename SampleType>
float MCompressor<SampleType>::limitedGain (double envelope) noexcept
{
    auto gain = computeGain (envelope);

    // The limit caps the reduction; gains below the level floor become silence.
    const auto gaindB = decibelsOf (gain);

    if ((double) gaindB < -grLimit)
    {
        gain = (float) std::pow (10.0, -grLimit / 20.0);
        grLimitActive = true;
    }
    else
    {
        gain = gaindB <= (float) levelFloordB ? 0.0f : std::pow (10.0f, gaindB / 20.0f);
        grLimitActive = false;
    }

    currentGain = gain;
    return gain;
}

//==============================================================================
template <typename SampleType>
float MCompressor<SampleType>::computeGain (double envelope) const noexcept
{
    const auto envelopedB = decibelsOf (envelope);

    switch (kneeType)
    {
        case logarithmic: return computeLogarithmicGain (envelopedB);
        case linear:      return computeLinearGain (envelope, envelopedB);
        default:          return 1.0f;
    }
}

template <typename SampleType>
float MCompressor<SampleType>::computeLogarithmicGain (double envelopedB) const noexcept
{
    const auto slope = (float) (ratioInverse - 1.0);
    const auto width = (float) knee;
    const auto halfWidth = (float) (knee / 2.0);
    const auto overshoot = (float) (envelopedB - thresholddB);

    if (opMode == OpMode::compress)
    {
        float gaindB;

        if (overshoot <= -halfWidth)
            gaindB = 0.0f;
        else if (overshoot > halfWidth)
            gaindB = slope * overshoot;
        else
            gaindB = slope * (overshoot + halfWidth) * (overshoot + halfWidth) / (2.0f * width);

        return gaindB <= (float) levelFloordB ? 0.0f : std::pow (10.0f, gaindB / 20.0f);
    }

    // Expansion: the reduction below the threshold, as a positive number.
    float reductiondB;

    if (overshoot >= halfWidth)
        reductiondB = 0.0f;
    else if (overshoot < -halfWidth)
        reductiondB = slope * overshoot;
    else
        reductiondB = -slope * (overshoot - halfWidth) * (overshoot - halfWidth) / (2.0f * width);

    return 1.0f / std::pow (10.0f, reductiondB / 20.0f);
}

template <typename SampleType>
float MCompressor<SampleType>::computeLinearGain (double envelope, double envelopedB) const noexcept
{
    const auto halfWidth = knee / 2.0;
    const auto lower = thresholddB - halfWidth;
    const auto upper = thresholddB + halfWidth;
    const auto inKnee = ratio > 1.0 && knee > 0.0 && lower < envelopedB && envelopedB < upper;

    // The knee exponent is taken at the threshold; above 0 dBFS the knee is
    // treated as ending at 0 dB.
    const auto kneeExponent = [&] (double outerExponent)
    {
        return (double) (float) (outerExponent * (thresholddB - lower) / (std::min (upper, 0.0) - lower));
    };

    if (opMode == OpMode::compress)
    {
        // No envelope asks for no reduction, also when the threshold sits at
        // its floor (linear threshold 0).
        if (envelope <= 0.0)
            return 1.0f;

        const auto exponent = ratioInverse - 1.0;

        if (inKnee)
        {
            const auto lowerLinear = lower <= levelFloordB ? 0.0 : std::pow (10.0, lower / 20.0);

            if (envelope < lowerLinear)
                return 1.0f;

            return (float) std::pow (envelope / lowerLinear, kneeExponent (exponent));
        }

        return envelope < threshold ? 1.0f : (float) std::pow (envelope * thresholdInverse, exponent);
    }

    const auto exponent = 1.0 - ratioInverse;

    if (inKnee)
    {
        const auto upperLinear = upper <= levelFloordB ? 0.0 : std::pow (10.0, upper / 20.0);

        if (envelope >= upperLinear)
            return 1.0f;

        return (float) std::pow (envelope / upperLinear, kneeExponent (exponent));
    }

    return envelope >= threshold ? 1.0f : (float) std::pow (envelope * thresholdInverse, exponent);
}

template class MCompressor<double>;
