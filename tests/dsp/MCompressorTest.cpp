/*
 * Tests MCompressor<double>: its static gain law in decibel and linear knee forms for compression
 * and expansion, the gain-reduction limit, envelope smoothing and the gain-reduction meter. It
 * also covers bypass, extra channels, out-of-range parameters, and exact agreement between
 * process, processSamplePairs and per-sample processSample. StaticCurve sets attack and release to
 * zero, so each processSample result is the static curve at that level and the tables can give the
 * gain in dB directly. Block tests go through processBlock, which wraps an AudioBuffer in a
 * replacing context. The reference in the bit-for-bit tests is processSample called channel by
 * channel.
 */
#include <gtest/gtest.h>

#include "dsp/MCompressor.h"

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace
{
    using Compressor = MCompressor<double>;
    using OpMode = Compressor::OpMode;

    constexpr double fs = 48000.0;

    // Amplitude conversions in the 20·log10 convention: fromdB(−20) = 0.1 and todB(0.1) = −20.
    double fromdB (double dB) { return std::pow (10.0, dB / 20.0); }
    double todB (double gain) { return 20.0 * std::log10 (gain); }

    // The maximum block of 512 is passed to prepare, yet the meter tests below still feed blocks
    // of 1000 and 23000 samples.
    juce::dsp::ProcessSpec specFor (int numChannels, double sampleRate = fs)
    {
        return { sampleRate, 512, (juce::uint32) numChannels };
    }

    // A compressor whose envelope follows the detector instantly, so that
    // processSample reads the static gain curve at the detector level.
    struct StaticCurve
    {
        // Settings are applied before prepare, and only one channel is prepared, so gaindBAt
        // always reads channel 0.
        StaticCurve (int kneeType, OpMode mode, double thresholddB, double ratio, double kneedB)
        {
            compressor.kneeType = kneeType;
            compressor.setOpMode (mode);
            compressor.setThreshold (thresholddB);
            compressor.setRatio (ratio);
            compressor.setKnee (kneedB);
            compressor.setAttack (0.0);
            compressor.setRelease (0.0);
            compressor.prepare (specFor (1));
        }

        // processSample returns the gain, not the processed sample. With threshold −20 dB, ratio 4
        // and a −10 dB input it returns about 0.422, i.e. −7.5 dB.
        double gaindBAt (double leveldB) { return todB (compressor.processSample (0, fromdB (leveldB))); }

        Compressor compressor;
    };

    // process works in place on the block. With isBypassed set, the bypass test expects buffer,
    // meter and envelopes all left as they were.
    void processBlock (Compressor& compressor, juce::AudioBuffer<double>& buffer, bool bypassed = false)
    {
        juce::dsp::AudioBlock<double> block (buffer);
        juce::dsp::ProcessContextReplacing<double> context (block);
        context.isBypassed = bypassed;
        compressor.process (context);
    }

    void fillConstant (juce::AudioBuffer<double>& buffer, double value)
    {
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (c), value, buffer.getNumSamples());
    }

    void fillSine (juce::AudioBuffer<double>& buffer, double amplitude, double frequency, int startSample)
    {
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample (c, i, amplitude * std::sin (juce::MathConstants<double>::twoPi * frequency * (startSample + i) / fs));
    }
}

//==============================================================================
struct CurveCase
{
    const char* name;
    int kneeType;
    OpMode mode;
    double thresholddB, ratio, kneedB, leveldB, expectedGaindB;
};

// Makes gtest print the case name instead of a byte dump of the struct.
void PrintTo (const CurveCase& c, std::ostream* os) { *os << c.name; }

class MCompressorCurve : public ::testing::TestWithParam<CurveCase> {};

TEST_P (MCompressorCurve, StaticGainMatchesTheLaw)
{
    const auto& c = GetParam();
    StaticCurve curve (c.kneeType, c.mode, c.thresholddB, c.ratio, c.kneedB);
    EXPECT_NEAR (curve.gaindBAt (c.leveldB), c.expectedGaindB, 1.0e-4) << c.name;
}

// The law constants are plain ints assigned to kneeType; the last table row passes 2 directly.
constexpr int linLaw = Compressor::linear;
constexpr int dBLaw = Compressor::logarithmic;
constexpr auto comp = OpMode::compress;
constexpr auto expd = OpMode::expand;

// Decibel knee rows match (1/R − 1)(x − T + W/2)²/(2W); at the centre that is −0.75 × 25/20 =
// −0.9375 dB. Linear knee rows fall at half the outer slope from the lower edge: −22 dB is 3 dB
// above −25, giving −0.375 × 3 = −1.125 dB. Both forms meet the outer line, −0.75 × 5 = −3.75 dB,
// at −15 dB. With threshold 0 the knee reaches +5 dB and the full slope applies: −3 dB lies 2 dB
// above −5, so −1.5 dB. Expansion at ratio 2, 20 dB under, gives −10 dB.
INSTANTIATE_TEST_SUITE_P (, MCompressorCurve, ::testing::Values (
    // Decibel law, hard knee.
    CurveCase { "dB comp below threshold",        dBLaw, comp, -20, 4, 0, -30, 0 },
    CurveCase { "dB comp at threshold",           dBLaw, comp, -20, 4, 0, -20, 0 },
    CurveCase { "dB comp 10 dB over",             dBLaw, comp, -20, 4, 0, -10, -7.5 },
    // Decibel law, 10 dB knee from -25 to -15: quadratic inside.
    CurveCase { "dB comp under knee",             dBLaw, comp, -20, 4, 10, -26, 0 },
    CurveCase { "dB comp knee centre",            dBLaw, comp, -20, 4, 10, -20, -0.9375 },
    CurveCase { "dB comp upper knee",             dBLaw, comp, -20, 4, 10, -17, -2.4 },
    CurveCase { "dB comp over knee",              dBLaw, comp, -20, 4, 10, -10, -7.5 },
    CurveCase { "dB expand 20 dB under",          dBLaw, expd, -20, 2, 0, -40, -10 },
    CurveCase { "dB expand over threshold",       dBLaw, expd, -20, 2, 0, -10, 0 },
    CurveCase { "dB expand over knee",            dBLaw, expd, -20, 2, 10, -15, 0 },
    CurveCase { "dB expand knee centre",          dBLaw, expd, -20, 2, 10, -20, -0.625 },
    CurveCase { "dB expand under knee",           dBLaw, expd, -20, 2, 10, -30, -5 },
    CurveCase { "dB ratio 1 comp",                dBLaw, comp, -20, 1, 10, -5, 0 },
    CurveCase { "dB ratio 1 expand",              dBLaw, expd, -20, 1, 10, -40, 0 },
    // Linear law: the knee exponent is half the outer one while the knee ends below 0 dBFS.
    CurveCase { "lin comp below threshold",       linLaw, comp, -20, 4, 0, -30, 0 },
    CurveCase { "lin comp 10 dB over",            linLaw, comp, -20, 4, 0, -10, -7.5 },
    CurveCase { "lin comp under knee",            linLaw, comp, -20, 4, 10, -26, 0 },
    CurveCase { "lin comp in knee -22",           linLaw, comp, -20, 4, 10, -22, -1.125 },
    CurveCase { "lin comp knee centre",           linLaw, comp, -20, 4, 10, -20, -1.875 },
    CurveCase { "lin comp in knee -16",           linLaw, comp, -20, 4, 10, -16, -3.375 },
    CurveCase { "lin comp over knee",             linLaw, comp, -20, 4, 10, -14, -4.5 },
    CurveCase { "lin comp knee past 0 dBFS",      linLaw, comp, 0, 4, 10, -3, -1.5 },
    CurveCase { "lin expand 20 dB under",         linLaw, expd, -20, 2, 0, -40, -10 },
    CurveCase { "lin expand over threshold",      linLaw, expd, -20, 2, 0, -10, 0 },
    CurveCase { "lin expand knee centre",         linLaw, expd, -20, 2, 10, -20, -1.25 },
    CurveCase { "lin expand in knee -24",         linLaw, expd, -20, 2, 10, -24, -2.25 },
    CurveCase { "lin expand under knee",          linLaw, expd, -20, 2, 10, -30, -5 },
    CurveCase { "lin expand over knee",           linLaw, expd, -20, 2, 10, -14, 0 },
    CurveCase { "lin ratio 1 comp",               linLaw, comp, -20, 1, 10, -5, 0 },
    CurveCase { "lin ratio 1 expand",             linLaw, expd, -20, 1, 10, -40, 0 },
    CurveCase { "unknown law is unity",           2,   comp, -20, 4, 0, -5, 0 }));

//==============================================================================
struct KneeCase
{
    int kneeType;
    OpMode mode;
    double thresholddB, ratio, kneedB;
};

class MCompressorKnee : public ::testing::TestWithParam<KneeCase> {};

TEST_P (MCompressorKnee, NoJumpAcrossTheKneeEdges)
{
    const auto& c = GetParam();
    StaticCurve curve (c.kneeType, c.mode, c.thresholddB, c.ratio, c.kneedB);

    // The sweep spans the knee plus 2 dB on each side, so both edges and the straight parts beside
    // them are crossed. With kneedB 0 it checks the hard corner.
    const auto halfWidth = c.kneedB / 2.0;
    const auto step = 0.001;
    auto previous = curve.gaindBAt (c.thresholddB - halfWidth - 2.0);
    double largestJump = 0.0;

    for (auto level = c.thresholddB - halfWidth - 2.0 + step; level < c.thresholddB + halfWidth + 2.0; level += step)
    {
        const auto gaindB = curve.gaindBAt (level);
        largestJump = std::max (largestJump, std::abs (gaindB - previous));
        previous = gaindB;
    }

    // The steepest slope is below 1 dB per dB, so a step of 0.001 dB moves the gain by < 0.001 dB.
    EXPECT_LT (largestJump, 0.002);
}

INSTANTIATE_TEST_SUITE_P (, MCompressorKnee, ::testing::Values (
    KneeCase { dBLaw, comp, -20, 4, 10 },
    KneeCase { dBLaw, expd, -20, 4, 10 },
    KneeCase { dBLaw, comp, -30, 8, 20 },
    KneeCase { dBLaw, expd, -30, 8, 20 },
    KneeCase { dBLaw, comp, -20, 4, 0 },
    KneeCase { linLaw, comp, -20, 4, 10 },
    KneeCase { linLaw, expd, -20, 4, 10 },
    KneeCase { linLaw, comp, -30, 8, 20 },
    KneeCase { linLaw, expd, -30, 8, 20 },
    KneeCase { linLaw, expd, -20, 4, 0 }));

//==============================================================================
struct LimitCase
{
    double grLimit, ratio, thresholddB, leveldB;
    double expectedGain; // linear
    bool expectedActive;
};

class MCompressorGRLimit : public ::testing::TestWithParam<LimitCase> {};

TEST_P (MCompressorGRLimit, ReductionIsCappedAtTheLimit)
{
    const auto& c = GetParam();
    StaticCurve curve (dBLaw, comp, c.thresholddB, c.ratio, 0.0);
    // The limit is in dB of reduction. Limit 12, ratio 2, threshold −20 and level +20 ask for 40/2
    // = 20 dB, so the gain is capped at 10^(−12/20) ≈ 0.251 and grLimitActive is set.
    curve.compressor.setGRLimit (c.grLimit);

    const auto gain = curve.compressor.processSample (0, fromdB (c.leveldB));

    // The absolute part holds the zero-gain row to 1e−6, and the relative part scales with the
    // larger gains.
    EXPECT_NEAR (gain, c.expectedGain, 1.0e-6 + 1.0e-5 * c.expectedGain);
    // currentGain is compared at float precision, so an exact double comparison would be too
    // strict.
    EXPECT_FLOAT_EQ (curve.compressor.currentGain, gain);
    EXPECT_EQ (curve.compressor.grLimitActive, c.expectedActive);
}

// Ratio 1000 at −60 dB with a +60 dB input asks for 120 × (1 − 1/1000) = 119.88 dB. A 50 dB limit
// caps it, while with a limit of 100 the table expects gain 0 and no active flag. A limit of 0
// with any demand sets the flag and gives unity.
INSTANTIATE_TEST_SUITE_P (, MCompressorGRLimit, ::testing::Values (
    LimitCase { 12, 2, -20, 20, std::pow (10.0, -12.0 / 20.0), true },   // asks for -20 dB
    LimitCase { 50, 2, -20, 0, std::pow (10.0, -10.0 / 20.0), false },   // within the limit
    LimitCase { 0, 2, -20, 20, 1.0, true },                              // limit 0: no reduction at all
    LimitCase { 0, 2, -20, -30, 1.0, false },                            // nothing asked, nothing held
    LimitCase { 50, 1000, -60, 60, std::pow (10.0, -50.0 / 20.0), true },
    LimitCase { 100, 1000, -60, 60, 0.0, false }));                      // beyond -100 dB: silence

//==============================================================================
TEST (MCompressor, EnvelopeSmoothsTheDetectorWithAttackAndRelease)
{
    // Threshold −20, ratio 4 and a 0 dB step settle to a reduction of 20 × 0.75 = 15 dB. The loop
    // below runs for one second, many times the 10 ms attack.
    Compressor compressor;
    compressor.setThreshold (-20.0);
    compressor.setRatio (4.0);
    compressor.setAttack (10.0);
    compressor.setRelease (100.0);
    compressor.prepare (specFor (1));

    // With smoothing the first sample of a loud step is still far below it.
    const auto firstGain = compressor.processSample (0, 1.0);
    EXPECT_GT (firstGain, fromdB (-1.0));

    float gain = firstGain;
    for (int i = 0; i < 48000; ++i)
        gain = compressor.processSample (0, 1.0);

    EXPECT_NEAR (todB (gain), -15.0, 0.01);

    // After the step the gain recovers slowly, not at once.
    const auto afterStep = compressor.processSample (0, 0.0);
    EXPECT_LT (todB (afterStep), -14.0);
}

TEST (MCompressor, ManualSetterRestoresTheTimesAfterAutomaticTiming)
{
    Compressor compressor;
    compressor.setAttack (5.0);
    compressor.setRelease (50.0);
    compressor.prepare (specFor (1));

    // envelopeFilter is the compressor's MBallisticsFilter; its auto flags are switched directly,
    // not through a compressor setter.
    auto& filter = compressor.envelopeFilter;
    filter.autoAttack = true;
    filter.autoRelease = true;

    std::vector<double> sine (4800);
    for (size_t i = 0; i < sine.size(); ++i)
        sine[i] = 0.5 * std::sin (juce::MathConstants<double>::twoPi * 1000.0 * (double) i / fs);

    // 4800 samples of a 1 kHz sine move both times off their manual values; the ASSERT_NEs confirm
    // that before the restore is checked.
    filter.updateAutoTimes (sine.data(), (int) sine.size());
    ASSERT_NE (filter.getAttackTime(), 5.0);
    ASSERT_NE (filter.getReleaseTime(), 50.0);

    // setKnee concerns the curve, not timing, yet afterwards both times are back at the values
    // last given to setAttack and setRelease.
    compressor.setKnee (3.0);
    EXPECT_DOUBLE_EQ (filter.getAttackTime(), 5.0);
    EXPECT_DOUBLE_EQ (filter.getReleaseTime(), 50.0);
}

//==============================================================================
class MCompressorMeter : public ::testing::Test
{
protected:
    // Instant attack and release make each sample's reduction the static one, so any decay the
    // tests see comes from the meter alone.
    void SetUp() override
    {
        compressor.setThreshold (-20.0);
        compressor.setRatio (2.0);
        compressor.setAttack (0.0);
        compressor.setRelease (0.0);
        compressor.prepare (specFor (2));
    }

    // A constant level gives a constant reduction of (level - threshold) / 2.
    void runBlock (double leveldB, int numSamples)
    {
        juce::AudioBuffer<double> buffer (2, numSamples);
        fillConstant (buffer, fromdB (leveldB));
        processBlock (compressor, buffer);
    }

    Compressor compressor;
    // Half a second at 48 kHz: 24000 samples.
    const int rampLength = (int) std::floor (0.5 * fs);
};

TEST_F (MCompressorMeter, RisesAtOnceAndFallsLinearlyOverHalfASecond)
{
    runBlock (-10.0, 256); // 5 dB
    EXPECT_NEAR (compressor.grMeter.getCurrentValue(), 5.0, 1.0e-4);

    runBlock (10.0, 256); // 15 dB: jumps
    EXPECT_NEAR (compressor.grMeter.getCurrentValue(), 15.0, 1.0e-4);

    runBlock (-14.0, 256); // 3 dB: becomes the target, the ramp starts with later samples
    EXPECT_NEAR (compressor.grMeter.getCurrentValue(), 15.0, 1.0e-4);
    EXPECT_NEAR (compressor.grMeter.getTargetValue(), 3.0, 1.0e-4);

    runBlock (-14.0, 1000);
    // 1000 of the 24000 ramp samples remove 1000/24000 of the 12 dB drop: 15 − 0.5 = 14.5 dB.
    EXPECT_NEAR (compressor.grMeter.getCurrentValue(), 15.0 - 12.0 * 1000.0 / rampLength, 1.0e-3);

    // The remaining 23000 samples complete the ramp, so the meter reaches the 3 dB target.
    runBlock (-14.0, rampLength - 1000);
    EXPECT_NEAR (compressor.grMeter.getCurrentValue(), 3.0, 1.0e-4);
}

TEST_F (MCompressorMeter, SilentGainCountsAsHundredDecibels)
{
    // 119.88 dB are asked and the 100 dB limit does not cap them, so the gain is exactly 0. The
    // meter then reports 100 dB rather than the infinity of −20·log10(0).
    compressor.setRatio (1000.0);
    compressor.setThreshold (-60.0);
    compressor.setGRLimit (100.0);
    runBlock (60.0, 64);

    EXPECT_EQ (compressor.currentGain, 0.0f);
    EXPECT_NEAR (compressor.grMeter.getCurrentValue(), 100.0, 1.0e-9);
}

TEST_F (MCompressorMeter, BypassedBlockChangesNothing)
{
    runBlock (10.0, 256);
    const auto meterBefore = compressor.grMeter.getCurrentValue();
    // envelopeState is copied whole, so every channel's envelope must come out unchanged.
    const auto envelopeBefore = compressor.envelopeFilter.envelopeState;

    juce::AudioBuffer<double> buffer (2, 256);
    fillConstant (buffer, 0.25);
    processBlock (compressor, buffer, true);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            ASSERT_EQ (buffer.getSample (c, i), 0.25);

    EXPECT_EQ (compressor.grMeter.getCurrentValue(), meterBefore);
    EXPECT_EQ (compressor.envelopeFilter.envelopeState, envelopeBefore);
}

//==============================================================================
TEST (MCompressor, ChannelsBeyondThePreparedCountAreLeftAlone)
{
    Compressor compressor;
    compressor.setThreshold (-20.0);
    compressor.setRatio (4.0);
    // Default attack and release here. 128 samples at 0 dB, 20 dB over threshold, are enough for
    // both prepared channels to fall below 0.9.
    compressor.prepare (specFor (2));

    juce::AudioBuffer<double> buffer (3, 128);
    fillConstant (buffer, 1.0);
    processBlock (compressor, buffer);

    EXPECT_LT (buffer.getSample (0, 127), 0.9);
    EXPECT_LT (buffer.getSample (1, 127), 0.9);
    // Channel 2 has no envelope of its own, so every sample must come through untouched.
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        ASSERT_EQ (buffer.getSample (2, i), 1.0);

    const auto envelopeBefore = compressor.envelopeFilter.envelopeState;
    const auto gainBefore = compressor.currentGain;

    // Out-of-range indices on either side return unity gain and leave envelopes and currentGain as
    // they were.
    EXPECT_EQ (compressor.processSample (2, 1.0), 1.0f);
    EXPECT_EQ (compressor.processSample (-1, 1.0), 1.0f);
    EXPECT_EQ (compressor.envelopeFilter.envelopeState, envelopeBefore);
    EXPECT_EQ (compressor.currentGain, gainBefore);

    // Before any prepare there is no channel at all.
    Compressor unprepared;
    EXPECT_EQ (unprepared.processSample (0, 1.0), 1.0f);
}

TEST (MCompressor, RatioBelowOneActsAsOne)
{
    // Each of these, NaN included, is stored as 1, and every level then yields exactly unity gain
    // for both laws and both modes.
    for (const auto ratio : { 0.5, 0.0, -2.0, std::numeric_limits<double>::quiet_NaN() })
    {
        for (const auto law : { linLaw, dBLaw })
        {
            for (const auto mode : { comp, expd })
            {
                StaticCurve curve (law, mode, -20.0, ratio, 6.0);
                EXPECT_EQ (curve.compressor.getRatio(), 1.0);

                for (const auto leveldB : { -90.0, -40.0, -20.0, 0.0, 20.0 })
                    EXPECT_EQ (curve.compressor.processSample (0, fromdB (leveldB)), 1.0f)
                        << "ratio " << ratio << " law " << law << " level " << leveldB;
            }
        }
    }
}

TEST (MCompressor, ThresholdFarBelowTheFloorStaysFinite)
{
    const auto inf = std::numeric_limits<double>::infinity();
    const auto nan = std::numeric_limits<double>::quiet_NaN();

    // −infinity and NaN are clamped like large finite values: getThreshold reports −200 for each.
    for (const auto thresholddB : { -200.0, -250.0, -1.0e6, -inf, nan })
    {
        for (const auto law : { linLaw, dBLaw })
        {
            for (const auto mode : { comp, expd })
            {
                for (const auto kneedB : { 0.0, 12.0 })
                {
                    StaticCurve curve (law, mode, thresholddB, 4.0, kneedB);
                    EXPECT_EQ (curve.compressor.getThreshold(), -200.0);

                    // Levels run from 0 and 1e−9, far below any threshold, to 100 (+40 dB), far
                    // above; the gain must stay finite and within 0…1.
                    for (const auto level : { 0.0, 1.0e-9, 0.01, 1.0, 100.0 })
                    {
                        const auto gain = curve.compressor.processSample (0, level);
                        EXPECT_TRUE (std::isfinite (gain) && gain >= 0.0f && gain <= 1.0f)
                            << "threshold " << thresholddB << " law " << law << " level " << level << " gain " << gain;
                    }
                }
            }
        }
    }

    // Linear law: a silent side chain asks for no reduction, not for the full limit.
    StaticCurve curve (linLaw, comp, -1.0e6, 4.0, 0.0);
    // With the threshold clamped to −200 dB, a zero sample must still give unity and leave
    // grLimitActive clear.
    EXPECT_EQ (curve.compressor.processSample (0, 0.0), 1.0f);
    EXPECT_FALSE (curve.compressor.grLimitActive);
}

TEST (MCompressor, InstancesDoNotShareSettings)
{
    // neutral keeps the defaults and is expected to pass the sine unchanged, while heavy must
    // equal reference exactly, so settings given to one instance reach no other.
    Compressor heavy, neutral, reference;
    heavy.setThreshold (-30.0);
    heavy.setRatio (8.0);
    reference.setThreshold (-30.0);
    reference.setRatio (8.0);

    for (auto* c : { &heavy, &neutral, &reference })
        c->prepare (specFor (2));

    for (int block = 0; block < 20; ++block)
    {
        juce::AudioBuffer<double> input (2, 480);
        // block * 480 keeps the sine continuous across the 20 blocks.
        fillSine (input, 0.8, 440.0, block * 480);

        // Three copies of one input, one per compressor, so the outputs can be compared sample by
        // sample.
        juce::AudioBuffer<double> a (input), b (input), r (input);
        processBlock (heavy, a);
        processBlock (neutral, b);
        processBlock (reference, r);

        for (int c = 0; c < 2; ++c)
        {
            for (int i = 0; i < input.getNumSamples(); ++i)
            {
                ASSERT_EQ (b.getSample (c, i), input.getSample (c, i));
                ASSERT_EQ (a.getSample (c, i), r.getSample (c, i));
            }
        }
    }

    EXPECT_EQ (neutral.grMeter.getCurrentValue(), 0.0);
    // Only heavy reduced anything, so only its meter may read above zero, here above 10 dB.
    EXPECT_GT (heavy.grMeter.getCurrentValue(), 10.0);
}

//==============================================================================
// Levels under the knee's lower edge skip the logarithms; the gain there must
// still be exactly 1, and the curve must go on without a step just above it.
TEST (MCompressor, GainIsExactlyUnityBelowTheKneeAndContinuousAcrossItsEdge)
{
    struct Case { int kneeType; double thresholddB, ratio, kneedB; };
    const Case cases[] = { { Compressor::logarithmic, -1.0, 4.0, 0.0 }, { Compressor::logarithmic, -20.0, 1000.0, 6.0 },
                           { Compressor::linear, -30.0, 8.0, 0.0 }, { Compressor::linear, -12.0, 2.0, 10.0 },
                           { Compressor::linear, -40.0, 1.0, 0.0 } };

    for (const auto& c : cases)
    {
        StaticCurve curve (c.kneeType, OpMode::compress, c.thresholddB, c.ratio, c.kneedB);
        // edgedB is the knee's lower edge, T − W/2; with kneedB 0 it is the threshold itself.
        const auto edgedB = c.thresholddB - c.kneedB / 2.0;
        // Starting at 1 lets the first monotonic check pass when the first gain is unity.
        auto previous = 1.0;

        // Steps of 1e−5 dB over ±0.01 dB. Below −0.001 dB the level is under the edge and must
        // give exactly 1; with ratio 1 every level must.
        for (double offset = -0.01; offset < 0.01; offset += 1.0e-5)
        {
            const auto gain = (double) curve.compressor.processSample (0, fromdB (edgedB + offset));

            if (offset < -1.0e-3 || c.ratio == 1.0)
            {
                ASSERT_EQ (gain, 1.0) << "threshold " << c.thresholddB << " offset " << offset;
            }

            // The gain may only fall as the level rises (within 1e−6), and just above the edge it
            // must still exceed 0.998, so there is no step where the logarithms take over.
            ASSERT_LE (gain, previous + 1.0e-6) << "threshold " << c.thresholddB << " offset " << offset;
            ASSERT_GT (gain, 0.998) << "threshold " << c.thresholddB << " offset " << offset;
            previous = gain;
        }
    }
}

TEST (MCompressor, BlockMeterHoldsTheLargestReductionOfAnySample)
{
    // One loud sample on the second channel decides the block's meter value,
    // wherever it sits: among the first, inside, or in a run's tail.
    struct Case { int length, loudAt; };
    // The loud positions cover the first sample, middle ones, the last sample of lengths 61 and
    // 64, and a short block of 7.
    const Case cases[] = { { 128, 77 }, { 128, 0 }, { 61, 60 }, { 7, 3 }, { 64, 63 } };

    for (const auto& c : cases)
    {
        Compressor compressor;
        compressor.setThreshold (-20.0);
        compressor.setRatio (4.0);
        compressor.setAttack (0.0);
        compressor.setRelease (0.0);
        compressor.prepare (specFor (2));

        juce::AudioBuffer<double> buffer (2, c.length);
        fillConstant (buffer, fromdB (-30.0));
        // −16 dB is 4 dB over threshold, a 3 dB reduction, smaller than the 15 dB of the 0 dB
        // sample, so it must not decide the meter.
        buffer.setSample (0, c.length / 2, fromdB (-16.0)); // a smaller reduction elsewhere
        buffer.setSample (1, c.loudAt, fromdB (0.0));
        processBlock (compressor, buffer);

        EXPECT_NEAR (compressor.grMeter.getCurrentValue(), 15.0, 1.0e-4) << c.length << " " << c.loudAt;
        EXPECT_NEAR (todB (buffer.getSample (1, c.loudAt)), -15.0, 1.0e-4);
        // The next sample of channel 0 stays at −30 dB, so channel 0's gain does not follow
        // channel 1's loud sample, and a release of 0 carries nothing over.
        EXPECT_EQ (buffer.getSample (0, (c.loudAt + 1) % c.length), fromdB (-30.0));
    }
}

TEST (MCompressor, BlockAndPairedGainsMatchProcessSampleBitForBit)
{
    // process() runs channels in pairs (an odd one alone) and
    // processSamplePairs runs two envelopes side by side; both must give
    // exactly the gains and end state of processSample channel by channel.
    struct Setting { int kneeType; OpMode mode; double thresholddB, ratio, kneedB, grLimitdB; };
    // The second setting reaches its 3 dB limit, the fourth has ratio 1 and the last expands, so
    // each branch of the gain is compared.
    const Setting settings[] = {
        { Compressor::logarithmic, OpMode::compress, -20.0, 4.0, 6.0, 50.0 },
        { Compressor::logarithmic, OpMode::compress, -30.0, 20.0, 0.0, 3.0 },
        { Compressor::linear, OpMode::compress, -12.0, 3.0, 10.0, 50.0 },
        { Compressor::linear, OpMode::compress, -12.0, 1.0, 0.0, 50.0 },
        { Compressor::logarithmic, OpMode::expand, -25.0, 2.0, 4.0, 50.0 },
    };

    for (const auto& setting : settings)
    {
        // 1, 2 and 3 channels give a lone channel, a pair, and a pair plus a lone one.
        for (int numChannels : { 1, 2, 3 })
        {
            const auto make = [&] (Compressor& c)
            {
                c.kneeType = setting.kneeType;
                c.setOpMode (setting.mode);
                c.setThreshold (setting.thresholddB);
                c.setRatio (setting.ratio);
                c.setKnee (setting.kneedB);
                c.setGRLimit (setting.grLimitdB);
                c.setAttack (2.0);
                c.setRelease (40.0);
                c.prepare (specFor (numChannels));
            };

            // The three compressors share settings but no state; each handles the same signal
            // through a different call pattern.
            Compressor block, paired, reference;
            make (block);
            make (paired);
            make (reference);

            // Seeded, so every run draws the same noise.
            juce::Random random (11);
            juce::AudioBuffer<double> buffer (numChannels, 200);
            std::vector<float> pairGains[2] = { std::vector<float> (200), std::vector<float> (200) };

            for (int round = 0; round < 10; ++round)
            {
                // Quiet, moderate and hot passages, so both sides of the knee are crossed.
                const auto amplitude = fromdB (-50.0 + 10.0 * (double) (round % 6));
                for (int c = 0; c < numChannels; ++c)
                    for (int i = 0; i < buffer.getNumSamples(); ++i)
                        buffer.setSample (c, i, amplitude * (2.0 * random.nextDouble() - 1.0));

                // reference takes all of channel 0 before channel 1; this can match pairwise
                // processing only because each channel keeps its own envelope.
                auto expected = buffer;
                for (int c = 0; c < numChannels; ++c)
                    for (int i = 0; i < expected.getNumSamples(); ++i)
                        expected.setSample (c, i, expected.getSample (c, i) * (double) reference.processSample (c, expected.getSample (c, i)));

                // processSamplePairs reads the buffer through read pointers and writes float
                // gains, so buffer is still the unprocessed input when process runs on it below.
                if (numChannels == 2)
                {
                    paired.processSamplePairs (buffer.getReadPointer (0), buffer.getReadPointer (1),
                                               pairGains[0].data(), pairGains[1].data(), buffer.getNumSamples());
                    for (int c = 0; c < 2; ++c)
                        for (int i = 0; i < buffer.getNumSamples(); ++i)
                            ASSERT_EQ (buffer.getSample (c, i) * (double) pairGains[c][(size_t) i], expected.getSample (c, i))
                                << "pairs, round " << round << " channel " << c << " sample " << i;
                    // The end state must match too, so the next round starts every compressor from
                    // the same envelopes.
                    EXPECT_EQ (paired.currentGain, reference.currentGain);
                    EXPECT_EQ (paired.grLimitActive, reference.grLimitActive);
                    EXPECT_EQ (paired.envelopeFilter.envelopeState, reference.envelopeFilter.envelopeState);
                }

                processBlock (block, buffer);

                for (int c = 0; c < numChannels; ++c)
                    for (int i = 0; i < buffer.getNumSamples(); ++i)
                        ASSERT_EQ (buffer.getSample (c, i), expected.getSample (c, i))
                            << "channels " << numChannels << " round " << round << " channel " << c << " sample " << i;

                EXPECT_EQ (block.currentGain, reference.currentGain);
                EXPECT_EQ (block.grLimitActive, reference.grLimitActive);
                EXPECT_EQ (block.envelopeFilter.envelopeState, reference.envelopeFilter.envelopeState);
            }
        }
    }
}

// The vector loops that take a pair run's gains: scaling is the scalar
// product to the bit, the decibel sum a running sum to rounding, for every
// length around the lanes.
TEST (MCompressor, PairRunGainsScaleAndSumAsTheScalarLoop)
{
    // Fixed seed; gains start at 0.001, so every decibel value is finite (no lower than −60 dB).
    std::mt19937 rng (5);
    std::uniform_real_distribution<float> gainDist (0.001f, 1.0f);
    std::uniform_real_distribution<double> sampleDist (-1.0, 1.0);

    // Lengths 0 through 41 cover empty input, every remainder around the vector lanes and several
    // full passes.
    for (int n = 0; n <= 41; ++n)
    {
        std::vector<float> gains ((size_t) n), decibels ((size_t) n);
        std::vector<double> samples ((size_t) n), expected ((size_t) n);
        float runningSum = 0.0f, magnitudes = 0.0f;

        for (size_t i = 0; i < (size_t) n; ++i)
        {
            gains[i] = gainDist (rng);
            decibels[i] = (float) todB (gains[i]);
            samples[i] = sampleDist (rng);
            // Each expected value is a single double multiplication, the rounding the vector loop
            // must reproduce.
            expected[i] = samples[i] * (double) gains[i];
            runningSum += decibels[i];
            magnitudes += std::abs (decibels[i]);
        }

        // applyGains scales in place, and exact equality is required.
        Compressor::applyGains (samples.data(), gains.data(), n);
        for (size_t i = 0; i < (size_t) n; ++i)
            ASSERT_EQ (samples[i], expected[i]) << n << " " << i;

        // The vector sum may add in another order, so it is held only to rounding: 1e−6 of the sum
        // of magnitudes, plus a tiny absolute term so that n = 0 must give 0.
        EXPECT_NEAR (Compressor::sumOfDecibels (decibels.data(), n), runningSum, 1.0e-6f * magnitudes + 1.0e-30f) << n;
    }
}
