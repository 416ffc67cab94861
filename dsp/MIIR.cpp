#include "dsp/MIIR.h"
#include "dsp/WideVectors.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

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

namespace
{
    // Four lanes of doubles: two stereo filters side by side (filter, then channel).
    using Lanes = double __attribute__ ((vector_size (32)));
    using LaneMask = long long __attribute__ ((vector_size (32)));

    struct FourChannels
    {
        Lanes b0, b1, b2, a1, a2;
        LaneMask bypassed;
        Lanes lv1, lv2;
    };

    using State = std::array<double, 2>;

    void loadFourChannels (FourChannels& f, const MIIR& first, const State* sa, const MIIR& second, const State* sb) noexcept
    {
        const auto a = biquadOf (first), b = biquadOf (second);
        const long long fa = a.bypassed ? -1 : 0, fb = b.bypassed ? -1 : 0;
        f.b0 = Lanes { a.b0, a.b0, b.b0, b.b0 };
        f.b1 = Lanes { a.b1, a.b1, b.b1, b.b1 };
        f.b2 = Lanes { a.b2, a.b2, b.b2, b.b2 };
        f.a1 = Lanes { a.a1, a.a1, b.a1, b.a1 };
        f.a2 = Lanes { a.a2, a.a2, b.a2, b.a2 };
        f.bypassed = LaneMask { fa, fa, fb, fb };
        f.lv1 = Lanes { sa[0][0], sa[1][0], sb[0][0], sb[1][0] };
        f.lv2 = Lanes { sa[0][1], sa[1][1], sb[0][1], sb[1][1] };
    }

    void storeStates (const FourChannels& f, State* first, State* second) noexcept
    {
        State* states[] = { first, first + 1, second, second + 1 };

        for (int lane = 0; lane < 4; ++lane)
            *states[lane] = { f.lv1[lane], f.lv2[lane] };
    }

    // Biquad::process in every lane: the same operations in the same order,
    // so each lane's samples are those of its own scalar loop.
    __attribute__ ((always_inline)) inline void processLanes (FourChannels& f, const Lanes& input, Lanes& result) noexcept
    {
        const Lanes output = (input * f.b0) + f.lv1;
        f.lv1 = (input * f.b1) - (output * f.a1) + f.lv2;
        f.lv2 = (input * f.b2) - (output * f.a2);
        result = f.bypassed ? input : output;
    }

    inline void loadLanes (const double* x, Lanes& v) noexcept
    {
        std::memcpy (&v, x, sizeof (v));
    }

    inline void storeLanes (double* x, const Lanes& v) noexcept
    {
        std::memcpy (x, &v, sizeof (v));
    }

    // Four samples of a stereo pair as the lanes of each sample: {l, r, l, r}.
    inline void spreadPair (const Lanes& left, const Lanes& right, Lanes (&samples)[4]) noexcept
    {
        samples[0] = __builtin_shuffle (left, right, LaneMask { 0, 4, 0, 4 });
        samples[1] = __builtin_shuffle (left, right, LaneMask { 1, 5, 1, 5 });
        samples[2] = __builtin_shuffle (left, right, LaneMask { 2, 6, 2, 6 });
        samples[3] = __builtin_shuffle (left, right, LaneMask { 3, 7, 3, 7 });
    }

    // The lanes of four samples back to four channels of four samples each.
    inline void storeTransposed (const Lanes (&y)[4], double* const* out, int i) noexcept
    {
        const auto t0 = __builtin_shuffle (y[0], y[1], LaneMask { 0, 4, 2, 6 });
        const auto t1 = __builtin_shuffle (y[0], y[1], LaneMask { 1, 5, 3, 7 });
        const auto t2 = __builtin_shuffle (y[2], y[3], LaneMask { 0, 4, 2, 6 });
        const auto t3 = __builtin_shuffle (y[2], y[3], LaneMask { 1, 5, 3, 7 });
        storeLanes (out[0] + i, __builtin_shuffle (t0, t2, LaneMask { 0, 1, 4, 5 }));
        storeLanes (out[1] + i, __builtin_shuffle (t1, t3, LaneMask { 0, 1, 4, 5 }));
        storeLanes (out[2] + i, __builtin_shuffle (t0, t2, LaneMask { 2, 3, 6, 7 }));
        storeLanes (out[3] + i, __builtin_shuffle (t1, t3, LaneMask { 2, 3, 6, 7 }));
    }

    // Eight channels: in[0..3] are the stereo inputs of the first pair of
    // filters, in[4..7] those of the second; out holds the eight outputs,
    // filter by filter. When each pair of filters reads one stereo signal
    // (the band filters of the wet signal and of the key), four samples are
    // read, filtered one after the other and written at a time, moved
    // between samples and lanes by shuffles. Either way each lane does the
    // same operations in the same order as its scalar loop.
    // The filters' coefficients and states are taken in and given back
    // here, so the lanes are set up once, where the loops use them.
    VOREX_WIDE_VECTORS
    void runEightChannels (const MIIR* const (&filters)[4], State* const (&states)[4], const double* const (&in)[8],
                           double* const (&out)[8], int numSamples) noexcept
    {
        FourChannels l, h;
        loadFourChannels (l, *filters[0], states[0], *filters[1], states[1]);
        loadFourChannels (h, *filters[2], states[2], *filters[3], states[3]);
        int i = 0;

        if (in[0] == in[2] && in[1] == in[3] && in[4] == in[6] && in[5] == in[7])
        {
            for (; i + 4 <= numSamples; i += 4)
            {
                Lanes left, right, keyLeft, keyRight, x[4], w[4], y[4], z[4];
                loadLanes (in[0] + i, left);
                loadLanes (in[1] + i, right);
                loadLanes (in[4] + i, keyLeft);
                loadLanes (in[5] + i, keyRight);
                spreadPair (left, right, x);
                spreadPair (keyLeft, keyRight, w);

                for (int j = 0; j < 4; ++j)
                {
                    processLanes (l, x[j], y[j]);
                    processLanes (h, w[j], z[j]);
                }

                storeTransposed (y, out, i);
                storeTransposed (z, out + 4, i);
            }
        }

        for (; i < numSamples; ++i)
        {
            const Lanes x { in[0][i], in[1][i], in[2][i], in[3][i] };
            const Lanes w { in[4][i], in[5][i], in[6][i], in[7][i] };
            Lanes y, z;
            processLanes (l, x, y);
            processLanes (h, w, z);
            out[0][i] = y[0]; out[1][i] = y[1]; out[2][i] = y[2]; out[3][i] = y[3];
            out[4][i] = z[0]; out[5][i] = z[1]; out[6][i] = z[2]; out[7][i] = z[3];
        }

        // The framework flushes tiny states to zero after every block; here
        // in every lane at once, without a branch (whether a state has
        // decayed below the bound is a coin toss a branch would keep
        // mispredicting).
        for (auto* f : { &l, &h })
        {
            constexpr auto bound = (double) 1.0e-8f;
            const Lanes lower { -bound, -bound, -bound, -bound }, upper { bound, bound, bound, bound };
            f->lv1 = ((f->lv1 < lower) | (f->lv1 > upper)) ? f->lv1 : Lanes {};
            f->lv2 = ((f->lv2 < lower) | (f->lv2 > upper)) ? f->lv2 : Lanes {};
        }

        storeStates (l, states[0], states[1]);
        storeStates (h, states[2], states[3]);
    }
}

namespace
{
    // Two stereo filters in series on one signal: lanes 0 and 1 run the
    // first filter on sample i while lanes 2 and 3 run the second on sample
    // i - 1, which the first gave a step before. So the two sample-to-sample
    // chains overlap, and each lane still sees its own filter's input in
    // order. The first and the last step have one filter idle; its lanes
    // are stepped on a stand-in and then given their states back.
    VOREX_WIDE_VECTORS
    void runInSeries (FourChannels& filters, double* left, double* right, int numSamples) noexcept
    {
        auto f = filters;
        const LaneMask firstLanes { -1, -1, 0, 0 };
        Lanes y;

        const auto keepStates = [&f] (const Lanes& lv1, const Lanes& lv2, const LaneMask& keep)
        {
            f.lv1 = keep ? lv1 : f.lv1;
            f.lv2 = keep ? lv2 : f.lv2;
        };

        {
            const auto lv1 = f.lv1, lv2 = f.lv2;
            processLanes (f, Lanes { left[0], right[0], 0.0, 0.0 }, y);
            keepStates (lv1, lv2, ~firstLanes);
        }

        for (int i = 1; i < numSamples; ++i)
        {
            const Lanes x { left[i], right[i], y[0], y[1] };
            processLanes (f, x, y);
            left[i - 1] = y[2];
            right[i - 1] = y[3];
        }

        {
            const auto lv1 = f.lv1, lv2 = f.lv2;
            processLanes (f, Lanes { 0.0, 0.0, y[0], y[1] }, y);
            keepStates (lv1, lv2, firstLanes);
            left[numSamples - 1] = y[2];
            right[numSamples - 1] = y[3];
        }

        // The framework flushes tiny states to zero after every block.
        constexpr auto bound = (double) 1.0e-8f;
        const Lanes lower { -bound, -bound, -bound, -bound }, upper { bound, bound, bound, bound };
        f.lv1 = ((f.lv1 < lower) | (f.lv1 > upper)) ? f.lv1 : Lanes {};
        f.lv2 = ((f.lv2 < lower) | (f.lv2 > upper)) ? f.lv2 : Lanes {};

        filters = f;
    }
}

void MIIR::processInSeries (MIIR& first, MIIR& second, juce::AudioBuffer<double>& buffer) noexcept
{
    const auto n = buffer.getNumSamples();

    if (juce::jmin (buffer.getNumChannels(), (int) first.states.size()) != 2
        || juce::jmin (buffer.getNumChannels(), (int) second.states.size()) != 2
        || &first == &second || n < 1 || buffer.hasBeenCleared())
    {
        first.process (buffer);
        second.process (buffer);
        return;
    }

    FourChannels filters;
    loadFourChannels (filters, first, first.states.data(), second, second.states.data());
    runInSeries (filters, buffer.getWritePointer (0), buffer.getWritePointer (1), n);
    storeStates (filters, first.states.data(), second.states.data());
}

void MIIR::processFourInto (MIIR* const (&filters)[4],
                            const juce::AudioBuffer<double>* const (&sources)[4],
                            juce::AudioBuffer<double>* const (&destinations)[4]) noexcept
{
    const auto n = sources[0]->getNumSamples();
    auto sideBySide = true;

    for (int k = 0; k < 4; ++k)
    {
        destinations[k]->setSize (sources[k]->getNumChannels(), sources[k]->getNumSamples(), false, false, true);
        sideBySide = sideBySide && sources[k]->getNumChannels() == 2 && sources[k]->getNumSamples() == n
                  && filters[k]->states.size() == 2 && ! sources[k]->hasBeenCleared();

        for (int j = 0; j < k; ++j)
            sideBySide = sideBySide && filters[j] != filters[k];
    }

    if (! sideBySide)
    {
        for (int k = 0; k < 4; ++k)
        {
            for (int ch = 0; ch < sources[k]->getNumChannels(); ++ch)
                destinations[k]->copyFrom (ch, 0, *sources[k], ch, 0, sources[k]->getNumSamples());
            filters[k]->process (*destinations[k]);
        }
        return;
    }

    const double* const in[8] = { sources[0]->getReadPointer (0), sources[0]->getReadPointer (1),
                                  sources[1]->getReadPointer (0), sources[1]->getReadPointer (1),
                                  sources[2]->getReadPointer (0), sources[2]->getReadPointer (1),
                                  sources[3]->getReadPointer (0), sources[3]->getReadPointer (1) };
    double* const out[8] = { destinations[0]->getWritePointer (0), destinations[0]->getWritePointer (1),
                             destinations[1]->getWritePointer (0), destinations[1]->getWritePointer (1),
                             destinations[2]->getWritePointer (0), destinations[2]->getWritePointer (1),
                             destinations[3]->getWritePointer (0), destinations[3]->getWritePointer (1) };

    const MIIR* const constFilters[4] = { filters[0], filters[1], filters[2], filters[3] };
    State* const states[4] = { filters[0]->states.data(), filters[1]->states.data(),
                               filters[2]->states.data(), filters[3]->states.data() };
    runEightChannels (constFilters, states, in, out, n);
}
