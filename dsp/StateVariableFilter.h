#pragma once

#include <juce_dsp/juce_dsp.h>

#include <vector>

/**
    The framework's topology-preserving state-variable filter (low-, band- or
    high-pass), with the same arithmetic to the bit, plus runs of samples with
    the state kept in registers and two channels side by side.
*/
class StateVariableFilter
{
public:
    using Type = juce::dsp::StateVariableTPTFilterType;

    void setType (Type newType) noexcept                { filterType = newType; }
    void setCutoffFrequency (double newFrequencyHz);
    void setResonance (double newResonance);

    Type getType() const noexcept                       { return filterType; }
    double getCutoffFrequency() const noexcept          { return cutoffFrequency; }
    double getResonance() const noexcept                { return resonance; }

    // One state per channel the ProcessSpec names. Allocates.
    void prepare (const juce::dsp::ProcessSpec& spec);

    void reset() noexcept                               { reset (0.0); }
    void reset (double newValue) noexcept;

    double processSample (int channel, double inputValue) noexcept;

    // processSample on every sample of one channel, in place.
    void process (double* samples, int numSamples, int channel) noexcept;

    // process on two channels, side by side.
    void processPair (double* first, double* second, int numSamples, int firstChannel) noexcept;

    int getNumChannels() const noexcept                 { return (int) s1.size(); }

private:
    void update() noexcept;

    double g = 0.0, h = 0.0, R2 = 0.0;
    std::vector<double> s1 { 0.0, 0.0 }, s2 { 0.0, 0.0 };

    double sampleRate = 44100.0;
    Type filterType = Type::lowpass;
    double cutoffFrequency = 1000.0, resonance = 1.0 / std::sqrt (2.0);
};
