#pragma once

#include <juce_dsp/juce_dsp.h>

// Dry/wet mixer: the owner puts the wet signal into wetBuffer, hands the dry
// signal to processBlock and gets the mix back in the same buffer.
class DSPMixer
{
public:
    DSPMixer();

    // Sizes wetBuffer and the mixer; allocates.
    void prepareToPlay (double sampleRate, int blockSize, int numChannels);

    // Copies the wet signal into wetBuffer without reshaping it (no allocation);
    // what does not fit is dropped.
    void copyWet (const juce::AudioBuffer<double>& wet) noexcept;

    // Mixes exactly buffer's channels and samples (up to the prepared size)
    // with the start of wetBuffer; buffer keeps its shape. MIDI is not used.
    void processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi) noexcept;

    juce::AudioBuffer<double> wetBuffer { 2, 4096 };
    juce::dsp::DryWetMixer<double> mixer;

private:
    juce::dsp::ProcessSpec mixerSpec { 44100.0, 4096, 2 };

    JUCE_DECLARE_NON_COPYABLE (DSPMixer)
};
