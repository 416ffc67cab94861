#include "dsp/Decimator.h"

#include "dsp/WideVectors.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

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

    lead = numTaps / factor - 1;
    phases.assign (factor, std::vector<SampleType> (lead + outputsPerPiece, SampleType (0)));
    sources.assign (numTaps, nullptr);
}

template <typename SampleType>
void Decimator<SampleType>::reset() noexcept
{
    for (auto& phase : phases)
        std::fill (phase.begin(), phase.end(), SampleType (0));
}

namespace
{
    // sums[j] += taps[k] x sources[k][j] for k = 0, 1, 2 ... in that order,
    // for every j; four taps per pass over the outputs, still added one
    // after another.
    template <typename SampleType>
    VOREX_WIDE_VECTORS
    void accumulateTaps (const SampleType* taps, const SampleType* const* sources, std::size_t numTaps,
                         SampleType* sums, std::size_t count) noexcept
    {
        std::size_t k = 0;

        for (; k + 4 <= numTaps; k += 4)
        {
            const auto* s0 = sources[k];
            const auto* s1 = sources[k + 1];
            const auto* s2 = sources[k + 2];
            const auto* s3 = sources[k + 3];
            const auto t0 = taps[k], t1 = taps[k + 1], t2 = taps[k + 2], t3 = taps[k + 3];

            for (std::size_t j = 0; j < count; ++j)
            {
                auto sum = sums[j];
                sum += t0 * s0[j];
                sum += t1 * s1[j];
                sum += t2 * s2[j];
                sum += t3 * s3[j];
                sums[j] = sum;
            }
        }

        for (; k < numTaps; ++k)
        {
            const auto* s = sources[k];
            const auto t = taps[k];

            for (std::size_t j = 0; j < count; ++j)
                sums[j] += t * s[j];
        }
    }

    // Four doubles read from anywhere.
    typedef double DoubleLanes __attribute__ ((vector_size (32), aligned (8), may_alias));
    #define loadLanes(p) (*reinterpret_cast<const DoubleLanes*> (p))

    // The same sums for a factor of 2, where tap 2m meets even[j + m] and
    // tap 2m + 1 odd[j + m]: sixteen outputs at a time stay in registers,
    // four to a vector, while every tap passes in order.
    VOREX_WIDE_VECTORS
    void convolveTwoPhases (const double* taps, const double* even, const double* odd, std::size_t numTaps,
                            double* sums, std::size_t count) noexcept
    {
        constexpr std::size_t lanes = 4, block = 8 * lanes;
        std::size_t j = 0;

        for (; j + block <= count; j += block)
        {
            DoubleLanes a[8] {};
            const auto* e = even + j;
            const auto* o = odd + j;

            for (std::size_t k = 0; k < numTaps; k += 2, ++e, ++o)
            {
                const auto te = taps[k], to = taps[k + 1];
                for (std::size_t v = 0; v < 8; ++v)
                    a[v] += te * loadLanes (e + v * lanes);
                for (std::size_t v = 0; v < 8; ++v)
                    a[v] += to * loadLanes (o + v * lanes);
            }

            std::memcpy (sums + j, a, sizeof (a));
        }

        for (; j < count; ++j)
        {
            auto sum = 0.0;
            for (std::size_t k = 0; k < numTaps; k += 2)
            {
                sum += taps[k] * even[j + k / 2];
                sum += taps[k + 1] * odd[j + k / 2];
            }
            sums[j] = sum;
        }
    }

    // Splits pairs of inputs into their first and second samples.
    VOREX_WIDE_VECTORS
    void splitPairs (const double* input, double* first, double* second, std::size_t count) noexcept
    {
        for (std::size_t j = 0; j < count; ++j)
        {
            first[j] = input[2 * j];
            second[j] = input[2 * j + 1];
        }
    }
}

template <typename SampleType>
void Decimator<SampleType>::decimate (const SampleType* input, SampleType* output, std::size_t count) noexcept
{
    if (numTaps == 0)
        return;

    for (std::size_t done = 0; done < count; done += outputsPerPiece)
    {
        const auto n = std::min (outputsPerPiece, count - done);
        decimatePiece (input + done * factor, output + done, n);
    }
}

template <typename SampleType>
void Decimator<SampleType>::decimatePiece (const SampleType* input, SampleType* output, std::size_t count) noexcept
{
    if constexpr (std::is_same_v<SampleType, double>)
    {
        if (factor == 2)
        {
            splitPairs (input, phases[0].data() + lead, phases[1].data() + lead, count);
            convolveTwoPhases (taps.data(), phases[0].data(), phases[1].data(), numTaps, output, count);
            keepLead (count);
            return;
        }
    }

    for (std::size_t r = 0; r < factor; ++r)
    {
        auto* phase = phases[r].data() + lead;
        for (std::size_t j = 0; j < count; ++j)
            phase[j] = input[j * factor + r];
    }

    // Tap k meets, for output j, the input k places after output j's oldest:
    // phase k mod factor, k / factor entries on.
    for (std::size_t k = 0; k < numTaps; ++k)
        sources[k] = phases[k % factor].data() + k / factor;

    std::fill (output, output + count, SampleType (0));
    accumulateTaps (taps.data(), sources.data(), numTaps, output, count);
    keepLead (count);
}

template <typename SampleType>
void Decimator<SampleType>::keepLead (std::size_t count) noexcept
{
    // The last lead inputs of each phase lead the next piece.
    for (auto& phase : phases)
        std::copy (phase.begin() + (std::ptrdiff_t) count, phase.begin() + (std::ptrdiff_t) (count + lead), phase.begin());
}

template class Decimator<float>;
template class Decimator<double>;
