#include "dsp/MIIR.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
    using Coefficients6 = std::array<double, 6>; // b0, b1, b2, a0, a1, a2

    // Written so that NaN falls to the lower bound.
    double limit (double value, double lowest, double highest)
    {
        return value > lowest ? std::min (value, highest) : lowest;
    }

    Coefficients6 lowPassCoefficients (double f, double q, double fs)
    {
        const auto n = 1.0 / std::tan (juce::MathConstants<double>::pi * f / fs);
        const auto c = 1.0 / (1.0 + n / q + n * n);
        return { c, 2.0 * c, c, 1.0, 2.0 * c * (1.0 - n * n), c * (1.0 - n / q + n * n) };
    }

    Coefficients6 highPassCoefficients (double f, double q, double fs)
    {
        const auto n = std::tan (juce::MathConstants<double>::pi * f / fs);
        const auto c = 1.0 / (1.0 + n / q + n * n);
        return { c, -2.0 * c, c, 1.0, 2.0 * c * (n * n - 1.0), c * (1.0 - n / q + n * n) };
    }

    // Unity gain at the centre frequency.
    Coefficients6 bandPassCoefficients (double f, double q, double fs)
    {
        const auto n = 1.0 / std::tan (juce::MathConstants<double>::pi * f / fs);
        const auto c = 1.0 / (1.0 + n / q + n * n);
        return { c * n / q, 0.0, -c * n / q, 1.0, 2.0 * c * (1.0 - n * n), c * (1.0 - n / q + n * n) };
    }

    struct GainTerms
    {
        double A, cosW, sinW;
    };

    // A gain of 0 or below acts as 1e-15, so the shelves and the peak never
    // divide by zero; they never go below 2 Hz.
    GainTerms gainTerms (double f, double gain, double fs)
    {
        const auto A = std::sqrt (std::max (gain, 1.0e-15));
        const auto w = juce::MathConstants<double>::twoPi * f / fs;
        return { A, std::cos (w), std::sin (w) };
    }

    struct ShelfTerms
    {
        double A, cosW, beta, P, M;
    };

    ShelfTerms shelfTerms (double f, double q, double gain, double fs)
    {
        const auto t = gainTerms (f, gain, fs);
        return { t.A, t.cosW, t.sinW * std::sqrt (t.A) / q, t.A + 1.0, t.A - 1.0 };
    }

    Coefficients6 lowShelfCoefficients (double f, double q, double gain, double fs)
    {
        const auto [A, cosW, beta, P, M] = shelfTerms (f, q, gain, fs);
        return { A * (P - M * cosW + beta),
                 2.0 * A * (M - P * cosW),
                 A * (P - M * cosW - beta),
                 P + M * cosW + beta,
                 -2.0 * (M + P * cosW),
                 P + M * cosW - beta };
    }

    Coefficients6 highShelfCoefficients (double f, double q, double gain, double fs)
    {
        const auto [A, cosW, beta, P, M] = shelfTerms (f, q, gain, fs);
        return { A * (P + M * cosW + beta),
                 -2.0 * A * (M + P * cosW),
                 A * (P + M * cosW - beta),
                 P - M * cosW + beta,
                 2.0 * (M - P * cosW),
                 P - M * cosW - beta };
    }

    Coefficients6 peakCoefficients (double f, double q, double gain, double fs)
    {
        const auto t = gainTerms (f, gain, fs);
        const auto alpha = t.sinW / (2.0 * q);
        return { 1.0 + alpha * t.A, -2.0 * t.cosW, 1.0 - alpha * t.A,
                 1.0 + alpha / t.A, -2.0 * t.cosW, 1.0 - alpha / t.A };
    }

    // Kept in second-order form with zero b2 and a2: the response is that of
    // the first-order filter, and the channel filters keep their order, so a
    // change of type neither reallocates nor resets their states.
    Coefficients6 firstOrderHighPassCoefficients (double f, double fs)
    {
        const auto n = std::tan (juce::MathConstants<double>::pi * f / fs);
        return { 1.0, -1.0, 0.0, n + 1.0, n - 1.0, 0.0 };
    }
}

MIIR::MIIR (int filterType)
    : coefficients (new juce::dsp::IIR::Coefficients<double>()),
      type (filterType)
{
}

MIIR::~MIIR()
{
    coefficients = nullptr;
}

void MIIR::prepare (juce::dsp::ProcessSpec newSpec)
{
    spec = newSpec;
    states.assign ((size_t) spec.numChannels, { 0.0, 0.0 });
    updateCoefficients (spec.sampleRate);
}

void MIIR::reset() noexcept
{
    for (auto& state : states)
        state = {};
}

void MIIR::updateCoefficients (double sampleRate)
{
    if (! (sampleRate > 0.0))
        return;

    const auto fs = sampleRate;
    const auto highest = maxFrequencyRatio * fs;
    const auto q = limit ((double) Q, minQ, std::numeric_limits<double>::max());
    const auto gain = (double) gainFactor;

    Coefficients6 values;

    switch (type)
    {
        case lowPass:            values = lowPassCoefficients (limit (frequency, minFrequency, highest), q, fs); break;
        case highPass:           values = highPassCoefficients (limit (frequency, minFrequency, highest), q, fs); break;
        case bandPass:           values = bandPassCoefficients (limit (frequency, minFrequency, highest), q, fs); break;
        case lowShelf:           values = lowShelfCoefficients (limit (frequency, minShelfFrequency, highest), q, gain, fs); break;
        case highShelf:          values = highShelfCoefficients (limit (frequency, minShelfFrequency, highest), q, gain, fs); break;
        case firstOrderHighPass: values = firstOrderHighPassCoefficients (limit (frequency, minFrequency, highest), fs); break;
        case peak:               values = peakCoefficients (limit (frequency, minShelfFrequency, highest), q, gain, fs); break;
        default:                 return;
    }

    // Normalises by a0 into the storage the channel filters already read
    // (a0 of 0 gives all zeros); its capacity was reserved at construction.
    *coefficients = values;
}

namespace
{
    // One sample of the framework's second-order filter, step for step.
    struct Biquad
    {
        double b0, b1, b2, a1, a2;
        bool bypassed;

        double process (double input, double& lv1, double& lv2) const noexcept
        {
            const auto output = (input * b0) + lv1;
            lv1 = (input * b1) - (output * a1) + lv2;
            lv2 = (input * b2) - (output * a2);
            return bypassed ? input : output;
        }
    };

    // A filter's channel: its samples, its state and its filter.
    struct Chain
    {
        double* samples;
        std::array<double, 2>* state;
        const Biquad* biquad;
    };

    // Runs independent chains in one loop, so that their sample-to-sample
    // dependencies overlap; each chain's own arithmetic is unchanged.
    template <size_t numChains>
    void runChains (const std::array<Chain, numChains>& chains, int numSamples) noexcept
    {
        std::array<double, numChains> lv1, lv2;

        for (size_t c = 0; c < numChains; ++c)
        {
            lv1[c] = (*chains[c].state)[0];
            lv2[c] = (*chains[c].state)[1];
        }

        for (int i = 0; i < numSamples; ++i)
            for (size_t c = 0; c < numChains; ++c)
                chains[c].samples[i] = chains[c].biquad->process (chains[c].samples[i], lv1[c], lv2[c]);

        // The framework flushes tiny states to zero after every block.
        for (size_t c = 0; c < numChains; ++c)
        {
            juce::dsp::util::snapToZero (lv1[c]);
            juce::dsp::util::snapToZero (lv2[c]);
            *chains[c].state = { lv1[c], lv2[c] };
        }
    }
}

namespace
{
    Biquad biquadOf (const MIIR& filter) noexcept
    {
        // updateCoefficients always gives second-order coefficients.
        jassert (filter.coefficients->getFilterOrder() == 2);
        const auto* c = filter.coefficients->getRawCoefficients();
        return { c[0], c[1], c[2], c[3], c[4], filter.bypass };
    }
}

void MIIR::process (juce::AudioBuffer<double>& buffer) noexcept
{
    const auto numChannels = juce::jmin (buffer.getNumChannels(), (int) states.size());
    const auto n = buffer.getNumSamples();
    const auto biquad = biquadOf (*this);
    const auto chain = [&] (int channel) { return Chain { buffer.getWritePointer (channel), &states[(size_t) channel], &biquad }; };

    int channel = 0;

    for (; channel + 1 < numChannels; channel += 2)
        runChains<2> ({ chain (channel), chain (channel + 1) }, n);

    if (channel < numChannels)
        runChains<1> ({ chain (channel) }, n);
}

void MIIR::processPair (MIIR& first, juce::AudioBuffer<double>& firstBuffer,
                        MIIR& second, juce::AudioBuffer<double>& secondBuffer) noexcept
{
    const auto n = firstBuffer.getNumSamples();

    if (juce::jmin (firstBuffer.getNumChannels(), (int) first.states.size()) != 2
        || juce::jmin (secondBuffer.getNumChannels(), (int) second.states.size()) != 2
        || secondBuffer.getNumSamples() != n || &first == &second)
    {
        first.process (firstBuffer);
        second.process (secondBuffer);
        return;
    }

    const auto a = biquadOf (first), b = biquadOf (second);
    runChains<4> ({ Chain { firstBuffer.getWritePointer (0), &first.states[0], &a },
                    Chain { firstBuffer.getWritePointer (1), &first.states[1], &a },
                    Chain { secondBuffer.getWritePointer (0), &second.states[0], &b },
                    Chain { secondBuffer.getWritePointer (1), &second.states[1], &b } }, n);
}
