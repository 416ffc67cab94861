#pragma once

#include <juce_dsp/juce_dsp.h>

// Integer-sample delay that lines the dry paths up with the oversampled stages.
// The ring is allocated in prepare for the largest delay the owner will ask for;
// changing the delay later only clears it, so it is safe on the audio thread.
class MDelayLine
{
public:
    MDelayLine() = default;

    // Sizes the ring for up to maxDelayInSamples plus one block and clears it;
    // the delay starts at 0.
    void prepare (const juce::dsp::ProcessSpec& newSpec, int maxDelayInSamples);

    // Empties the line; the delay is kept.
    void reset() noexcept;

    // Clamped to 0..the prepared maximum. A new length restarts the delay from
    // silence; the current length changes nothing.
    void setDelayInSamples (int n) noexcept;

    // In place. Longer buffers than prepared are handled in prepared-size pieces;
    // channels beyond the prepared count are left alone.
    void process (juce::AudioBuffer<double>& buffer) noexcept;

    juce::dsp::ProcessSpec spec { -1.0, 0, 0 };
    juce::AudioBuffer<double> ring;
    int ringLength = 0;    // delaySamples + maximum block size
    int delaySamples = 0;  // read by the owner to total the latency
    int writePos = 0;
    bool bypass = true;    // delay below one sample: processing does nothing
    int maxDelaySamples = 0;

private:
    JUCE_DECLARE_NON_COPYABLE (MDelayLine)
};
