#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <memory>
#include <vector>

/**
    Oversampler made of 2x half-band equiripple FIR stages: the framework's
    filter designs, the framework's arithmetic and latency handling, sample
    for sample the same output, but without moving the filter state along
    every sample. Each stage keeps a straight history of its inputs, and the
    convolutions run term by term across a whole block, a loop that
    vectorises; every output still sums its terms in the same order.

    Stages run in the order they were added; with none but a pass-through
    stage the signal is copied through. Only initProcessing allocates.
*/
class HalfBandOversampler
{
public:
    explicit HalfBandOversampler (size_t numChannels);
    ~HalfBandOversampler();

    void clearOversamplingStages();
    void addDummyOversamplingStage();
    void addOversamplingStage (float normalisedTransitionWidthUp, float stopbandAmplitudedBUp,
                               float normalisedTransitionWidthDown, float stopbandAmplitudedBDown);

    /** With integer latency a fractional delay after the down-sampling makes
        the round trip a whole number of samples. */
    void setUsingIntegerLatency (bool useIntegerLatency) noexcept { shouldUseIntegerLatency = useIntegerLatency; }
    bool isUsingIntegerLatency() const noexcept { return shouldUseIntegerLatency; }

    /** A delay of whole samples at the oversampled rate, on the oversampled
        signal just before it is down-sampled: it lengthens the round trip by
        samples / factor, less than one base-rate sample, and keeps it
        linear-phase. Up to maxOversampledDelay samples; not while processing. */
    void setOversampledDelay (int samples) noexcept;
    int getOversampledDelay() const noexcept { return oversampledDelay; }
    static constexpr int maxOversampledDelay = 8;

    double getLatencyInSamples() const noexcept;
    size_t getOversamplingFactor() const noexcept { return factorOversampling; }

    void initProcessing (size_t maximumNumberOfSamplesBeforeOversampling);
    void reset() noexcept;

    /** Up-samples a block; the result lives in the oversampler until the next call. */
    juce::dsp::AudioBlock<double> processSamplesUp (const juce::dsp::AudioBlock<const double>& inputBlock) noexcept;

    /** Down-samples what processSamplesUp returned (processed in place) into outputBlock. */
    void processSamplesDown (juce::dsp::AudioBlock<double>& outputBlock) noexcept;

    const size_t numChannels;

private:
    struct Stage;

    double getUncompensatedLatency() const noexcept;
    void updateDelayLine();

    std::vector<std::unique_ptr<Stage>> stages;
    size_t factorOversampling = 1;
    bool isReady = false, shouldUseIntegerLatency = false;
    double fractionalDelay = 0.0;

    // The framework's Thiran delay line of up to 8 samples, the same
    // arithmetic on a straight history, with the channels side by side.
    struct FractionalDelay;
    std::unique_ptr<FractionalDelay> delay;

    // The last oversampledDelay samples of each channel's oversampled signal,
    // oldest first: what the next block starts with.
    int oversampledDelay = 0;
    std::vector<std::array<double, maxOversampledDelay>> oversampledHistory;
    void delayOversampled (juce::dsp::AudioBlock<double> block) noexcept;

    JUCE_DECLARE_NON_COPYABLE (HalfBandOversampler)
};
