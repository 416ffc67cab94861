#include "dsp/MCompressor.h"

#include "dsp/EnvelopeLanes.h"
#include "dsp/WideVectors.h"

#include <array>
#include <cmath>
#include <cstring>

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

    using EnvelopeSettings = EnvelopeLanes::Settings;

    template <typename SampleType>
    EnvelopeSettings settingsOf (const MCompressor<SampleType>& c) noexcept
    {
        return { c.envelopeFilter.getAttackCoefficient(), c.envelopeFilter.getReleaseCoefficient(), c.gainLaw.unityBound() };
    }
}

namespace
{
    VOREX_WIDE_VECTORS
    void scaleByGains (double* samples, const float* gains, int n) noexcept
    {
        for (int i = 0; i < n; ++i)
            samples[i] *= (double) gains[i];
    }

    // scaleByGains, and lowest and highest take in the gains: the smallest
    // and largest of a run are the same whichever order they are met in (no
    // gain is NaN or -0), so eight lanes look at them side by side.
    VOREX_WIDE_VECTORS
    void scaleByGainsTracking (double* samples, const float* gains, int n, float& lowest, float& highest) noexcept
    {
        using Lanes = float __attribute__ ((vector_size (32)));
        Lanes low { lowest, lowest, lowest, lowest, lowest, lowest, lowest, lowest };
        Lanes high { highest, highest, highest, highest, highest, highest, highest, highest };
        int i = 0;

        for (; i + 8 <= n; i += 8)
        {
            Lanes g;
            std::memcpy (&g, gains + i, sizeof (g));
            low = g < low ? g : low;
            high = high < g ? g : high;
        }

        for (; i < n; ++i)
        {
            low[0] = std::min (low[0], gains[i]);
            high[0] = std::max (high[0], gains[i]);
        }

        for (int lane = 0; lane < 8; ++lane)
        {
            lowest = std::min (lowest, low[lane]);
            highest = std::max (highest, high[lane]);
        }

        for (int k = 0; k < n; ++k)
            samples[k] *= (double) gains[k];
    }

    // Lane k takes the values i with i mod 8 = k, on any processor.
    VOREX_WIDE_VECTORS
    float sumInLanes (const float* x, int n) noexcept
    {
        using Lanes = float __attribute__ ((vector_size (32)));
        Lanes sums {};
        int i = 0;

        for (; i + 8 <= n; i += 8)
        {
            Lanes v;
            std::memcpy (&v, x + i, sizeof (v));
            sums += v;
        }

        for (; i < n; ++i)
            sums[i & 7] += x[i];

        return ((sums[0] + sums[1]) + (sums[2] + sums[3])) + ((sums[4] + sums[5]) + (sums[6] + sums[7]));
    }
}

template <typename SampleType>
void MCompressor<SampleType>::applyGains (SampleType* samples, const float* gains, int numSamples) noexcept
{
    static_assert (std::is_same_v<SampleType, double>, "the chain runs in double precision");
    scaleByGains (samples, gains, numSamples);
}

template <typename SampleType>
float MCompressor<SampleType>::sumOfDecibels (const float* decibels, int numSamples) noexcept
{
    return sumInLanes (decibels, numSamples);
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

    configureGainLaw();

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
    auto lowestGain = 1.0f, highestGain = 1.0f;

    beginBlock (numSamples, numChannels);

    // Channels are independent; running them through in pairs overlaps
    // their envelopes and leaves the same last sample processed.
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

    endBlock (numSamples, numChannels, lowestGain, highestGain);
}

template <typename SampleType>
void MCompressor<SampleType>::beginBlock (int numSamples, int numChannels) noexcept
{
    lastBlockAtUnity = true;

    // The meter only moves with time, so it steps apart from the samples.
    if (numChannels <= 0)
    {
        grMeter.skip (numSamples);
        return;
    }

    // A meter at rest stays as it is.
    for (int i = 0; i < numSamples && grMeter.isSmoothing(); ++i)
        grMeter.getNextValue();

    followKneeType();
}

template <typename SampleType>
void MCompressor<SampleType>::endBlock (int numSamples, int numChannels, float lowestGain, float highestGain) noexcept
{
    // The meter wants the largest |dB| of any gain: decibels grow with the
    // gain, so the smallest and largest gains hold it, and two logarithms per
    // block give what one per sample gave. A block at unity throughout is
    // 0 dB, and left its samples as they were.
    double maxReductiondB = 0.0;

    if (numChannels > 0)
    {
        lastBlockAtUnity = lowestGain == 1.0f && highestGain == 1.0f;

        if (numSamples > 0 && ! lastBlockAtUnity)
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
void MCompressor<SampleType>::processInSeries (MCompressor& first, MCompressor& second,
                                               const juce::dsp::ProcessContextReplacing<SampleType>& context) noexcept
{
    auto& block = context.getOutputBlock();
    const auto numSamples = (int) block.getNumSamples();
    static constexpr int chunk = 64;

    // Only a stereo block that both can take as a pair runs interleaved.
    if (context.isBypassed || &first == &second || block.getNumChannels() != 2 || numSamples <= 0
        || first.envelopeFilter.getNumChannels() < 2 || second.envelopeFilter.getNumChannels() < 2)
    {
        first.process (context);
        second.process (context);
        return;
    }

    // compressChannels<2> for each stage, a chunk at a time, the two
    // stages' envelopes side by side in one loop so that four
    // sample-to-sample chains overlap. Each stage still sees exactly the
    // samples it saw when run after the other.
    static_assert (std::is_same_v<SampleType, double>, "the paired envelopes hold doubles");

    struct Stage
    {
        // The work arrays are written before they are read; clearing them
        // would cost more than a short block's samples.
        explicit Stage (MCompressor& compressor) noexcept
            : c (compressor), envelopes { compressor.envelopeFilter.envelopeState[0], compressor.envelopeFilter.envelopeState[1] }
        {
        }

        MCompressor& c;
        EnvelopeSettings settings {};
        double envelopes[2];
        double levels[2][chunk];
        float gains[2][chunk], gainsdB[2][chunk];
        float lowest = 1.0f, highest = 1.0f;
        bool reduces = false;
    };

    // Whether the first stage left its last block as it was, before
    // beginBlock forgets it.
    const auto firstWasAtUnity = first.lastBlockAtUnity;

    Stage stages[] = { Stage (first), Stage (second) };
    SampleType* const channels[] = { block.getChannelPointer (0), block.getChannelPointer (1) };

    for (auto& stage : stages)
        stage.c.beginBlock (numSamples, 2);

    // Settings read after beginBlock, which may follow a new knee type.
    for (auto& stage : stages)
        stage.settings = settingsOf (stage.c);

    // Envelopes of one stage alone over `length` samples from `start`, into
    // its levels from `from` on.
    const auto runAlone = [&channels] (Stage& stage, int start, int from, int length)
    {
        return EnvelopeLanes::runPair (stage.envelopes, stage.settings, channels[0] + start, channels[1] + start,
                                stage.levels[0] + from, stage.levels[1] + from, length);
    };

    const auto finish = [&channels] (Stage& stage, int start, int n)
    {
        if (! stage.reduces)
        {
            stage.c.setCurrent (1.0f, 0.0f, false);
            return;
        }

        bool limited = false;

        for (int ch = 0; ch < 2; ++ch)
        {
            limited = stage.c.gainLaw.processReaching (stage.levels[ch], stage.gains[ch], stage.gainsdB[ch], n);

            scaleByGainsTracking (channels[ch] + start, stage.gains[ch], n, stage.lowest, stage.highest);
        }

        stage.c.setCurrent (stage.gains[1][n - 1], stage.gainsdB[1][n - 1], limited);
    };

    // A chunk the first stage leaves alone reaches the second stage as it
    // is, so both can run over it at once. That is the rule while the
    // first stage keeps below its knee: both take each chunk side by side,
    // and the second stage, in case the first did reduce, goes over the
    // chunk again from where it stood, on what the first made of it. A
    // first stage that reduced in its last block is expected to go on: the
    // second then runs a chunk behind the first from the start (below).
    int done = 0;

    while (firstWasAtUnity && done < numSamples)
    {
        const auto n = std::min (chunk, numSamples - done);
        const double secondWas[] = { stages[1].envelopes[0], stages[1].envelopes[1] };
        const double* const in[] = { channels[0] + done, channels[1] + done, channels[0] + done, channels[1] + done };
        double* const levels[] = { stages[0].levels[0], stages[0].levels[1], stages[1].levels[0], stages[1].levels[1] };
        const auto reaches = EnvelopeLanes::runQuad (stages[0].envelopes, stages[1].envelopes, stages[0].settings, stages[1].settings,
                                              in, levels, n);

        stages[0].reduces = (reaches & 1) != 0;
        stages[1].reduces = (reaches & 2) != 0;
        finish (stages[0], done, n);

        if (stages[0].reduces)
        {
            stages[1].envelopes[0] = secondWas[0];
            stages[1].envelopes[1] = secondWas[1];
            stages[1].reduces = runAlone (stages[1], done, 0, n);
        }

        finish (stages[1], done, n);
        done += n;

        if (stages[0].reduces)
            break;
    }

    // The second stage a chunk behind the first: the two overlap in all but
    // one chunk, and a short rest takes shorter chunks so that they overlap
    // in most of it.
    const auto rest = numSamples - done;
    const auto step = std::min (chunk, std::max (8, rest / 4));
    const auto lengthOf = [rest, step] (int k) { return std::min (step, rest - k * step); };
    const auto numChunks = rest > 0 ? (rest + step - 1) / step : 0;

    for (int k = 0; k <= numChunks && rest > 0; ++k)
    {
        const auto ahead = k < numChunks ? lengthOf (k) : 0;      // first stage, chunk k
        const auto behind = k > 0 ? lengthOf (k - 1) : 0;          // second stage, chunk k - 1
        const auto both = std::min (ahead, behind);
        const auto aheadStart = done + k * step, behindStart = done + (k - 1) * step;
        auto reaches = 0;

        if (both > 0)
        {
            const double* const in[] = { channels[0] + aheadStart, channels[1] + aheadStart,
                                         channels[0] + behindStart, channels[1] + behindStart };
            double* const levels[] = { stages[0].levels[0], stages[0].levels[1], stages[1].levels[0], stages[1].levels[1] };
            reaches = EnvelopeLanes::runQuad (stages[0].envelopes, stages[1].envelopes, stages[0].settings, stages[1].settings,
                                       in, levels, both);
        }

        stages[0].reduces = (reaches & 1) != 0;
        stages[1].reduces = (reaches & 2) != 0;

        if (ahead > both)  stages[0].reduces |= runAlone (stages[0], aheadStart + both, both, ahead - both);
        if (behind > both) stages[1].reduces |= runAlone (stages[1], behindStart + both, both, behind - both);

        if (ahead > 0)  finish (stages[0], aheadStart, ahead);
        if (behind > 0) finish (stages[1], behindStart, behind);
    }

    for (auto& stage : stages)
    {
        stage.c.envelopeFilter.envelopeState[0] = stage.envelopes[0];
        stage.c.envelopeFilter.envelopeState[1] = stage.envelopes[1];
        stage.c.endBlock (numSamples, 2, stage.lowest, stage.highest);
    }
}

template <typename SampleType>
template <int numChannels>
void MCompressor<SampleType>::compressChannels (SampleType* const* channels, int firstChannel, int numSamples,
                                                float& lowestGain, float& highestGain) noexcept
{
    // processSample on each sample of each channel in turn, a chunk at a
    // time: the envelopes side by side, then the gains of the chunk at once.
    // (x * 1 is x, so unity gains leave their samples as they are.)
    constexpr int chunk = 64;
    std::array<SampleType, (size_t) numChannels> envelopes;
    constexpr auto channelCount = (size_t) numChannels;
    double levels[channelCount][chunk];
    float gains[channelCount][chunk], gainsdB[channelCount][chunk];

    for (int c = 0; c < numChannels; ++c)
        envelopes[(size_t) c] = envelopeFilter.envelopeState[(size_t) (firstChannel + c)];

    const auto unityBound = gainLaw.unityBound();

    for (int start = 0; start < numSamples; start += chunk)
    {
        const auto n = std::min (chunk, numSamples - start);

        auto reduces = false;

        if constexpr (numChannels == 2 && std::is_same_v<SampleType, double>)
        {
            double pair[] = { envelopes[0], envelopes[1] };
            reduces = EnvelopeLanes::runPair (pair, settingsOf (*this), channels[0] + start, channels[1] + start, levels[0], levels[1], n);
            envelopes[0] = pair[0];
            envelopes[1] = pair[1];
        }
        else
        {
            for (int i = 0; i < n; ++i)
            {
                for (int c = 0; c < numChannels; ++c)
                {
                    levels[c][i] = (double) envelopeFilter.step (envelopes[(size_t) c], channels[c][start + i]);
                    reduces |= ! (levels[c][i] < unityBound);
                }
            }
        }

        // A chunk at unity gain leaves its samples as they are.
        if (! reduces)
        {
            setCurrent (1.0f, 0.0f, false);
            continue;
        }

        bool limited = false;

        for (int c = 0; c < numChannels; ++c)
        {
            limited = gainLaw.processReaching (levels[c], gains[c], gainsdB[c], n);

            scaleByGainsTracking (channels[c] + start, gains[c], n, lowestGain, highestGain);
        }

        setCurrent (gains[numChannels - 1][n - 1], gainsdB[numChannels - 1][n - 1], limited);
    }

    for (int c = 0; c < numChannels; ++c)
        envelopeFilter.envelopeState[(size_t) (firstChannel + c)] = envelopes[(size_t) c];
}

template <typename SampleType>
void MCompressor<SampleType>::configureGainLaw() noexcept
{
    gainLaw.configure (thresholddB, ratio, knee, grLimit, opMode == OpMode::expand, kneeType);
}

template <typename SampleType>
void MCompressor<SampleType>::followKneeType() noexcept
{
    // The owner writes kneeType directly, without a setter.
    if (gainLaw.getKneeType() != kneeType)
        configureGainLaw();
}

template <typename SampleType>
void MCompressor<SampleType>::setCurrent (float gain, float gaindB, bool limited) noexcept
{
    currentGain = gain;
    currentGaindB = gaindB;
    grLimitActive = limited;
}

template <typename SampleType>
float MCompressor<SampleType>::processSample (int channel, SampleType detector) noexcept
{
    if (channel < 0 || channel >= envelopeFilter.getNumChannels())
        return 1.0f;

    followKneeType();
    const auto level = (double) envelopeFilter.processSample (channel, detector);
    float gain, gaindB;
    const auto limited = gainLaw.process (&level, &gain, &gaindB, 1);
    setCurrent (gain, gaindB, limited);
    return gain;
}

template <typename SampleType>
bool MCompressor<SampleType>::processSamplePairs (const SampleType* left, const SampleType* right,
                                                  float* leftGains, float* rightGains, int numSamples,
                                                  float* leftGainsdB, float* rightGainsdB) noexcept
{
    jassert (envelopeFilter.getNumChannels() >= 2);
    followKneeType();
    static_assert (std::is_same_v<SampleType, double>, "the paired envelopes hold doubles");
    double envelopes[] = { envelopeFilter.envelopeState[0], envelopeFilter.envelopeState[1] };
    const auto settings = settingsOf (*this);

    constexpr int chunk = 64;
    double leftLevels[chunk], rightLevels[chunk];
    float leftDecibels[chunk], rightDecibels[chunk];
    auto reduced = false;

    for (int start = 0; start < numSamples; start += chunk)
    {
        const auto n = std::min (chunk, numSamples - start);

        const auto reduces = EnvelopeLanes::runPair (envelopes, settings, left + start, right + start, leftLevels, rightLevels, n);

        auto* leftdB = leftGainsdB != nullptr ? leftGainsdB + start : leftDecibels;
        auto* rightdB = rightGainsdB != nullptr ? rightGainsdB + start : rightDecibels;

        if (! reduces)
        {
            for (auto* gains : { leftGains + start, rightGains + start })
                std::fill (gains, gains + n, 1.0f);
            for (auto* decibels : { leftdB, rightdB })
                std::fill (decibels, decibels + n, 0.0f);
            setCurrent (1.0f, 0.0f, false);
            continue;
        }

        // Either channel may be all below the knee; the law gives it unity
        // gains without being told.
        gainLaw.processReaching (leftLevels, leftGains + start, leftdB, n);
        const auto limited = gainLaw.processReaching (rightLevels, rightGains + start, rightdB, n);
        setCurrent (rightGains[start + n - 1], rightdB[n - 1], limited);

        // Once one gain is below 0 dB, the rest need not be looked at.
        for (int i = 0; i < n && ! reduced; ++i)
            reduced = leftdB[i] != 0.0f || rightdB[i] != 0.0f;
    }

    envelopeFilter.envelopeState[0] = envelopes[0];
    envelopeFilter.envelopeState[1] = envelopes[1];
    return reduced;
}

template class MCompressor<double>;
