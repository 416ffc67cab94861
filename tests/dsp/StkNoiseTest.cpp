/*
 * Checks stk::Noise in three ways. Single draws must stay within -1..1 and have the mean and mean
 * square of a uniform spread, with more precision than a float holds. Generators seeded alike must
 * give identical streams that other generators' draws and std::rand leave untouched. The frame
 * overload must write one channel of interleaved frames only.
 */
#include "dsp/StkNoise.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

TEST (StkNoiseTest, WhiteNoiseInRangeWithDoubleResolution)
{
    stk::Stk context;
    stk::Noise noise (context, 1234u);

    const int count = 200000;
    double sum = 0.0, sumSquares = 0.0;
    int finerThanFloat = 0;

    for (int i = 0; i < count; ++i)
    {
        const auto v = noise.tick();
        ASSERT_GE (v, -1.0);
        ASSERT_LE (v, 1.0);
        sum += v;
        sumSquares += v * v;
        // A draw that changes when rounded to float and back carries bits a float cannot hold;
        // more than half of the 200000 draws must do so.
        finerThanFloat += (double) (float) v != v ? 1 : 0;
    }

    EXPECT_NEAR (sum / count, 0.0, 0.01);
    EXPECT_NEAR (sumSquares / count, 1.0 / 3.0, 0.01); // variance of uniform -1..1
    EXPECT_GT (finerThanFloat, count / 2);
}

TEST (StkNoiseTest, EachObjectOwnsItsGenerator)
{
    stk::Stk context;
    stk::Noise a (context, 77u), b (context, 77u), other (context, 78u);

    std::srand (1);
    int differences = 0;

    for (int i = 0; i < 1000; ++i)
    {
        // Interleaved draws and the process-wide rand() must not disturb either stream.
        const auto x = a.tick();
        (void) std::rand();
        (void) other.tick();
        const auto y = b.tick();
        ASSERT_EQ (x, y) << "draw " << i;
        // Seeds 78 and 77 differ, so those streams should almost never agree; at most 9 equal
        // draws in 1000 pass.
        differences += x != other.lastOut() ? 1 : 0;
    }

    EXPECT_GT (differences, 990);
}

TEST (StkNoiseTest, TickFillsOneChannelOfInterleavedFrames)
{
    stk::Stk context;
    stk::Noise noise (context, 5u), reference (context, 5u);

    stk::StkFrames frames (16, 3);
    for (unsigned f = 0; f < 16; ++f)
        for (unsigned ch = 0; ch < 3; ++ch)
            frames (f, ch) = 9.0;

    auto& returned = noise.tick (frames, 1);
    EXPECT_EQ (&returned, &frames);

    for (unsigned f = 0; f < 16; ++f)
    {
        EXPECT_EQ (frames (f, 0), 9.0);
        // The reference, seeded alike, yields draw by draw the values channel 1 must hold, while
        // channels 0 and 2 keep the 9.0 fill.
        EXPECT_EQ (frames (f, 1), reference.tick());
        EXPECT_EQ (frames (f, 2), 9.0);
    }

    // After the fill both lastOut and lastFrame give the last value written, that of frame 15.
    EXPECT_EQ (noise.lastOut(), frames (15, 1));
    EXPECT_EQ (noise.lastFrame (0, 0), frames (15, 1));

    stk::StkFrames mono (4, 1);
    noise.tick (mono, 3); // no such channel: untouched
    for (unsigned f = 0; f < 4; ++f)
        EXPECT_EQ (mono (f, 0), 0.0);
}
