/*
 * Reproduces the framework's topology-preserving state-variable filter for one or many channels.
 * Each channel keeps two integrator states, s1 and s2; prepare sizes them, and update turns
 * cutoff, resonance and sample rate into the shared coefficients g, h and R2. Every processing
 * path goes through withStep, which fixes the output type before any samples run and hands the
 * matching Step to a loop. process and processPair copy the states into locals for the run and
 * write them back at the end.
 */
#include "dsp/StateVariableFilter.h"

namespace
{
    using Type = StateVariableFilter::Type;

    // The framework's sample step on a state held elsewhere, the output
    // chosen by the type.
    template <Type type>
    struct Step
    {
        // Shared coefficients copied from the filter; the state lives with the caller, so one Step
        // can serve any channel.
        double g, h, R2;

        // Advances both integrators by one sample in the framework's order. s1 and s2 are updated
        // in place, and all three outputs come from the same update.
        double operator() (double x, double& s1, double& s2) const noexcept
        {
            const auto yHP = h * (x - s1 * (g + R2) - s2);

            const auto yBP = yHP * g + s1;
            s1 = yHP * g + yBP;

            const auto yLP = yBP * g + s2;
            s2 = yBP * g + yLP;

            // The type is a template argument, so each instantiation keeps just one branch.
            if constexpr (type == Type::highpass)      return yHP;
            else if constexpr (type == Type::bandpass) return yBP;
            else                                       return yLP;
        }
    };

    // f (Step<type> { g, h, R2 }) with the filter's type fixed for the run.
    template <typename Function>
    void withStep (Type type, double g, double h, double R2, Function&& f) noexcept
    {
        // Branching once here keeps the type test out of the per-sample loop. Any type not listed
        // is treated as lowpass.
        switch (type)
        {
            case Type::highpass:  f (Step<Type::highpass> { g, h, R2 }); break;
            case Type::bandpass:  f (Step<Type::bandpass> { g, h, R2 }); break;
            case Type::lowpass:
            default:              f (Step<Type::lowpass> { g, h, R2 }); break;
        }
    }
}

void StateVariableFilter::setCutoffFrequency (double newFrequencyHz)
{
    cutoffFrequency = newFrequencyHz;
    // The coefficients are recomputed at once, so the next sample already uses the new cutoff.
    update();
}

void StateVariableFilter::setResonance (double newResonance)
{
    resonance = newResonance;
    update();
}

void StateVariableFilter::prepare (const juce::dsp::ProcessSpec& spec)
{
    // The rate is stored before update, because g depends on it.
    sampleRate = spec.sampleRate;
    s1.resize (spec.numChannels);
    s2.resize (spec.numChannels);
    // resize keeps the old values of channels that already existed, so reset zeroes every state.
    reset();
    update();
}

void StateVariableFilter::reset (double newValue) noexcept
{
    std::fill (s1.begin(), s1.end(), newValue);
    std::fill (s2.begin(), s2.end(), newValue);
}

double StateVariableFilter::processSample (int channel, double inputValue) noexcept
{
    auto y = 0.0;
    withStep (filterType, g, h, R2, [&] (auto step) { y = step (inputValue, s1[(size_t) channel], s2[(size_t) channel]); });
    return y;
}

void StateVariableFilter::process (double* samples, int numSamples, int channel) noexcept
{
    // The two states are held in locals for the run. A run of zero samples writes them back
    // unchanged.
    auto a = s1[(size_t) channel], b = s2[(size_t) channel];

    withStep (filterType, g, h, R2, [&] (auto step)
    {
        for (int i = 0; i < numSamples; ++i)
            samples[i] = step (samples[i], a, b);
    });

    s1[(size_t) channel] = a;
    s2[(size_t) channel] = b;
}

void StateVariableFilter::processPair (double* first, double* second, int numSamples, int firstChannel) noexcept
{
    // The channels firstChannel and firstChannel + 1 must both exist from prepare.
    const auto c0 = (size_t) firstChannel, c1 = c0 + 1;
    auto a0 = s1[c0], b0 = s2[c0], a1 = s1[c1], b1 = s2[c1];

    withStep (filterType, g, h, R2, [&] (auto step)
    {
        for (int i = 0; i < numSamples; ++i)
        {
            // The two channels have separate states, so interleaving them gives the same samples
            // as two calls to process.
            first[i] = step (first[i], a0, b0);
            second[i] = step (second[i], a1, b1);
        }
    });

    s1[c0] = a0; s2[c0] = b0;
    s1[c1] = a1; s2[c1] = b1;
}

void StateVariableFilter::update() noexcept
{
    // Example: a 1000 Hz cutoff at 44100 Hz gives g = tan (0.07124) ≈ 0.07136, the default
    // resonance of 0.7071 gives R2 ≈ 1.4142, and h = 1 / (1 + 0.1009 + 0.0051) ≈ 0.904.
    g  = std::tan (juce::MathConstants<double>::pi * cutoffFrequency / sampleRate);
    R2 = 1.0 / resonance;
    h  = 1.0 / (1.0 + R2 * g + g * g);
}
