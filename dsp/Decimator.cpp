#include "dsp/Decimator.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>

template <typename SampleType>
void Decimator<SampleType>::initialize (double newSampleRate, double cutoff, unsigned newFactor, unsigned order)
{
    // A factor of 0 has no meaning; treat it as no decimation at all.
    factor = std::max (newFactor, 1u);
    sampleRate = newSampleRate;
    oversampledRate = (double) factor * newSampleRate;

    const std::size_t N = order + (order % 2u);
    const std::size_t K = N + 1;
    const std::size_t padding = factor - (K % factor);

    numTaps = padding + K;
    centreIndex = padding + N / 2;
    taps.assign (numTaps, SampleType (0));

    const auto w = juce::MathConstants<double>::twoPi * ((0.5 * newSampleRate + cutoff) * 0.5) / oversampledRate;

    // Exact Blackman window; at N = 0 the single tap is the centre.
    constexpr double w0 = 7938.0 / 18608.0, w1 = 9240.0 / 18608.0, w2 = 1430.0 / 18608.0;
    const auto windowStep = N > 0 ? juce::MathConstants<double>::twoPi / (double) N : 0.0;

    double sum = 0.0;

    for (std::size_t j = 0; j <= N; ++j)
    {
        const auto u = (double) j - (double) (N / 2);
        double tap = w;

        if (u != 0.0)
        {
            const auto window = w0 - w1 * std::cos (windowStep * (double) j) + w2 * std::cos (2.0 * windowStep * (double) j);
            tap = std::sin (w * u) / u * window;
        }

        taps[padding + j] = (SampleType) tap;
        sum += (double) taps[padding + j];
    }

    // The scale is kept in single precision; the taps stay in full precision.
    const auto scale = (double) (float) (1.0 / sum);

    for (auto& tap : taps)
        tap = (SampleType) ((double) tap * scale);

    history.assign (numTaps, SampleType (0));
    writeIndex = 0;
}

template <typename SampleType>
void Decimator<SampleType>::reset() noexcept
{
    std::fill (history.begin(), history.end(), SampleType (0));
    writeIndex = 0;
}

template <typename SampleType>
void Decimator<SampleType>::decimate (const SampleType* input, SampleType* output, std::size_t count) noexcept
{
    if (numTaps == 0)
        return;

    const auto* tap = taps.data();
    auto* ring = history.data();

    for (std::size_t j = 0; j < count; ++j)
    {
        // numTaps is a multiple of factor, so a group never wraps.
        for (unsigned r = 0; r < factor; ++r)
            ring[writeIndex + r] = *input++;

        writeIndex += factor;

        if (writeIndex == numTaps)
            writeIndex = 0;

        // taps[0] meets the oldest sample, which sits at writeIndex.
        const auto firstRun = numTaps - writeIndex;
        SampleType acc (0);

        for (std::size_t k = 0; k < firstRun; ++k)
            acc += tap[k] * ring[writeIndex + k];

        for (std::size_t k = firstRun; k < numTaps; ++k)
            acc += tap[k] * ring[k - firstRun];

        output[j] = acc;
    }
}

template class Decimator<float>;
template class Decimator<double>;
