#include "dsp/DSPMixer.h"

DSPMixer::DSPMixer()
{
    wetBuffer.clear();
    mixer.prepare (mixerSpec);
    mixer.reset();
}

void DSPMixer::prepareToPlay (double sampleRate, int blockSize, int numChannels)
{
    wetBuffer.setSize (numChannels, blockSize);
    wetBuffer.clear();

    mixerSpec = { sampleRate, (juce::uint32) blockSize, (juce::uint32) numChannels };
    mixer.prepare (mixerSpec);
    mixer.reset();
}

void DSPMixer::copyWet (const juce::AudioBuffer<double>& wet) noexcept
{
    const auto numChannels = juce::jmin (wet.getNumChannels(), wetBuffer.getNumChannels());
    const auto numSamples = juce::jmin (wet.getNumSamples(), wetBuffer.getNumSamples());

    for (int ch = 0; ch < numChannels; ++ch)
        wetBuffer.copyFrom (ch, 0, wet, ch, 0, numSamples);
}

void DSPMixer::processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer&) noexcept
{
    jassert (buffer.getNumChannels() <= wetBuffer.getNumChannels());
    jassert (buffer.getNumSamples() <= wetBuffer.getNumSamples());

    // The mixer's dry store holds the prepared shape; never ask it for more.
    const auto numChannels = (size_t) juce::jmin (buffer.getNumChannels(), wetBuffer.getNumChannels(),
                                                  (int) mixerSpec.numChannels);
    const auto numSamples = (size_t) juce::jmin (buffer.getNumSamples(), wetBuffer.getNumSamples(),
                                                 (int) mixerSpec.maximumBlockSize);

    if (numChannels == 0 || numSamples == 0)
        return;

    auto dry = juce::dsp::AudioBlock<double> (buffer).getSubsetChannelBlock (0, numChannels)
                                                      .getSubBlock (0, numSamples);
    auto wet = juce::dsp::AudioBlock<double> (wetBuffer).getSubsetChannelBlock (0, numChannels)
                                                         .getSubBlock (0, numSamples);

    mixer.pushDrySamples (dry);
    mixer.mixWetSamples (wet);
    dry.copyFrom (wet);
}
