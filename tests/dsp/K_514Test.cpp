/*
 * Tests the K_514 saturator, taking its per-sample path (processSample after setVolume) as the
 * reference. Every block, stereo, paired, per-sample-volume, advancing and held entry point must
 * match it bit for bit in samples, ramp values and DC-blocker states. Saturators are built on an
 * stk::Stk context; prepare sets their rate, returns both channel gain ramps to zero and takes the
 * blocker cutoff last set through any saturator on that context. A volume is limited, then reached
 * by a per-channel ramp of 50 ms. A held stereo block is a set of deferred steps that settle or
 * processStereoBlockBeside carries out and reset drops.
 */
#include "dsp/K_514.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <limits>
#include <memory>
#include <vector>

namespace
{
    // The blocker's one-pole coefficient exp(-2 pi fc / rate), rounded through float so the exact
    // comparison with the saturator's coefficient holds. At 3 Hz and 48 kHz it is about 0.999607,
    // a time constant 1 / (1 - a) of about 2547 samples.
    double blockerCoefficient (double fc, double rate)
    {
        return (double) (float) std::exp (-2.0 * juce::MathConstants<double>::pi * fc / rate);
    }

    // Sets the shaper type before preparing at 48 kHz, the order every test here uses.
    void prepareAll (std::initializer_list<K_514*> saturators, K_514::ShaperType type)
    {
        for (auto* sat : saturators)
        {
            sat->setShaperType (type);
            sat->prepare (48000.0);
        }
    }

    // Expected output of one render call with blend g on the clip cascade.
    double clipBlend (K_514& sat, float g, double x)
    {
        // The dry part (1 - g) * x plus the clip cascade of g * x taken in single precision. With
        // g = 0.25 and x = 0.8 that is 0.6 plus the cascade of 0.2.
        return (1.0f - g) * x + sat.satClipCascade ((float) (g * x), 0);
    }
}

TEST (K_514Test, LeavesSamplesUntouchedUntilTheFirstVolume)
{
    stk::Stk context;

    for (auto type : { K_514::ShaperType::clipCascade, K_514::ShaperType::stageCascade })
    {
        K_514 sat (context);
        sat.setShaperType (type);
        // After prepare the ramps stand at zero, so the blend is all dry and even 3.0 comes back
        // unchanged with either shaper.
        sat.prepare (48000.0);

        for (double x : { 0.0, 0.25, -0.9, 3.0 })
        {
            auto y = x;
            sat.processSample (y, 0);
            EXPECT_EQ (y, x);
        }
    }

    // Without a prepared ramp the first volume applies at once.
    K_514 sat (context);
    // Without prepare, the volume 1.0 applies at once. The output then equals the clip cascade's
    // value for 0.5 from ShaperValues, with no dry part.
    sat.setVolume (1.0f);
    double y = 0.5;
    sat.processSample (y, 0);
    EXPECT_NEAR (y, 0.6153725, 1e-6);
}

TEST (K_514Test, SetVolumeLimitsTheStoredValue)
{
    struct Case { float in; float stored; };
    // Volumes at or below 0.0001, negative values and NaN are stored as 0, and anything above 1 as
    // 1. 0.0002, just above the floor, passes unchanged.
    const Case cases[] = { { 0.00005f, 0.0f }, { 0.0001f, 0.0f }, { -0.3f, 0.0f },
                           { 0.0002f, 0.0002f }, { 0.5f, 0.5f }, { 1.0f, 1.0f }, { 1.5f, 1.0f },
                           { std::nanf (""), 0.0f } };

    stk::Stk context;

    for (const auto& c : cases)
    {
        K_514 sat (context);
        sat.setVolume (c.in);
        EXPECT_EQ (sat.volume, c.stored) << "volume " << c.in;
        // The ramp's target is the stored, limited value, not the argument.
        EXPECT_EQ (sat.gainRamp[0].getTargetValue(), (double) c.stored);
    }
}

TEST (K_514Test, ShaperValues)
{
    struct Case { K_514::ShaperType type; double in; int channel; double expected; };
    const auto clip = K_514::ShaperType::clipCascade;
    const auto stage = K_514::ShaperType::stageCascade;
    // Clip inputs of plus or minus 2 give plus or minus kGainCompensate, checked below. On channel
    // 2 the stage values are the raw shape times kAltGainCompensate. On channels 0 and 1 the
    // blocker, primed at the shape of silence, takes that level away, so an input of 0 yields 0.
    const Case cases[] = {
        { clip, 2.0, 0, 0.6309574 },      // clamped to 1, which every stage keeps
        { clip, -2.0, 1, -0.6309574 },
        { clip, 0.5, 0, 0.6153725 },
        { clip, 0.1, 0, 0.2071783 },
        { clip, 0.0, 0, 0.0 },
        { stage, 0.5, 2, 0.2712348 * 1.5848932 },    // no DC blocker on channel 2
        { stage, 0.0, 2, -0.2590427 * 1.5848932 },
        { stage, 0.0, 0, 0.0 },                      // blocker starts at the rest value
        { stage, 0.0, 1, 0.0 },
    };

    stk::Stk context;
    context.setSampleRate (48000.0);

    for (const auto& c : cases)
    {
        K_514 sat (context);
        sat.setShaperType (c.type);
        sat.prepare (48000.0);
        // Calls the shaper through the member-function pointer that setShaperType selects, with no
        // volume or blend.
        EXPECT_NEAR ((sat.*sat.shaper) (c.in, c.channel), c.expected, 2e-6)
            << "type " << (int) c.type << " input " << c.in << " channel " << c.channel;
    }

    EXPECT_NEAR (K_514::kGainCompensate, 0.63095737, 1e-7);
    EXPECT_NEAR (K_514::kAltGainCompensate, 1.5848932, 1e-6);
}

// With volume zero the blend passes the zeros straight through. The blocker starts primed, so the
// output is exactly zero from the first sample and its state never drifts.
TEST (K_514Test, StageCascadeRestsAtZeroForSilence)
{
    stk::Stk context;
    context.setSampleRate (48000.0);
    K_514 sat (context);
    sat.setShaperType (K_514::ShaperType::stageCascade);
    sat.prepare (48000.0);
    sat.setVolume (0.0f);

    // The blocker state equals the unscaled stage output for silence that appears in ShaperValues'
    // channel 2 case.
    EXPECT_NEAR (sat.dcBlocker[0].state, -0.2590427f, 1e-7);

    for (int i = 0; i < 1000; ++i)
    {
        for (int ch = 0; ch < 2; ++ch)
        {
            double x = 0.0;
            sat.processSample (x, ch);
            ASSERT_EQ (x, 0.0) << "sample " << i << " channel " << ch;
        }
    }

    EXPECT_NEAR (sat.dcBlocker[0].state, -0.2590427f, 1e-7);
}

// Not prepared, so the volume 1.0 is already in force, yet channel 2 comes back as it went in. The
// stage shaper itself does accept channel 2, as ShaperValues shows.
TEST (K_514Test, ChannelsBeyondStereoAreNeverShaped)
{
    stk::Stk context;
    K_514 sat (context);
    sat.setVolume (1.0f);

    double x = 0.5;
    sat.processSample (x, 2);
    EXPECT_EQ (x, 0.5);
}

TEST (K_514Test, VolumeRampLastsFiftyMilliseconds)
{
    struct Case { double rate; int steps; };
    // Steps are 50 ms of the rate with the fraction dropped: 32000 gives 1600, and 44100.9 gives
    // 2205.045, so 2205.
    const Case cases[] = { { 32000.0, 1600 }, { 44100.0, 2205 }, { 44100.9, 2205 },
                           { 48000.0, 2400 }, { 88200.0, 4410 }, { 96000.0, 4800 }, { 192000.0, 9600 } };

    stk::Stk context;

    for (const auto& c : cases)
    {
        K_514 sat (context);
        sat.prepare (c.rate);
        sat.setVolume (0.5f);

        int calls = 0;
        // Counts channel 0 calls until its ramp stops; the 100000 cap ends the loop if it never
        // does.
        while (sat.gainRamp[0].isSmoothing() && calls < 100000)
        {
            double x = 0.3;
            sat.processSample (x, 0);
            ++calls;
        }

        EXPECT_EQ (calls, c.steps) << "rate " << c.rate;
        EXPECT_EQ (sat.gainRamp[0].getCurrentValue(), 0.5);
        // Channel 1 has its own ramp, not advanced by channel 0's calls.
        EXPECT_EQ (sat.gainRamp[1].getCurrentValue(), 0.0);
        EXPECT_TRUE (sat.gainRamp[1].isSmoothing());
    }
}

// Call k blends with g = 0.5 * min(k, 2400) / 2400, computed in float. The first call already uses
// one step (about 0.000208), and from call 2400 onward g rests at 0.5.
TEST (K_514Test, RenderBlendsAlongTheRamp)
{
    stk::Stk context;
    K_514 sat (context);
    sat.prepare (48000.0);
    sat.setVolume (0.5f);

    const double x = 0.8;

    for (int k = 1; k <= 3000; ++k)
    {
        double y = x;
        // Channel 1's ramp advances only with channel 1 calls, so the k-th call here sees step k.
        sat.processSample (y, 1);

        const auto g = (float) (0.5 * juce::jmin (k, 2400) / 2400.0);
        ASSERT_NEAR (y, clipBlend (sat, g, x), 1e-6) << "call " << k;
    }
}

// After 3000 calls the ramp rests at 0.5. prepare puts value and target back to zero, and the next
// setVolume starts a new glide from there.
TEST (K_514Test, PrepareStartsTheRampsFromZeroAgain)
{
    stk::Stk context;
    K_514 sat (context);
    sat.prepare (48000.0);
    sat.setVolume (0.5f);

    for (int i = 0; i < 3000; ++i)
    {
        double x = 0.1;
        sat.processSample (x, 0);
    }

    sat.prepare (48000.0);
    EXPECT_EQ (sat.gainRamp[0].getCurrentValue(), 0.0);
    EXPECT_EQ (sat.gainRamp[0].getTargetValue(), 0.0);

    sat.setVolume (0.5f);
    EXPECT_TRUE (sat.gainRamp[0].isSmoothing());
}

// Two processors in one host each have their own context. A DC-blocker setting
// reaches every saturator of its own instance and none of the other.
class K_514DCBlockerTest : public ::testing::Test
{
protected:
    // Both contexts run at 48 kHz. satA1 and satA2 share contextA while satB is alone on contextB,
    // and all are prepared as stage cascades so their blockers are set.
    void SetUp() override
    {
        for (auto* context : { &contextA, &contextB })
            context->setSampleRate (48000.0);

        for (auto* sat : { satA1.get(), satA2.get(), satB.get() })
        {
            sat->setShaperType (K_514::ShaperType::stageCascade);
            sat->prepare (48000.0);
        }
    }

    stk::Stk contextA, contextB;
    // Members initialise in declaration order, so contextA and contextB exist before these
    // constructors receive them.
    std::unique_ptr<K_514> satA1 = std::make_unique<K_514> (contextA);
    std::unique_ptr<K_514> satA2 = std::make_unique<K_514> (contextA);
    std::unique_ptr<K_514> satB = std::make_unique<K_514> (contextB);
};

TEST_F (K_514DCBlockerTest, CoefficientFollowsCutoffRateAndDivisor)
{
    struct Case { float fc; double rate; unsigned divisor; };
    const Case cases[] = { { 3.0f, 48000.0, 1 }, { 5.0f, 48000.0, 1 }, { 10.0f, 48000.0, 1 },
                           { 15.0f, 44100.0, 1 }, { 20.0f, 96000.0, 1 }, { 10.0f, 96000.0, 2 } };

    for (const auto& c : cases)
    {
        contextA.setSampleRate (c.rate);
        contextA.rateDivisor = c.divisor;
        satA1->setDCBlockerHpfFreq (c.fc);

        // The coefficient uses the context's rate divided by its rateDivisor: 10 Hz at 96 kHz with
        // divisor 2 must equal 10 Hz at 48 kHz. Both channels' blockers take it at once on the
        // saturator that was set.
        const auto expected = blockerCoefficient (c.fc, c.rate / c.divisor);
        EXPECT_EQ ((double) satA1->dcBlocker[0].coefficient, expected) << "fc " << c.fc << " rate " << c.rate;
        EXPECT_EQ ((double) satA1->dcBlocker[1].coefficient, expected);
    }
}

TEST_F (K_514DCBlockerTest, SettingStaysWithinItsInstance)
{
    // satB was only prepared, so at3Hz is what its untouched context gives. at10Hz is the value
    // the change on contextA must produce.
    const auto at3Hz = blockerCoefficient (3.0, 48000.0);
    const auto at10Hz = blockerCoefficient (10.0, 48000.0);
    ASSERT_EQ ((double) satB->dcBlocker[0].coefficient, at3Hz);

    satA1->setDCBlockerHpfFreq (10.0f);
    EXPECT_EQ ((double) satA1->dcBlocker[0].coefficient, at10Hz);

    // The sibling of the same instance picks it up at its next prepare...
    EXPECT_EQ ((double) satA2->dcBlocker[0].coefficient, at3Hz);
    // satA2 kept the old coefficient until this prepare.
    satA2->prepare (48000.0);
    EXPECT_EQ ((double) satA2->dcBlocker[1].coefficient, at10Hz);

    // ...the other instance never does, nor does a saturator built for it later.
    satB->prepare (48000.0);
    EXPECT_EQ ((double) satB->dcBlocker[0].coefficient, at3Hz);

    // Built after the change, but on contextB, so it still gets 3 Hz: the cutoff follows the
    // context.
    K_514 lateB (contextB);
    lateB.prepare (48000.0);
    EXPECT_EQ ((double) lateB.dcBlocker[1].coefficient, at3Hz);
}

// At 48 kHz the 20 Hz blocker's coefficient is about 0.997385, so 4800 samples are over 12 time
// constants. At 3 Hz they are under 2, leaving roughly e^-1.9, about 0.15, of the offset. The
// further 96000 samples take the 3 Hz blocker past 39 time constants.
TEST_F (K_514DCBlockerTest, HigherCutoffRemovesAnOffsetFaster)
{
    satA1->setDCBlockerHpfFreq (20.0f);

    // 3 Hz: time constant about 2500 samples; 20 Hz: about 380.
    double lastA = 0.0, lastB = 0.0;

    for (int i = 0; i < 4800; ++i)
    {
        // satStageCascade is called directly, without volume or blend, so the constant 0.3 reaches
        // the blocker as a pure offset.
        lastA = satA1->satStageCascade (0.3, 0);
        lastB = satB->satStageCascade (0.3, 0);
    }

    // The blocker's single-precision state leaves a residue of about 1e-6.
    const auto unblocked = K_514::stageShape (0.3f) * K_514::kAltGainCompensate;
    // The 20 Hz output is near zero. The 3 Hz one still keeps over 5% of what the shape gives
    // without any blocker.
    EXPECT_LT (std::abs (lastA), 1e-5);
    EXPECT_GT (std::abs (lastB), 0.05 * std::abs (unblocked));

    for (int i = 0; i < 96000; ++i)
        lastB = satB->satStageCascade (0.3, 0);

    EXPECT_LT (std::abs (lastB), 1e-5);
}

// For each type, three saturators get identical input. block renders each channel in turn, stereo
// renders channels 0 and 1 together and channel 2 alone, and single goes sample by sample.
TEST (K_514Test, BlockRenderingMatchesSampleRenderingBitForBit)
{
    stk::Stk context;
    context.setSampleRate (48000.0);

    for (auto type : { K_514::ShaperType::clipCascade, K_514::ShaperType::stageCascade })
    {
        // Channel by channel, as a stereo pair (plus a third channel), and per sample.
        K_514 block (context), stereo (context), single (context);
        prepareAll ({ &block, &stereo, &single }, type);

        juce::Random random (3);
        std::vector<double> a[3], s[3], b[3];

        for (int round = 0; round < 40; ++round)
        {
            // Volume changes land mid-ramp and at rest; levels span quiet to
            // hot, now and then beyond the fast sine's range; lengths cross
            // the 64-sample chunks.
            if (round % 7 == 0)
            {
                // Every seventh round, starting with round 0, all three get the same random
                // volume, sometimes while a ramp is still moving.
                const auto v = random.nextFloat();
                block.setVolume (v);
                stereo.setVolume (v);
                single.setVolume (v);
            }

            // Rounds 5, 16, 27 and 38 use amplitude 1000. The rest use 10^u with u from -1.5 to
            // 0.5, about 0.03 to 3.2.
            const auto amplitude = round % 11 == 5 ? 1000.0 : std::pow (10.0, 2.0 * random.nextDouble() - 1.5);
            // Rounds 3, 8, 13 and so on take 1 to 200 samples; the others take 300.
            const auto length = (size_t) (round % 5 == 3 ? 1 + random.nextInt (200) : 300);

            for (int ch = 0; ch < 3; ++ch)
            {
                a[ch].resize (length);
                for (auto& x : a[ch])
                    x = amplitude * (2.0 * random.nextDouble() - 1.0);
                // s and b copy the input before block alters a in place.
                s[ch] = b[ch] = a[ch];

                block.processBlock (a[ch].data(), (int) length, ch);
                for (auto& x : b[ch])
                    single.processSample (x, ch);
            }

            // stereo has its own state, so rendering it after the per-channel loop does not change
            // what it must produce.
            stereo.processStereoBlock (s[0].data(), s[1].data(), (int) length);
            stereo.processBlock (s[2].data(), (int) length, 2);

            for (int ch = 0; ch < 3; ++ch)
                for (size_t i = 0; i < length; ++i)
                {
                    ASSERT_EQ (a[ch][i], b[ch][i]) << "type " << (int) type << " round " << round << " channel " << ch << " sample " << i;
                    ASSERT_EQ (s[ch][i], b[ch][i]) << "stereo, type " << (int) type << " round " << round << " channel " << ch << " sample " << i;
                }
        }
    }
}

TEST (K_514Test, TwinsRenderAlikeUntilTheirVolumesPartAndCopyingStateJoinsThem)
{
    stk::Stk context;
    context.setSampleRate (48000.0);
    K_514 a (context), b (context), lead (context);
    for (auto* sat : { &a, &b, &lead })
    {
        sat->setShaperType (K_514::ShaperType::stageCascade);
        sat->prepare (48000.0);
        sat->setVolume (0.3f);
    }

    std::vector<double> x (4000, 0.4);
    // The same vector goes through channel 0 and then channel 1. That advances both channels'
    // ramps and blockers by 4000 samples, beyond the 2400-sample ramp.
    auto run = [&x] (K_514& sat) { auto y = x; sat.processBlock (y.data(), (int) y.size(), 0); sat.processBlock (y.data(), (int) y.size(), 1); return y; };

    // A ramp in motion never counts as alike; at rest with the same history it does.
    EXPECT_FALSE (a.rendersLike (b));
    // After 4000 samples both ramps rest at 0.3 with the same input history, which rendersLike
    // accepts.
    run (a);
    run (b);
    EXPECT_TRUE (a.rendersLike (b));

    // b's new target of 0.31 moves its ramps and only b renders again, so the two part.
    b.setVolume (0.31f);
    run (b);
    EXPECT_FALSE (a.rendersLike (b));

    // A shaper of another type is never alike.
    K_514 clip (context);
    clip.setShaperType (K_514::ShaperType::clipCascade);
    clip.prepare (48000.0);
    clip.setVolume (0.3f);
    run (clip);
    // lead is run as well, so both sit at rest at 0.3 with equal input; only the shaper type tells
    // them apart.
    run (lead);
    EXPECT_FALSE (clip.rendersLike (lead));

    // After taking over b's state, a renders what b renders.
    a.copyStateFrom (b);
    // After the copy, a's ramps rest at b's 0.31. Setting 0.31 again must not start them moving,
    // or rendersLike would fail, and both must then render identically.
    a.setVolume (0.31f);
    EXPECT_TRUE (a.rendersLike (b));
    EXPECT_EQ (run (a), run (b));
}

TEST (K_514Test, StageShapeStaysWithinTwoMillionthsOfTheExactSineCascade)
{
    // In float: b = sin(x), c = sin(b + b^8 - 0.1), d = sin(c + c^4 - 0.1), and the result is d +
    // d^2 - 0.1.
    const auto exact = [] (float x)
    {
        const auto b = std::sin (x);
        const auto b4 = b * b * b * b;
        const auto c = std::sin (b + b4 * b4 - 0.1f);
        const auto c2 = c * c;
        const auto d = std::sin (c + c2 * c2 - 0.1f);
        return d + d * d - 0.1f;
    };

    // Densely over the range that audio reaches, then coarser out to where
    // the exact sine takes over.
    double worst = 0.0;
    // 1,600,001 points spaced 1e-5 apart cover -8 to 8; the next loop steps by 0.0123 out to 1000
    // either side.
    for (int i = -800000; i <= 800000; ++i)
    {
        const auto x = (float) i * 1.0e-5f;
        worst = std::max (worst, std::abs ((double) K_514::stageShape (x) - (double) exact (x)));
    }
    for (auto x = -1000.0f; x <= 1000.0f; x += 0.0123f)
        worst = std::max (worst, std::abs ((double) K_514::stageShape (x) - (double) exact (x)));

    EXPECT_LT (worst, 2.0e-6);
    EXPECT_GT (worst, 0.0); // the fast sine is in use, not std::sin

    // Zero matches exactly, and both infinity and NaN come out as NaN.
    EXPECT_EQ (K_514::stageShape (0.0f), exact (0.0f));
    EXPECT_TRUE (std::isnan (K_514::stageShape (std::numeric_limits<float>::infinity())));
    EXPECT_TRUE (std::isnan (K_514::stageShape (std::nanf (""))));
}

// processBlockWithVolumes must equal calling setVolume before every processSample. That covers
// samples, the stored volume and both ramps.
TEST (K_514Test, VolumesPerSampleInABlockMatchSetVolumeBeforeEverySample)
{
    stk::Stk context;
    context.setSampleRate (48000.0);

    for (auto type : { K_514::ShaperType::clipCascade, K_514::ShaperType::stageCascade })
    {
        K_514 block (context), single (context);
        prepareAll ({ &block, &single }, type);

        juce::Random random (5);
        std::vector<double> a (200), b (200);
        std::vector<float> volumes (200);

        // Channel after channel, as the owner runs them: the second channel's
        // ramp has heard every volume of the first.
        for (int round = 0; round < 6; ++round)
        {
            for (int ch = 0; ch < 3; ++ch)
            {
                // Outside round 3, samples 0 to 19 of every 50 hold 0.3 and the rest lie in [-0.1,
                // 1.1), where the limits at 0 and 1 apply. In round 3 every sample holds 0.3
                // except samples 100 to 109.
                for (size_t i = 0; i < a.size(); ++i)
                {
                    a[i] = b[i] = 2.0 * random.nextDouble() - 1.0;
                    // Runs of equal volumes, jumps, and values the limits
                    // catch; in one round a single excursion that returns to
                    // where the other ramp's target was.
                    volumes[i] = round == 3 ? (i >= 100 && i < 110 ? random.nextFloat() : 0.3f)
                                            : i % 50 < 20 ? 0.3f : 1.2f * random.nextFloat() - 0.1f;
                }

                // Channel 2 is included, so its volumes must leave the stored volume and ramps
                // exactly as setVolume would.
                block.processBlockWithVolumes (a.data(), volumes.data(), (int) a.size(), ch);
                for (size_t i = 0; i < b.size(); ++i)
                {
                    single.setVolume (volumes[i]);
                    single.processSample (b[i], ch);
                }

                for (size_t i = 0; i < a.size(); ++i)
                    ASSERT_EQ (a[i], b[i]) << "type " << (int) type << " round " << round << " channel " << ch << " sample " << i;
                EXPECT_EQ (block.volume, single.volume);

                // Both ramps stand exactly alike: same values from here on.
                for (int r = 0; r < 2; ++r)
                {
                    // These are copies, so stepping them 2500 times, past any 2400-sample glide,
                    // leaves the saturators untouched.
                    auto blockRamp = block.gainRamp[r];
                    auto singleRamp = single.gainRamp[r];
                    ASSERT_EQ (blockRamp.getTargetValue(), singleRamp.getTargetValue()) << "round " << round << " ramp " << r;
                    for (int step = 0; step < 2500; ++step)
                        ASSERT_EQ (blockRamp.getNextValue(), singleRamp.getNextValue()) << "round " << round << " ramp " << r << " step " << step;
                }
            }
        }
    }
}

TEST (K_514Test, APairWithVolumesMatchesOneSaturatorAfterTheOther)
{
    // The MOD pair: the clip cascade, then the stage cascade on its output,
    // each with its own volumes; stepped side by side they must give the
    // samples, volumes and ramps of the one-after-the-other run.
    stk::Stk context;
    context.setSampleRate (48000.0);
    // The pair saturators run through processPairWithVolumes. The alone ones render the same data
    // in two passes, clip cascade first.
    K_514 firstPair (context), secondPair (context), firstAlone (context), secondAlone (context);
    prepareAll ({ &firstPair, &firstAlone }, K_514::ShaperType::clipCascade);
    prepareAll ({ &secondPair, &secondAlone }, K_514::ShaperType::stageCascade);

    juce::Random random (9);
    std::vector<double> a (150), b (150);
    std::vector<float> firstVolumes (150), secondVolumes (150);

    for (int round = 0; round < 6; ++round)
    {
        for (int ch = 0; ch < 3; ++ch)
        {
            for (size_t i = 0; i < a.size(); ++i)
            {
                a[i] = b[i] = 2.0 * random.nextDouble() - 1.0;
                // The first volumes hold 0.2 on samples 0 to 9 of every 40 and lie in [0, 0.4)
                // otherwise. The second volumes lie in [-0.1, 1.1), or stay at 0.5 throughout
                // round 2.
                firstVolumes[i] = i % 40 < 10 ? 0.2f : 0.4f * random.nextFloat();
                secondVolumes[i] = round == 2 ? 0.5f : 1.2f * random.nextFloat() - 0.1f;
            }

            // Works in place on a: each sample passes the clip cascade and then the stage cascade,
            // each stepping its own ramp with its own volumes.
            K_514::processPairWithVolumes (firstPair, firstVolumes.data(), secondPair, secondVolumes.data(), a.data(), (int) a.size(), ch);
            firstAlone.processBlockWithVolumes (b.data(), firstVolumes.data(), (int) b.size(), ch);
            secondAlone.processBlockWithVolumes (b.data(), secondVolumes.data(), (int) b.size(), ch);

            for (size_t i = 0; i < a.size(); ++i)
                ASSERT_EQ (a[i], b[i]) << "round " << round << " channel " << ch << " sample " << i;

            for (auto [pair, alone] : { std::pair { &firstPair, &firstAlone }, std::pair { &secondPair, &secondAlone } })
            {
                EXPECT_EQ (pair->volume, alone->volume);
                for (int r = 0; r < 2; ++r)
                {
                    auto pairRamp = pair->gainRamp[r];
                    auto aloneRamp = alone->gainRamp[r];
                    for (int step = 0; step < 2500; ++step)
                        ASSERT_EQ (pairRamp.getNextValue(), aloneRamp.getNextValue()) << "round " << round << " ramp " << r << " step " << step;
                }
            }
        }
    }
}

TEST (K_514Test, TwoStereoBlocksSideBySideMatchOneAfterTheOther)
{
    // The O2 chains' stage cascades run their four blockers in one loop; a
    // clip cascade takes the one-after-the-other path. Samples and blocker
    // states must equal separate runs, with ramps at rest and in motion.
    stk::Stk context;
    context.setSampleRate (48000.0);

    for (auto secondType : { K_514::ShaperType::stageCascade, K_514::ShaperType::clipCascade })
    {
        K_514 first (context), second (context), firstAlone (context), secondAlone (context);
        prepareAll ({ &first, &firstAlone }, K_514::ShaperType::stageCascade);
        prepareAll ({ &second, &secondAlone }, secondType);

        juce::Random random (4);
        for (int round = 0; round < 5; ++round)
        {
            // Round 0 gives the first saturator volume 0, where prepare left its ramps. Later
            // rounds retarget the two to 0.2 * round and 0.9 - 0.15 * round.
            const auto v1 = 0.2f * (float) round, v2 = 0.9f - 0.15f * (float) round;
            for (auto* k : { &first, &firstAlone }) k->setVolume (v1);
            for (auto* k : { &second, &secondAlone }) k->setVolume (v2);

            // Blocks alternate 150 and 550 samples, reaching only 1550 in total, so the 2400-step
            // ramps that are retargeted are still moving in every round.
            const int n = 150 + 400 * (round % 2);
            std::vector<double> buffers[4], expected[4];
            for (int b = 0; b < 4; ++b)
            {
                buffers[b].resize ((size_t) n);
                for (auto& x : buffers[b])
                    x = 1.5 * (2.0 * random.nextDouble() - 1.0);
                expected[b] = buffers[b];
            }

            // In one call, the first saturator takes buffers 0 and 1 and the second takes buffers
            // 2 and 3.
            K_514::processStereoBlocks (first, buffers[0].data(), buffers[1].data(), second, buffers[2].data(), buffers[3].data(), n);
            firstAlone.processStereoBlock (expected[0].data(), expected[1].data(), n);
            secondAlone.processStereoBlock (expected[2].data(), expected[3].data(), n);

            for (int b = 0; b < 4; ++b)
                for (int i = 0; i < n; ++i)
                    ASSERT_EQ (buffers[b][(size_t) i], expected[b][(size_t) i]) << "type " << (int) secondType << " round " << round << " buffer " << b << " sample " << i;

            for (int ch = 0; ch < 2; ++ch)
            {
                EXPECT_EQ (first.dcBlocker[ch].state, firstAlone.dcBlocker[ch].state);
                EXPECT_EQ (second.dcBlocker[ch].state, secondAlone.dcBlocker[ch].state);
                EXPECT_EQ (first.gainRamp[ch].getCurrentValue(), firstAlone.gainRamp[ch].getCurrentValue());
                EXPECT_EQ (second.gainRamp[ch].getCurrentValue(), secondAlone.gainRamp[ch].getCurrentValue());
            }
        }
    }
}

TEST (K_514Test, AdvancingLeavesTheSaturatorAsRenderingDoes)
{
    // A saturator whose output nobody reads only steps: its ramps and
    // blockers must end where rendering leaves them, so that both go on
    // alike, with ramps at rest and in motion, over lengths around a chunk.
    stk::Stk context;
    context.setSampleRate (48000.0);

    for (auto type : { K_514::ShaperType::stageCascade, K_514::ShaperType::clipCascade })
    {
        K_514 advanced (context), rendered (context);
        prepareAll ({ &advanced, &rendered }, type);

        juce::Random random (5);
        const int lengths[] = { 1, 100, 256, 257, 700, 3000 };

        for (int round = 0; round < 6; ++round)
        {
            // Even rounds set 0.15, 0.45 and 0.75; odd rounds carry on from wherever the glide
            // stands.
            if (round % 2 == 0)
                for (auto* k : { &advanced, &rendered })
                    k->setVolume (0.15f + 0.15f * (float) round);

            const auto n = (size_t) lengths[round];
            std::vector<double> samples[2];
            for (auto& channel : samples)
            {
                channel.resize (n);
                for (auto& x : channel)
                    x = 1.5 * (2.0 * random.nextDouble() - 1.0);
            }

            auto copies = samples;
            // The advanced samples are not checked; only ramps and blocker states must end where
            // rendering leaves them.
            advanced.advanceStereoBlock (samples[0].data(), samples[1].data(), (int) n);
            rendered.processStereoBlock (copies[0].data(), copies[1].data(), (int) n);

            for (int ch = 0; ch < 2; ++ch)
            {
                EXPECT_EQ (advanced.dcBlocker[ch].state, rendered.dcBlocker[ch].state) << "type " << (int) type << " round " << round;
                EXPECT_EQ (advanced.gainRamp[ch].getCurrentValue(), rendered.gainRamp[ch].getCurrentValue()) << "type " << (int) type << " round " << round;
                EXPECT_EQ (advanced.gainRamp[ch].isSmoothing(), rendered.gainRamp[ch].isSmoothing());
            }
        }
    }
}

namespace
{
    // Uniform noise in [-amplitude, amplitude), drawn in order from the given generator.
    std::vector<double> noise (juce::Random& random, int n, double amplitude)
    {
        std::vector<double> x ((size_t) n);
        for (auto& v : x)
            v = amplitude * (2.0 * random.nextDouble() - 1.0);
        return x;
    }

    // Compares both channels' blocker states and current ramp values; samples are compared
    // separately.
    void expectSameState (const K_514& a, const K_514& b, const std::string& where)
    {
        for (int ch = 0; ch < 2; ++ch)
        {
            EXPECT_EQ (a.dcBlocker[ch].state, b.dcBlocker[ch].state) << where << ", channel " << ch;
            EXPECT_EQ (a.gainRamp[ch].getCurrentValue(), b.gainRamp[ch].getCurrentValue()) << where << ", channel " << ch;
        }
    }
}

TEST (K_514Test, AHeldBlockSettlesAsAdvancingItThenWould)
{
    // Held steps run later, alone or beside another stage cascade's render of
    // any length, with the blockers' coefficients of when they were held; the
    // twin takes the blockers' states, and rendering beside them is the same
    // as rendering alone. Held inputs beyond the fast sine's range (from a
    // huge left channel) take the general shaper as they would have then.
    stk::Stk context;
    context.setSampleRate (48000.0);

    const int heldLengths[] = { 64, 300, 512 };
    const int renderedLengths[] = { 0, 1, 64, 300, 700 };

    // Held lengths never exceed the 512 reserved below. A rendered length of 0 settles the held
    // steps with nothing rendered beside them.
    for (auto heldAmplitude : { 1.2, 1.0e5 })
    for (auto heldLength : heldLengths)
        for (auto renderedLength : renderedLengths)
        {
            const auto where = "held " + std::to_string (heldLength) + " at " + std::to_string (heldAmplitude)
                             + ", rendered " + std::to_string (renderedLength);
            K_514 holder (context), twin (context), advanced (context), rendered (context), renderedAlone (context);
            prepareAll ({ &holder, &twin, &advanced, &rendered, &renderedAlone }, K_514::ShaperType::stageCascade);
            // Reserves room for the longest held block. holdStereoBlock refuses anything longer,
            // as the refusal test shows with 65 against 64.
            holder.reserveHeldBlocks (512);

            for (auto* k : { &holder, &twin, &advanced })
                k->setVolume (0.4f);
            for (auto* k : { &rendered, &renderedAlone })
                k->setVolume (0.7f);

            // Seeded from the two lengths, so each combination has its own fixed data.
            juce::Random random (heldLength + renderedLength);
            auto left = noise (random, heldLength, heldAmplitude), right = noise (random, heldLength, 0.3);
            auto advancedLeft = left, advancedRight = right;

            // Holding is given twin's address. twin then copies holder's state and must still end
            // where advanced does once the held steps are carried out.
            ASSERT_TRUE (holder.holdStereoBlock (left.data(), right.data(), heldLength, &twin)) << where;
            advanced.advanceStereoBlock (advancedLeft.data(), advancedRight.data(), heldLength);
            twin.copyStateFrom (holder);

            // A new cutoff between holding and settling changes nothing for the held steps.
            for (auto* k : { &holder, &advanced })
                k->setDCBlockerHpfFreq (15.0f);

            auto x = noise (random, renderedLength, 0.8), y = noise (random, renderedLength, 0.8);
            auto xAlone = x, yAlone = y;
            // Renders rendered and carries out holder's held steps, which must use the
            // coefficients from when they were held, not the 15 Hz set since.
            K_514::processStereoBlockBeside (rendered, x.data(), y.data(), renderedLength, holder);
            renderedAlone.processStereoBlock (xAlone.data(), yAlone.data(), renderedLength);

            // The held block is used up, so holder has nothing left to settle.
            EXPECT_FALSE (holder.isHoldingBlock()) << where;
            expectSameState (holder, advanced, where);
            expectSameState (twin, advanced, where + ", twin");
            expectSameState (rendered, renderedAlone, where + ", rendered");
            EXPECT_EQ (x, xAlone) << where;
            EXPECT_EQ (y, yAlone) << where;
        }
}

TEST (K_514Test, AGainAppliedAsTheSamplesAreWrittenEqualsOneAppliedAfter)
{
    // Rendering may take a gain for the samples it writes: the same as
    // rendering and then multiplying, for either shaper, before the first
    // volume, at rest and along a ramp, stereo, one channel, a channel the
    // saturator never shapes, and beside a held block.
    enum class Call { stereo, left, third, beside };
    stk::Stk context;
    context.setSampleRate (48000.0);

    // State 0 renders before any volume, state 1 with both ramps put at rest at 0.6, and state 2
    // along the glide from 0 toward 0.6.
    for (auto type : { K_514::ShaperType::clipCascade, K_514::ShaperType::stageCascade })
        for (int state = 0; state < 3; ++state)
            for (auto call : { Call::stereo, Call::left, Call::third, Call::beside })
                for (auto gain : { 0.9, 1.0 })
                {
                    const auto where = "type " + std::to_string ((int) type) + ", state " + std::to_string (state)
                                     + ", call " + std::to_string ((int) call) + ", gain " + std::to_string (gain);
                    K_514 scaled (context), plain (context), holderA (context);
                    prepareAll ({ &scaled, &plain }, type);
                    prepareAll ({ &holderA }, K_514::ShaperType::stageCascade);
                    holderA.setVolume (0.3f);

                    for (auto* k : { &scaled, &plain })
                    {
                        if (state >= 1)
                            k->setVolume (0.6f);
                        // setCurrentAndTargetValue places the ramp at rest at 0.6 at once,
                        // skipping the glide.
                        if (state == 1)
                            for (int ch = 0; ch < 2; ++ch)
                                k->gainRamp[ch].setCurrentAndTargetValue (0.6);
                    }

                    juce::Random random (7);
                    const int n = 300;
                    auto left = noise (random, n, 1.3), right = noise (random, n, 0.4);
                    auto expectedLeft = left, expectedRight = right;

                    switch (call)
                    {
                        case Call::stereo: scaled.processStereoBlock (left.data(), right.data(), n, gain); break;
                        case Call::left:   scaled.processBlock (left.data(), n, 0, gain); break;
                        // Channel 2 is never shaped, so here the result is the input times gain.
                        case Call::third:  scaled.processBlock (left.data(), n, 2, gain); break;
                        case Call::beside:
                        {
                            // holderA holds one stage-cascade block using the same noise for both
                            // channels, and scaled then renders beside it.
                            holderA.reserveHeldBlocks (n);
                            auto held = noise (random, n, 0.5);
                            ASSERT_TRUE (holderA.holdStereoBlock (held.data(), held.data(), n, nullptr));
                            K_514::processStereoBlockBeside (scaled, left.data(), right.data(), n, holderA, gain);
                            break;
                        }
                    }

                    if (call == Call::left || call == Call::third)
                        plain.processBlock (expectedLeft.data(), n, call == Call::left ? 0 : 2);
                    else
                        plain.processStereoBlock (expectedLeft.data(), expectedRight.data(), n);

                    // The expected output is rendered without gain, then multiplied. Gain 1.0
                    // checks that the gain-taking path leaves the plain result unchanged bit for
                    // bit.
                    for (auto& x : expectedLeft)
                        x *= gain;
                    // Single-channel calls leave right alone, so right must still equal its
                    // untouched copy.
                    if (call == Call::stereo || call == Call::beside)
                        for (auto& x : expectedRight)
                            x *= gain;

                    EXPECT_EQ (left, expectedLeft) << where;
                    EXPECT_EQ (right, expectedRight) << where;
                    expectSameState (scaled, plain, where);
                }
}

TEST (K_514Test, RampsComingToRestOnAnotherValueRenderAsPerSample)
{
    // A resting ramp's blends are written out once per value and then only
    // read: coming to rest on a new value (or back on an earlier one) must
    // blend with that value in every block-rendering call, as rendering
    // sample by sample does.
    enum class Call { channels, stereo, twoStereo, beside, held };
    stk::Stk context;
    context.setSampleRate (48000.0);
    // 0.3 appears twice so a ramp comes back to rest on an earlier value; 0.0 and 1.0 are the two
    // ends of the range.
    const float volumes[] = { 0.3f, 0.65f, 0.3f, 0.0f, 1.0f };

    for (auto type : { K_514::ShaperType::clipCascade, K_514::ShaperType::stageCascade })
        for (auto call : { Call::channels, Call::stereo, Call::twoStereo, Call::beside, Call::held })
        {
            // Holding is refused for the clip cascade, so the held and beside paths run only with
            // the stage cascade.
            if (type == K_514::ShaperType::clipCascade && (call == Call::beside || call == Call::held))
                continue;

            const auto where = "type " + std::to_string ((int) type) + ", call " + std::to_string ((int) call);
            K_514 tested (context), reference (context), helper (context);
            prepareAll ({ &tested, &reference, &helper }, type);
            for (auto* k : { &tested, &helper })
                k->reserveHeldBlocks (64);
            helper.setVolume (0.5f);

            juce::Random random (11);
            // Scratch blocks for the helper's stereo rendering and holding; their content is never
            // checked.
            std::vector<double> scratch[2] = { std::vector<double> (64), std::vector<double> (64) };

            for (auto v : volumes)
            {
                for (auto* k : { &tested, &reference })
                    k->setVolume (v);

                // Past the 50 ms ramp, then on at rest, a block of 64 at a time.
                for (int block = 0; block < 45; ++block)
                {
                    const auto blockWhere = where + ", volume " + std::to_string (v) + ", block " + std::to_string (block);
                    // 45 blocks of 64 make 2880 samples. The 2400-sample glide ends inside the
                    // 38th block, and the last 480 samples run at rest.
                    auto left = noise (random, 64, 0.9), right = noise (random, 64, 0.4);
                    auto expectedLeft = left, expectedRight = right;

                    // The reference renders channels 0 and 1 sample by sample, interleaved.
                    for (size_t i = 0; i < 64; ++i)
                    {
                        reference.processSample (expectedLeft[i], 0);
                        reference.processSample (expectedRight[i], 1);
                    }

                    switch (call)
                    {
                        case Call::channels:
                            tested.processBlock (left.data(), 64, 0);
                            tested.processBlock (right.data(), 64, 1);
                            break;
                        case Call::stereo:
                            tested.processStereoBlock (left.data(), right.data(), 64);
                            break;
                        case Call::twoStereo:
                            K_514::processStereoBlocks (tested, left.data(), right.data(), helper, scratch[0].data(), scratch[1].data(), 64);
                            break;
                        case Call::beside:
                            ASSERT_TRUE (helper.holdStereoBlock (scratch[0].data(), scratch[1].data(), 64, nullptr)) << blockWhere;
                            K_514::processStereoBlockBeside (tested, left.data(), right.data(), 64, helper);
                            break;
                        case Call::held:
                            // Only the blockers' states tell what blends a held block took.
                            ASSERT_TRUE (tested.holdStereoBlock (left.data(), right.data(), 64, nullptr)) << blockWhere;
                            // settle carries out the held steps at once. left and right are then
                            // set to the expected samples so that only the states decide.
                            tested.settle();
                            left = expectedLeft;
                            right = expectedRight;
                            break;
                    }

                    ASSERT_EQ (left, expectedLeft) << blockWhere;
                    ASSERT_EQ (right, expectedRight) << blockWhere;
                    expectSameState (tested, reference, blockWhere);
                }

                // After 2880 samples every volume has been reached.
                EXPECT_FALSE (tested.gainRamp[0].isSmoothing()) << where << ", volume " << v;
            }
        }
}

TEST (K_514Test, HoldingIsRefusedOrDroppedWhereItCannotWait)
{
    stk::Stk context;
    context.setSampleRate (48000.0);
    K_514 stage (context), clip (context);
    prepareAll ({ &stage }, K_514::ShaperType::stageCascade);
    prepareAll ({ &clip }, K_514::ShaperType::clipCascade);

    for (auto* k : { &stage, &clip })
    {
        k->reserveHeldBlocks (64);
        k->setVolume (0.5f);
    }

    std::vector<double> x (100, 0.5);

    // A clip cascade never holds.
    EXPECT_FALSE (clip.holdStereoBlock (x.data(), x.data(), 64, nullptr));
    // 65 samples exceed the 64 reserved.
    EXPECT_FALSE (stage.holdStereoBlock (x.data(), x.data(), 65, nullptr));
    EXPECT_TRUE (stage.holdStereoBlock (x.data(), x.data(), 64, nullptr));
    // Only one block can wait at a time, so the second request is refused while the first is held.
    EXPECT_FALSE (stage.holdStereoBlock (x.data(), x.data(), 64, nullptr));

    // A reset starts the blockers afresh, and the held steps are dropped with it.
    const auto rest = stage.dcBlocker[0].state;
    // Nothing has been rendered yet, so rest is the blocker state prepare left. After reset and
    // settle it must be that again, which shows the held steps were dropped.
    stage.reset();
    EXPECT_FALSE (stage.isHoldingBlock());
    stage.settle();
    EXPECT_EQ (stage.dcBlocker[0].state, rest);
}

TEST (K_514Test, AStereoPairRetargetsTheOtherChannelsRampsAsChannelByChannelDoes)
{
    // Channel 0's volumes reach channel 1's ramps only as targets, and the
    // other way round: a run that never leaves their target leaves them
    // alone, any change restarts them towards the run's last volume.
    struct Run
    {
        float target;   // where all four ramps rest first
        std::vector<float> volumes;
    };

    // Returns a copy of v with element i replaced, for building the runs below.
    const auto with = [] (std::vector<float> v, int i, float value) { v[(size_t) i] = value; return v; };
    const std::vector<float> steady (50, 0.3f), high (50, 1.0f);

    const Run runs[] {
        { 0.3f, steady },                                  // the target throughout
        { 0.3f, std::vector<float> (50, 0.5f) },           // another value throughout
        { 0.3f, with (std::vector<float> (50, 0.5f), 0, 0.3f) },   // a change from the first to the second only
        { 0.3f, with (steady, 1, 0.7f) },                  // away and back
        { 0.3f, with (steady, 49, 0.6f) },                 // a change at the end
        { 1.0f, with (with (high, 1, 2.0f), 2, 1.5f) },    // beyond the limit: the same once limited
    };

    stk::Stk context;
    context.setSampleRate (48000.0);

    for (size_t r = 0; r < std::size (runs); ++r)
    {
        K_514 firstStereo (context), secondStereo (context), firstAlone (context), secondAlone (context);
        prepareAll ({ &firstStereo, &firstAlone }, K_514::ShaperType::clipCascade);
        prepareAll ({ &secondStereo, &secondAlone }, K_514::ShaperType::stageCascade);

        // All four saturators start with their volume and both ramps at rest on the run's target.
        for (auto* k : { &firstStereo, &secondStereo, &firstAlone, &secondAlone })
        {
            k->setVolume (runs[r].target);
            for (int ch = 0; ch < 2; ++ch)
                k->gainRamp[ch].setCurrentAndTargetValue (runs[r].target);
        }

        const auto n = (int) runs[r].volumes.size();
        const std::vector<float> resting ((size_t) n, runs[r].target);
        std::vector<double> left ((size_t) n, 0.2), right ((size_t) n, -0.4);
        auto expectedLeft = left, expectedRight = right;

        // The run on one channel, the other standing on the target.
        for (int moving = 0; moving < 2; ++moving)
        {
            // The moving channel gets the run's volumes; the other stands on the target
            // throughout.
            const auto* zero = moving == 0 ? runs[r].volumes.data() : resting.data();
            const auto* one = moving == 1 ? runs[r].volumes.data() : resting.data();

            // Reference: channel 0 and then channel 1 through the per-channel pair call. Buffers
            // and saturators carry over from the first moving pass into the second.
            K_514::processPairWithVolumes (firstAlone, zero, secondAlone, zero, expectedLeft.data(), n, 0);
            K_514::processPairWithVolumes (firstAlone, one, secondAlone, one, expectedRight.data(), n, 1);

            const float* const volumes[] = { zero, one };
            // The stereo overload takes one volume array per channel for each saturator.
            K_514::processPairWithVolumes (firstStereo, volumes, secondStereo, volumes, left.data(), right.data(), n);

            EXPECT_EQ (left, expectedLeft) << "run " << r << ", moving " << moving;
            EXPECT_EQ (right, expectedRight) << "run " << r << ", moving " << moving;

            for (auto [stereo, alone] : { std::pair { &firstStereo, &firstAlone }, std::pair { &secondStereo, &secondAlone } })
                for (int ch = 0; ch < 2; ++ch)
                {
                    auto stereoRamp = stereo->gainRamp[ch];
                    auto aloneRamp = alone->gainRamp[ch];
                    // Equal smoothing flags plus 2500 equal steps on copies show that both ramps
                    // stand alike.
                    EXPECT_EQ (stereoRamp.isSmoothing(), aloneRamp.isSmoothing()) << "run " << r << ", moving " << moving << ", ramp " << ch;
                    for (int step = 0; step < 2500; ++step)
                        ASSERT_EQ (stereoRamp.getNextValue(), aloneRamp.getNextValue()) << "run " << r << ", moving " << moving << ", ramp " << ch;
                }
        }
    }
}

TEST (K_514Test, AStereoPairWithVolumesMatchesChannelZeroThenChannelOne)
{
    // The MOD pair on both channels at once must leave samples, ramps and
    // volumes as running channel 0 and then channel 1 does, for either
    // order of the shapers, over lengths around a chunk.
    using Type = K_514::ShaperType;
    const std::pair<Type, Type> orders[] = { { Type::clipCascade, Type::stageCascade },
                                             { Type::stageCascade, Type::clipCascade },
                                             { Type::stageCascade, Type::stageCascade } };
    stk::Stk context;
    context.setSampleRate (48000.0);

    for (const auto& [firstType, secondType] : orders)
    {
        K_514 firstStereo (context), secondStereo (context), firstAlone (context), secondAlone (context);
        prepareAll ({ &firstStereo, &firstAlone }, firstType);
        prepareAll ({ &secondStereo, &secondAlone }, secondType);

        juce::Random random (21);

        for (int round = 0; round < 8; ++round)
        {
            // 300 samples, except in rounds 3 and 7, which take 1 to 600.
            const int n = round % 4 == 3 ? 1 + random.nextInt (600) : 300;
            std::vector<double> left ((size_t) n), right ((size_t) n);
            std::vector<float> volumes[4];

            for (auto& v : volumes)
                v.resize ((size_t) n);

            // Samples 0 to 11 of every 40 hold 0.25 and the others lie in [-0.1, 1.1). The last
            // sample of every array is 0.3, and in round 2 channel 1's arrays hold 0.3 throughout.
            for (int i = 0; i < n; ++i)
            {
                left[(size_t) i] = 2.0 * random.nextDouble() - 1.0;
                right[(size_t) i] = 2.0 * random.nextDouble() - 1.0;

                // Runs of one volume, jumps, values the limits catch, each
                // run ending on 0.3; in one round channel 1 stands on 0.3
                // throughout while its ramps still move towards it, so only
                // channel 0's excursions restart them.
                for (int k = 0; k < 4; ++k)
                    volumes[k][(size_t) i] = (round == 2 && k % 2 == 1) || i == n - 1 ? 0.3f
                                           : i % 40 < 12 ? 0.25f : 1.2f * random.nextFloat() - 0.1f;
            }

            auto expectedLeft = left, expectedRight = right;
            // Reference: both saturators on channel 0, then both on channel 1. Volumes 0 and 2
            // drive the left channel, and 1 and 3 the right.
            K_514::processPairWithVolumes (firstAlone, volumes[0].data(), secondAlone, volumes[2].data(), expectedLeft.data(), n, 0);
            K_514::processPairWithVolumes (firstAlone, volumes[1].data(), secondAlone, volumes[3].data(), expectedRight.data(), n, 1);

            const float* const firstVolumes[] = { volumes[0].data(), volumes[1].data() };
            const float* const secondVolumes[] = { volumes[2].data(), volumes[3].data() };
            K_514::processPairWithVolumes (firstStereo, firstVolumes, secondStereo, secondVolumes, left.data(), right.data(), n);

            for (int i = 0; i < n; ++i)
            {
                ASSERT_EQ (left[(size_t) i], expectedLeft[(size_t) i]) << "round " << round << " left sample " << i;
                ASSERT_EQ (right[(size_t) i], expectedRight[(size_t) i]) << "round " << round << " right sample " << i;
            }

            for (auto [stereo, alone] : { std::pair { &firstStereo, &firstAlone }, std::pair { &secondStereo, &secondAlone } })
            {
                EXPECT_EQ (stereo->volume, alone->volume);
                for (int r = 0; r < 2; ++r)
                {
                    auto stereoRamp = stereo->gainRamp[r];
                    auto aloneRamp = alone->gainRamp[r];
                    ASSERT_EQ (stereoRamp.getTargetValue(), aloneRamp.getTargetValue()) << "round " << round << " ramp " << r;
                    for (int step = 0; step < 2500; ++step)
                        ASSERT_EQ (stereoRamp.getNextValue(), aloneRamp.getNextValue()) << "round " << round << " ramp " << r << " step " << step;
                }

                // Blocker states must match as well, for both shaper orders.
                for (int ch = 0; ch < 2; ++ch)
                    EXPECT_EQ (stereo->dcBlocker[ch].state, alone->dcBlocker[ch].state);
            }
        }
    }
}
