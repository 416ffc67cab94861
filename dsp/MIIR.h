#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <vector>

// One second-order (or first-order) filter run on every channel of a
// double-precision buffer. All channels share one coefficient set; each has
// its own state. The owner writes frequency, Q and gainFactor and then calls
// updateCoefficients.
class MIIR
{
public:
    enum FilterType
    {
        lowPass = 0,
        highPass = 1,
        bandPass = 2,
        lowShelf = 3,
        highShelf = 4,
        firstOrderHighPass = 5,
        peak = 6
    };

    explicit MIIR (int filterType);
    ~MIIR();

    // One filter per channel of newSpec, states cleared, coefficients
    // computed at its sample rate.
    void prepare (juce::dsp::ProcessSpec newSpec);

    // Clears every channel's state.
    void reset() noexcept;

    // Recomputes the shared coefficients in place (no allocation). A type
    // outside 0..6 or a rate that is not positive leaves them unchanged.
    // Must not run while another thread is inside process().
    void updateCoefficients (double sampleRate);

    // Filters each prepared channel in place. With bypass set the states keep
    // following the signal but the buffer is left untouched, so switching the
    // bypass off continues without a click. Channels beyond the prepared
    // count are left alone.
    void process (juce::AudioBuffer<double>& buffer) noexcept;

    // first.process (firstBuffer) and second.process (secondBuffer), with
    // the same result; two stereo filters run their four channels in one
    // loop.
    static void processPair (MIIR& first, juce::AudioBuffer<double>& firstBuffer,
                             MIIR& second, juce::AudioBuffer<double>& secondBuffer) noexcept;

    // first.process (buffer), then second.process (buffer), with the same
    // result; for a stereo buffer the two filters run side by side in vector
    // lanes, the second one sample behind.
    static void processInSeries (MIIR& first, MIIR& second, juce::AudioBuffer<double>& buffer) noexcept;

    // For each k: destinations[k] becomes a copy of sources[k], which
    // filters[k] then processes. The same result as doing so one after the
    // other; four stereo filters run their eight channels side by side in
    // vector lanes. A destination may not be a source.
    static void processFourInto (MIIR* const (&filters)[4],
                                 const juce::AudioBuffer<double>* const (&sources)[4],
                                 juce::AudioBuffer<double>* const (&destinations)[4]) noexcept;

    int getNumPreparedChannels() const noexcept { return (int) states.size(); }
    const juce::dsp::ProcessSpec& getSpec() const noexcept { return spec; }

    // Frequencies are kept within these bounds when the coefficients are
    // computed; above 0.49 of the rate the bilinear prewarp runs away, and a
    // non-positive frequency or Q has no stable filter.
    static constexpr double maxFrequencyRatio = 0.49;
    static constexpr double minFrequency = 1.0;
    static constexpr double minShelfFrequency = 2.0;
    static constexpr double minQ = 1.0e-3;

    juce::dsp::IIR::Coefficients<double>::Ptr coefficients;
    bool bypass = false;
    int type;
    float frequency = 100.0f;
    float Q = 1.0f;
    float gainFactor = 1.0f;

private:
    // Per channel the two state values of the framework's second-order
    // filter (transposed direct form II), updated exactly as it updates them;
    // kept here so that two channels can run in one loop, their sample-to-
    // sample chains overlapping.
    std::vector<std::array<double, 2>> states;
    juce::dsp::ProcessSpec spec { 0.0, 0, 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MIIR)
};
