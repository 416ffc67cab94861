#pragma once

#include "dsp/MBallisticsFilter.h"
#include "dsp/MGainLaw.h"

#include <juce_dsp/juce_dsp.h>

/**
    Compressor and downward expander with threshold, ratio, attack, release,
    knee width, a gain-reduction limit, two knee laws and a gain-reduction
    meter value.

    Either run it block-wise through process() (each channel detects and scales
    itself, and the meter is updated), or one sample at a time through
    processSample() with a separate detector signal; the caller then scales
    its own sample by the returned gain.

    Setters may run between blocks; all calls on one object must come from one
    thread at a time. Only prepare allocates.
*/
template <typename SampleType>
class MCompressor
{
public:
    enum KneeType : int
    {
        linear = 0,      // power law on linear levels
        logarithmic = 1  // decibel domain, quadratic knee
    };

    enum class OpMode : int
    {
        compress = 0,
        expand = 1
    };

    MCompressor();

    void setThreshold (double newThresholddB) noexcept;
    void setRatio (double newRatio) noexcept;
    void setAttack (double newAttackMs) noexcept;
    void setRelease (double newReleaseMs) noexcept;
    void setKnee (double newKneedB) noexcept;
    void setGRLimit (double newGRLimitdB) noexcept;
    void setOpMode (OpMode newOpMode) noexcept;

    /** Recomputes the derived values and restores the manual attack and
        release times in the envelope filter. */
    void update() noexcept;

    /** Sets the rate, sizes the envelopes to the channel count, clears them
        and ends any meter ramp. */
    void prepare (const juce::dsp::ProcessSpec& spec);

    /** Clears the envelopes, the crest detectors and the meter, and restores
        the manual attack and release times: the state prepare leaves. */
    void reset() noexcept;

    /** Compresses a block in place and updates the meter. Channels beyond the
        prepared count pass unchanged. */
    void process (const juce::dsp::ProcessContextReplacing<SampleType>& context) noexcept;

    /** first.process (context), then second.process (context), with the same
        result; for a stereo block the two stages' envelopes run side by side,
        over the same chunk while the first stage leaves its samples as they
        are, else the second one chunk behind. */
    static void processInSeries (MCompressor& first, MCompressor& second,
                                 const juce::dsp::ProcessContextReplacing<SampleType>& context) noexcept;

    /** Drives the envelope of one channel with a detector sample and returns
        the linear gain after the gain-reduction limit. A channel beyond the
        prepared count gets unity gain and touches no state. */
    float processSample (int channel, SampleType detector) noexcept;

    /** processSample (0, left[i]) and then processSample (1, right[i]) for
        each i in turn, the gains written to leftGains and rightGains and, when
        given, their decibels (as currentGaindB) to leftGainsdB and
        rightGainsdB. The two envelopes run side by side, so their
        sample-to-sample chains overlap. Needs two prepared channels.
        Returns false when every gain was 0 dB (and so exactly 1). */
    bool processSamplePairs (const SampleType* left, const SampleType* right,
                             float* leftGains, float* rightGains, int numSamples,
                             float* leftGainsdB = nullptr, float* rightGainsdB = nullptr) noexcept;

    /** samples[i] *= gains[i], the gains widened: what the caller does with
        the gains of a run, in vector lanes. */
    static void applyGains (SampleType* samples, const float* gains, int numSamples) noexcept;

    /** The sum of a run of gains' decibels, in eight interleaved partial
        sums: a running sum to rounding, for the meters. */
    static float sumOfDecibels (const float* decibels, int numSamples) noexcept;

    double getThreshold() const noexcept   { return thresholddB; }
    double getRatio() const noexcept       { return ratio; }
    double getAttack() const noexcept      { return attackTime; }
    double getRelease() const noexcept     { return releaseTime; }
    double getKnee() const noexcept        { return knee; }
    double getGRLimit() const noexcept     { return grLimit; }
    OpMode getOpMode() const noexcept      { return opMode; }
    double getSampleRate() const noexcept  { return sampleRate; }

    //==============================================================================
    /** Written by the owner directly (a KneeType value; anything else gives unity gain). */
    int kneeType = logarithmic;

    /** Linear gain applied to the last processed sample. */
    float currentGain = 0.0f;

    /** The same in dB: max (20 log10 currentGain, -100), 0 for unity. */
    float currentGaindB = 0.0f;

    /** Gain reduction in dB (positive): rises at once, falls linearly over half a second. */
    juce::SmoothedValue<double, juce::ValueSmoothingTypes::Linear> grMeter;

    MBallisticsFilter<SampleType> envelopeFilter;

    /** True when the gain of the last processed sample was held at the limit. */
    bool grLimitActive = false;

    /** True when the last process() applied a gain of exactly 1 to every
        sample, so left the block as it was. */
    bool lastBlockAtUnity = true;

    /** The static curve, configured by update(). */
    MGainLaw gainLaw;

private:
    // process() before and after the channels: the meter's steps, and its
    // new value from the block's lowest and highest gains.
    void beginBlock (int numSamples, int numChannels) noexcept;
    void endBlock (int numSamples, int numChannels, float lowestGain, float highestGain) noexcept;

    void configureGainLaw() noexcept;
    void followKneeType() noexcept;

    // Takes the last of a run of gains as the current one.
    void setCurrent (float gain, float gaindB, bool limited) noexcept;

    // process() on the samples of one or two channels, in place, each
    // channel's envelope held in a register; lowest and highest take in the
    // gains applied.
    template <int numChannels>
    void compressChannels (SampleType* const* channels, int firstChannel, int numSamples,
                           float& lowestGain, float& highestGain) noexcept;

    double threshold = 1.0;
    double thresholdInverse = 1.0;
    double ratioInverse = 1.0;
    double sampleRate = 44100.0;
    double thresholddB = 0.0;
    double ratio = 1.0;
    double attackTime = 1.0;    // ms
    double releaseTime = 100.0; // ms
    double knee = 0.0;          // dB
    double grLimit = 50.0;      // dB
    OpMode opMode = OpMode::compress;

public:
    // Stored for the owner; they do not change the processing.
    bool attackGroove = false;
    bool releaseGroove = false;
};
