// Renders every meter as the panel places it, at its floor, in the middle
// and at full scale, in each theme; checks that each meter's picture changes
// between those states and that the sheet of each theme matches the one
// committed in docs/screenshots (VOREX_GALLERY_DIR rewrites them, see
// laf/ScreenshotCheck.h).

#include <gtest/gtest.h>

#include "common/TestEnvironment.h"
#include "editor/BrickwallLimiterGRMeter.h"
#include "editor/ClipMeter.h"
#include "editor/GRLimitLEDComponent.h"
#include "editor/GainReductionMeter.h"
#include "editor/IOMeter.h"
#include "laf/EmbeddedImages.h"
#include "laf/LafTestSupport.h"
#include "laf/ScreenshotCheck.h"
#include "MeterTestSupport.h"

#include <array>

using metertest::tick;

namespace
{
    // The three states each meter is shown in, in this order: a Scale's value indexes the
    // three-entry tables in show, the pictures array and the sheet's columns.
    enum class Scale
    {
        floor,
        middle,
        full
    };

    // The meter section of the panel in the design space (scale 1), from
    // x = 830 to 1490, with the limiter's bar meter set above the face.
    class MeterBridge : public juce::Component
    {
    public:
        // Panel coordinates minus left give bridge coordinates, so x = 844 lands at 14; the width
        // of 660 is 1490 - 830.
        static constexpr int left = 830, width = 660, height = 692;

        explicit MeterBridge (int themeToShow)
            : theme (themeToShow)
        {
            setSize (width, height);
            // theme indexes this table and the next, so it must be 0, 1 or 2, as the test's loop
            // gives it.
            const int backgrounds[] = { 1, 0, 2 };
            background = EmbeddedImages::get (backgrounds[theme]);
            const int faces[] = { 96, 95, 100 }; // black, yellow, blue
            face = EmbeddedImages::get (faces[theme]);
            // The needle takes 0 in the dark theme and 1 in the other two.
            needle.setNeedleAndColour (theme == Globals::dark ? 0 : 1);
            clip.setTheme ((Globals::Theme) theme);
            led.setTheme ((Globals::Theme) theme);

            // Each meter's bounds are given in panel coordinates; place shifts them by left.
            place (ioMeters[0], 844, 150, 34, 455);
            place (ioMeters[1], 863, 150, 34, 455);
            place (ioMeters[2], 1422, 150, 34, 455);
            place (ioMeters[3], 1441, 150, 34, 455);
            place (needle, 1036, 179, 260, 118);
            place (clip, 1003, 336, 315, 24);
            place (led, 975, 586, 87, 87);
            place (limiter, 1106, 46, 109, 34);
        }

        void show (Scale scale)
        {
            const auto s = (size_t) scale;
            for (int i = 0; i < 4; ++i)
            {
                // At the middle scale meter i reads level -14 - 3i and peak -6 - 2i, so meter 2
                // shows -20 and -10; the floor is -100 and full scale 0 for every meter.
                levels[i] = std::array { -100.0f, -14.0f - 3.0f * (float) i, 0.0f }[s];
                peaks[i] = std::array { -100.0f, -6.0f - 2.0f * (float) i, 0.0f }[s];
            }

            // The full-scale entries 21.8, 9.0 and 12.3 sit at or above the tops the non-finite
            // tests expect (21.8, 9.0 and 12.0).
            reduction = std::array { 0.0f, 10.0f, 21.8f }[s];
            clipReduction = std::array { 0.0f, 4.5f, 9.0f }[s];
            limiterReduction = std::array { 0.0f, 6.0f, 12.3f }[s];
            // One lit tick first, then 6 dark ticks at the floor or 2 in the middle, leaves the
            // middle LED caught between dark and lit, so its picture differs from both neighbours;
            // at full scale it stays lit.
            limit = 1.0f;
            tick (led);
            limit = scale == Scale::full ? 1.0f : 0.0f;
            tick (led, scale == Scale::middle ? 2 : 6);

            for (auto& m : ioMeters)
                tick (m, 120); // long enough for any fall to end
            // The other meters get a few ticks each so their ramps reach the new reading before
            // rendering.
            tick (needle, 6);
            tick (clip, 4);
            tick (limiter, 4);
        }

        void paint (juce::Graphics& g) override
        {
            // The source rectangle starts at x = left, so the bridge draws only the background's
            // 830 to 1490 slice at full height.
            g.drawImage (background, 0, 0, width, height, left, 0, width, height);
            // The face sits at panel x 991, which is 161 in the bridge.
            g.drawImage (face, { 991.0f - left, 85.0f, 338.0f, 339.0f }, juce::RectanglePlacement::stretchToFit);
        }

        // This order fixes each meter's index in the test: 0 to 3 the level meters, 4 the needle,
        // 5 the clip meter, 6 the LED, 7 the limiter.
        std::vector<juce::Component*> meters() { return { &ioMeters[0], &ioMeters[1], &ioMeters[2], &ioMeters[3], &needle, &clip, &led, &limiter }; }

    private:
        void place (juce::Component& c, int x, int y, int w, int h)
        {
            // Adding the meter as a visible child is what makes rendering the whole bridge include
            // it.
            c.setBounds (x - left, y, w, h);
            addAndMakeVisible (c);
        }

        int theme;
        juce::Image background, face;
        // The values are declared before the meters, so their shared floats exist when the meters
        // below take their sources; counter is never set and stays 0.
        metertest::Value levels[4], peaks[4], reduction, clipReduction, limiterReduction, limit, counter;
        meters::IOMeter ioMeters[4] { { levels[0].source(), peaks[0].source() }, { levels[1].source(), peaks[1].source() },
                                      { levels[2].source(), peaks[2].source() }, { levels[3].source(), peaks[3].source() } };
        meters::GainReductionMeter needle { reduction.source() };
        // The clip meter reads clipReduction through both of its first two sources.
        meters::ClipMeter clip { clipReduction.source(), clipReduction.source(), counter.source() };
        GRLimitLEDComponent led { limit.source() };
        meters::BrickwallLimiterGRMeter limiter { limiterReduction.source(), limiterReduction.source(), counter.source() };
    };

}

TEST (MeterGallery, EveryMeterChangesFromFloorToMiddleToFullScaleInEveryTheme)
{
    // Indexed by theme, these names label the trace and name each committed sheet, e.g.
    // meters-dark.png.
    const char* names[] = { "dark", "bright", "grey" };

    for (int theme = 0; theme < 3; ++theme)
    {
        SCOPED_TRACE (names[theme]);
        MeterBridge bridge (theme);
        // Three columns side by side, one per scale, on a cleared transparent image.
        juce::Image sheet (juce::Image::ARGB, 3 * MeterBridge::width, MeterBridge::height, true);
        std::vector<juce::Image> pictures[3];

        for (auto scale : { Scale::floor, Scale::middle, Scale::full })
        {
            bridge.show (scale);
            for (auto* meter : bridge.meters())
                pictures[(int) scale].push_back (laftest::render (*meter));

            juce::Graphics g (sheet);
            // A column's x is scale times width: floor at 0, middle at 660, full at 1320.
            g.drawImageAt (laftest::render (bridge), (int) scale * MeterBridge::width, 0);
        }

        for (size_t i = 0; i < pictures[0].size(); ++i)
        {
            SCOPED_TRACE ("meter " + juce::String ((int) i));
            // Over 20 differing pixels count as a visible change, so tiny rendering noise does not
            // pass as one.
            EXPECT_GT (laftest::countDifferentPixels (pictures[0][i], pictures[1][i]), 20) << "floor to middle";
            EXPECT_GT (laftest::countDifferentPixels (pictures[1][i], pictures[2][i]), 20) << "middle to full";
        }

        EXPECT_TRUE (screenshots::matchesCommitted (sheet, juce::String ("meters-") + names[theme] + ".png"));
    }
}
