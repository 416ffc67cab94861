#include "dsp/Decimator.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cmath>
#include <numeric>
#include <random>
#include <vector>

struct DesignCase
{
    unsigned factor, order;
    std::size_t numTaps, padding;
};

class DecimatorDesignTest : public ::testing::TestWithParam<DesignCase> {};

TEST_P (DecimatorDesignTest, PaddedSymmetricWindowedSincWithUnityDCGain)
{
    const auto& p = GetParam();
    Decimator<double> decimator;
    decimator.initialize (48000.0, 20640.0, p.factor, p.order);

    const auto& taps = decimator.getTaps();
    ASSERT_EQ (decimator.getNumTaps(), p.numTaps);
    ASSERT_EQ (taps.size(), p.numTaps);
    EXPECT_EQ (p.numTaps % p.factor, 0u);

    for (std::size_t i = 0; i < p.padding; ++i)
        EXPECT_EQ (taps[i], 0.0) << "padding tap " << i;

    // Symmetric about the centre, which is the largest tap.
    const auto centre = decimator.getCentreIndex();
    EXPECT_EQ (centre, p.padding + (p.numTaps - p.padding - 1) / 2);

    for (std::size_t k = 1; centre + k < p.numTaps; ++k)
    {
        EXPECT_NEAR (taps[centre - k], taps[centre + k], 1.0e-15) << "offset " << k;
        EXPECT_LT (std::abs (taps[centre + k]), taps[centre]);
    }

    // The scale is rounded to single precision, so the sum is 1 to that accuracy.
    EXPECT_NEAR (std::accumulate (taps.begin(), taps.end(), 0.0), 1.0, 1.0e-7);
    EXPECT_DOUBLE_EQ (decimator.getOversampledRate(), 48000.0 * p.factor);
}

INSTANTIATE_TEST_SUITE_P (
    Designs, DecimatorDesignTest,
    ::testing::Values (
        DesignCase { 2, 80, 82, 1 },   // the program's own setting: 81 taps plus one zero
        DesignCase { 2, 79, 82, 1 },   // an odd order rounds up to even
        DesignCase { 3, 8, 12, 3 },    // 9 taps already fill whole groups: a full group of padding
        DesignCase { 4, 10, 12, 1 },
        DesignCase { 2, 0, 2, 1 }));

TEST (DecimatorTest, CentreTapMatchesTheSincCutoff)
{
    // w = 2 pi ((0.5 fs + cutoff) / 2) / (R fs); the centre tap is w
    // before scaling, its neighbours sin(w) times the exact Blackman window.
    Decimator<double> decimator;
    decimator.initialize (48000.0, 20640.0, 2, 80);

    const auto w = juce::MathConstants<double>::twoPi * ((24000.0 + 20640.0) * 0.5) / 96000.0;
    const auto& taps = decimator.getTaps();

    // Scale-free: the tap next to the centre over the centre is sinc(w) x window.
    EXPECT_EQ (decimator.getCentreIndex(), 41u);
    EXPECT_NEAR (taps[40] / taps[41], std::sin (w) / w * (7938.0 - 9240.0 * std::cos (juce::MathConstants<double>::twoPi * 39.0 / 80.0)
                                                        + 1430.0 * std::cos (2.0 * juce::MathConstants<double>::twoPi * 39.0 / 80.0)) / 18608.0,
                 1.0e-12);
}

TEST (DecimatorTest, PassesTheBandAndStopsWhatWouldAlias)
{
    Decimator<double> decimator;
    decimator.initialize (48000.0, 20640.0, 2, 80);

    auto gainAt = [&] (double frequency)
    {
        double re = 0.0, im = 0.0;
        const auto& taps = decimator.getTaps();
        for (std::size_t k = 0; k < taps.size(); ++k)
        {
            const auto phase = juce::MathConstants<double>::twoPi * frequency * (double) k / 96000.0;
            re += taps[k] * std::cos (phase);
            im -= taps[k] * std::sin (phase);
        }
        return std::hypot (re, im);
    };

    EXPECT_NEAR (gainAt (1000.0), 1.0, 1.0e-3);
    EXPECT_NEAR (gainAt (10000.0), 1.0, 1.0e-3);
    EXPECT_LT (gainAt (30000.0), 1.0e-3);   // folds to 18 kHz at the output rate
    EXPECT_LT (gainAt (40000.0), 1.0e-3);
}

TEST (DecimatorTest, ImpulseComesOutAtTheCentreTapDelay)
{
    // The centre tap lies numTaps - 1 - centre = 40 inputs behind the newest.
    Decimator<double> decimator;
    decimator.initialize (48000.0, 20640.0, 2, 80);

    std::vector<double> input (200, 0.0), output (100, 0.0);
    input[1] = 1.0;   // the second sample of the first pair
    decimator.decimate (input.data(), output.data(), output.size());

    const auto peak = std::max_element (output.begin(), output.end()) - output.begin();
    EXPECT_EQ (peak, 20);
    EXPECT_DOUBLE_EQ (output[20], decimator.getTaps()[41]);
}

TEST (DecimatorTest, OneBlockEqualsManySmallerBlocks)
{
    Decimator<double> whole, split;
    whole.initialize (44100.0, 18963.0, 2, 80);
    split.initialize (44100.0, 18963.0, 2, 80);

    std::vector<double> input (2 * 1000);
    for (std::size_t i = 0; i < input.size(); ++i)
        input[i] = std::sin (0.37 * (double) i) + 0.25 * std::cos (1.91 * (double) i);

    std::vector<double> expected (1000), result (1000);
    whole.decimate (input.data(), expected.data(), expected.size());

    const std::size_t sizes[] = { 1, 7, 40, 41, 3, 128, 200, 2, 500, 78 };
    std::size_t done = 0;
    for (auto n : sizes)
    {
        split.decimate (input.data() + 2 * done, result.data() + done, n);
        done += n;
    }

    ASSERT_EQ (done, expected.size());
    EXPECT_EQ (result, expected);
}

TEST (DecimatorTest, DoesNothingBeforeItIsDesigned)
{
    Decimator<double> decimator;
    std::vector<double> input (8, 1.0), output (4, -3.0);
    decimator.decimate (input.data(), output.data(), output.size());
    EXPECT_EQ (output, std::vector<double> (4, -3.0));
}

namespace
{
    // The decimator as a ring of the last numTaps inputs, one output at a
    // time, each a plain sum from the oldest input on: what the block-wise
    // one must give to the bit.
    struct RingDecimator
    {
        explicit RingDecimator (const Decimator<double>& design)
            : taps (design.getTaps()), factor (design.getFactor()), ring (taps.size(), 0.0) {}

        double next (const double* inputs)
        {
            for (unsigned r = 0; r < factor; ++r)
                ring[writeIndex + r] = inputs[r];

            writeIndex = (writeIndex + factor) % ring.size();

            double sum = 0.0;
            for (std::size_t k = 0; k < taps.size(); ++k)
                sum += taps[k] * ring[(writeIndex + k) % ring.size()];
            return sum;
        }

        std::vector<double> taps;
        unsigned factor;
        std::vector<double> ring;
        std::size_t writeIndex = 0;
    };
}

TEST (DecimatorTest, BlocksGiveThePlainRingSumBitForBit)
{
    // Blocks shorter and longer than a piece, at the program's factor and
    // at others, on noise with a wide spread of magnitudes.
    struct Case { unsigned factor, order; };
    const Case cases[] = { { 2, 80 }, { 2, 10 }, { 3, 8 }, { 4, 30 } };
    const std::size_t sizes[] = { 1, 31, 32, 33, Decimator<double>::outputsPerPiece, 600, 7, 64 };

    std::mt19937 rng (77);
    std::uniform_real_distribution<double> mantissa (-1.0, 1.0);
    std::uniform_int_distribution<int> exponent (-30, 4);

    for (const auto& c : cases)
    {
        Decimator<double> decimator;
        decimator.initialize (48000.0, 20640.0, c.factor, c.order);
        RingDecimator reference (decimator);

        for (auto n : sizes)
        {
            std::vector<double> input (n * c.factor), output (n), expected (n);
            for (auto& x : input)
                x = std::ldexp (mantissa (rng), exponent (rng));

            decimator.decimate (input.data(), output.data(), n);

            for (std::size_t j = 0; j < n; ++j)
                expected[j] = reference.next (input.data() + j * c.factor);

            for (std::size_t j = 0; j < n; ++j)
                ASSERT_EQ (output[j], expected[j]) << "factor " << c.factor << ", order " << c.order
                                                   << ", block of " << n << ", output " << j;
        }
    }
}
