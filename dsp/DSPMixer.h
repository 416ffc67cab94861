#pragma once

#include <juce_dsp/juce_dsp.h>

// Dry/wet mixer: the owner puts the wet signal into wetBuffer, hands the dry
// signal to processBlock and gets the mix back in the same buffer; or hands
// both to mixInto, which reads the wet signal where it is.
//
// The mix is the framework's dry/wet mixer without wet latency, computed in
// one pass: wet x wet volume + dry x dry volume, with the framework's mixing
// rules and its 50 ms linear glide of both volumes. The samples are those of
// juce::dsp::DryWetMixer to the bit.
class DSPMixer
{
public:
    DSPMixer();

    // Sizes wetBuffer and resets the volumes; allocates.
    void prepareToPlay (double sampleRate, int blockSize, int numChannels);

    // Copies the wet signal into wetBuffer without reshaping it (no allocation);
    // what does not fit is dropped.
    void copyWet (const juce::AudioBuffer<double>& wet) noexcept;

    // Mixes exactly buffer's channels and samples (up to the prepared size)
    // with the start of wetBuffer; buffer keeps its shape. MIDI is not used.
    void processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi) noexcept;

    // The same mix with the wet signal read from wet instead of wetBuffer:
    // dry's channels and samples (up to the prepared size and wet's shape)
    // become the mix. wetBuffer is left as it is.
    void mixInto (juce::AudioBuffer<double>& dry, const juce::AudioBuffer<double>& wet) noexcept;

    // The two volumes and the rule that sets them, as the framework's mixer
    // keeps them: the owner sets the proportion and the rule here.
    class Volumes
    {
    public:
        Volumes();

        void prepare (double sampleRate);
        void reset();
        void setMixingRule (juce::dsp::DryWetMixingRule newRule);
        void setWetMixProportion (double newWetMixProportion);

        // While neither volume glides, dry and wet are constants.
        bool isSmoothing() const noexcept { return dryVolume.isSmoothing() || wetVolume.isSmoothing(); }

        juce::SmoothedValue<double, juce::ValueSmoothingTypes::Linear> dryVolume, wetVolume;

    private:
        void update();

        double mix = 1.0;
        juce::dsp::DryWetMixingRule rule = juce::dsp::DryWetMixingRule::linear;
        double sampleRate = 44100.0;
    };

    juce::AudioBuffer<double> wetBuffer { 2, 4096 };
    Volumes mixer;

private:
    void mix (double* const* dry, const double* const* wet, int numChannels, int numSamples) noexcept;

    int preparedChannels = 2;
    int preparedBlockSize = 4096;

    JUCE_DECLARE_NON_COPYABLE (DSPMixer)
};
