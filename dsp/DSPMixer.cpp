/*
 * Volumes turns a wet proportion and a mixing rule into dry and wet gain targets with a 0.05 s
 * linear glide, and DSPMixer applies them. processBlock mixes wetBuffer into the given buffer
 * through mixInto, which clamps the shape to what prepareToPlay set before mix runs. mix takes a
 * constant-gain pass per channel when neither volume glides, and otherwise a per-sample pass in
 * which each gain steps once for all channels.
 */
#include "dsp/DSPMixer.h"
#include "dsp/WideVectors.h"

namespace
{
    // dry = wet x wetGain + dry x dryGain: the two products rounded apart,
    // then added, as the framework's multiply-then-add passes do.
    VOREX_WIDE_VECTORS
    void mixConstant (double* dry, const double* wet, double dryGain, double wetGain, int n) noexcept
    {
        for (int i = 0; i < n; ++i)
            dry[i] = wet[i] * wetGain + dry[i] * dryGain;
    }
}

//==============================================================================
DSPMixer::Volumes::Volumes()
{
    // update sets the targets from the defaults (linear rule, mix 1.0, so dry 0 and wet 1) before
    // reset makes the current values jump to them, so a new mixer starts with no glide.
    update();
    reset();
}

void DSPMixer::Volumes::prepare (double newSampleRate)
{
    jassert (newSampleRate > 0.0);
    // As in the constructor, update comes before reset: the new rate sets the ramp length and the
    // volumes land on their targets at once, ending any glide.
    sampleRate = newSampleRate;
    update();
    reset();
}

void DSPMixer::Volumes::reset()
{
    dryVolume.reset (sampleRate, 0.05);
    wetVolume.reset (sampleRate, 0.05);
}

void DSPMixer::Volumes::setMixingRule (juce::dsp::DryWetMixingRule newRule)
{
    rule = newRule;
    update();
}

void DSPMixer::Volumes::setWetMixProportion (double newWetMixProportion)
{
    jassert (juce::isPositiveAndNotGreaterThan (newWetMixProportion, 1.0));
    // jlimit keeps mix in [0, 1] where the assertion is compiled out, so 1.2 mixes fully wet;
    // update then starts a glide to the new gains.
    mix = juce::jlimit (0.0, 1.0, newWetMixProportion);
    update();
}

void DSPMixer::Volumes::update()
{
    using Rule = juce::dsp::DryWetMixingRule;
    constexpr auto halfPi = 0.5 * juce::MathConstants<double>::pi;
    double dry, wet;

    switch (rule)
    {
        // Each side reaches 1 at the centre and stays there: mix 0.25 gives dry 2 x min(0.5, 0.75)
        // = 1 and wet 2 x min(0.5, 0.25) = 0.5.
        case Rule::balanced:
            dry = 2.0 * juce::jmin (0.5, 1.0 - mix);
            wet = 2.0 * juce::jmin (0.5, mix);
            break;

        case Rule::linear:
            dry = 1.0 - mix;
            wet = mix;
            break;

        case Rule::sin3dB:
            dry = std::sin (halfPi * (1.0 - mix));
            wet = std::sin (halfPi * mix);
            break;

        case Rule::sin4p5dB:
            dry = std::pow (std::sin (halfPi * (1.0 - mix)), 1.5);
            wet = std::pow (std::sin (halfPi * mix), 1.5);
            break;

        case Rule::sin6dB:
            dry = std::pow (std::sin (halfPi * (1.0 - mix)), 2.0);
            wet = std::pow (std::sin (halfPi * mix), 2.0);
            break;

        case Rule::squareRoot3dB:
            dry = std::sqrt (1.0 - mix);
            wet = std::sqrt (mix);
            break;

        case Rule::squareRoot4p5dB:
            dry = std::pow (std::sqrt (1.0 - mix), 1.5);
            wet = std::pow (std::sqrt (mix), 1.5);
            break;

        default:
            dry = juce::jmin (0.5, 1.0 - mix);
            wet = juce::jmin (0.5, mix);
            break;
    }

    dryVolume.setTargetValue (dry);
    wetVolume.setTargetValue (wet);
}

//==============================================================================
DSPMixer::DSPMixer()
{
    wetBuffer.clear();
}

void DSPMixer::prepareToPlay (double sampleRate, int blockSize, int numChannels)
{
    // Allocates; the clear keeps samples left from an earlier shape out of the first mix.
    wetBuffer.setSize (numChannels, blockSize);
    wetBuffer.clear();

    // These cap mixInto, so a buffer larger than the prepared shape is mixed only in its prepared
    // part.
    preparedChannels = numChannels;
    preparedBlockSize = blockSize;
    mixer.prepare (sampleRate);
}

void DSPMixer::copyWet (const juce::AudioBuffer<double>& wet) noexcept
{
    // Samples of wetBuffer past numSamples keep their earlier contents, and processBlock mixes
    // them if its buffer is longer than wet was.
    const auto numChannels = juce::jmin (wet.getNumChannels(), wetBuffer.getNumChannels());
    const auto numSamples = juce::jmin (wet.getNumSamples(), wetBuffer.getNumSamples());

    for (int ch = 0; ch < numChannels; ++ch)
        wetBuffer.copyFrom (ch, 0, wet, ch, 0, numSamples);
}

void DSPMixer::processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer&) noexcept
{
    jassert (buffer.getNumChannels() <= wetBuffer.getNumChannels());
    jassert (buffer.getNumSamples() <= wetBuffer.getNumSamples());
    mixInto (buffer, wetBuffer);
}

void DSPMixer::mixInto (juce::AudioBuffer<double>& dry, const juce::AudioBuffer<double>& wet) noexcept
{
    // The volumes were prepared for this shape; never mix more.
    const auto numChannels = juce::jmin (dry.getNumChannels(), wet.getNumChannels(), preparedChannels);
    const auto numSamples = juce::jmin (dry.getNumSamples(), wet.getNumSamples(), preparedBlockSize);

    // Returning before mix keeps an empty block from advancing the glide.
    if (numChannels <= 0 || numSamples <= 0)
        return;

    mix (dry.getArrayOfWritePointers(), wet.getArrayOfReadPointers(), numChannels, numSamples);
}

void DSPMixer::mix (double* const* dry, const double* const* wet, int numChannels, int numSamples) noexcept
{
    // With no glide the targets are the current gains, so every channel can take the constant
    // pass.
    if (! mixer.isSmoothing())
    {
        const auto dryGain = mixer.dryVolume.getTargetValue();
        const auto wetGain = mixer.wetVolume.getTargetValue();

        for (int ch = 0; ch < numChannels; ++ch)
            mixConstant (dry[ch], wet[ch], dryGain, wetGain, numSamples);
        return;
    }

    // Gliding: each sample takes the volumes' next values, every channel alike.
    // A volume that has arrived stays at its target.
    for (int i = 0; i < numSamples; ++i)
    {
        // Each gain steps once per sample and is shared by all channels, so a 2205-step glide ends
        // after 2205 samples whatever the channel count.
        const auto wetGain = mixer.wetVolume.getNextValue();
        const auto dryGain = mixer.dryVolume.getNextValue();

        for (int ch = 0; ch < numChannels; ++ch)
            dry[ch][i] = wet[ch][i] * wetGain + dry[ch][i] * dryGain;
    }
}
