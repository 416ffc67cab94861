// The backgrounds print their labels, scales, rules and screws in free panel
// space only: never under a control of the layout, the meter face, the
// window's corner resizer or each other; the words controls carry in their
// own images stay clear of the other controls and the resizer too.

#include <gtest/gtest.h>

#include "tools/artwork/PanelLabels.h"

#include <array>
#include <string>
#include <vector>

namespace
{
    using PanelArt::Label;
    using PanelArt::Rule;
    using PanelArt::Screw;
    using PanelArt::Style;

    // A word a control carries, placed by hand.
    struct PlacedWord
    {
        const char* text;
        const char* control;
        PanelLayout::Rect area;

        PanelLayout::Rect box() const { return area; }
    };

    template <typename Words = std::vector<PlacedWord>>
    std::vector<std::string> overlapsOf (const std::vector<Label>& labels, const std::vector<Screw>& screws,
                                         const std::vector<Rule>& rules, const Words& words = {})
    {
        std::vector<std::string> found;
        const int count = PanelArt::checkPanelLabels (labels, screws, rules, words, [&] (const PanelArt::Overlap& o)
        {
            found.push_back (std::string (o.what) + " / " + o.under);
        });
        EXPECT_EQ ((size_t) count, found.size());
        return found;
    }
}

TEST (PanelArtworkLabels, NothingIsPrintedUnderAControl)
{
    const std::vector<Label> labels (PanelArt::labels.begin(), PanelArt::labels.end());
    const std::vector<Screw> screws (PanelArt::screws.begin(), PanelArt::screws.end());
    const std::vector<Rule> rules (PanelArt::rules.begin(), PanelArt::rules.end());

    const auto found = overlapsOf (labels, screws, rules, PanelArt::controlLabels);
    EXPECT_TRUE (found.empty()) << found.size() << " overlaps, first: " << (found.empty() ? "" : found.front());
}

TEST (PanelArtworkLabels, EveryKindOfOverlapIsCaught)
{
    // Free spots: the brand's place above the meter face, the left plate's
    // corner and the gap between the two groove lamps.
    const Label free { "FREE", Style::control, 1160.0f, 67.0f, 60.0f };
    const Screw freeScrew { 18.0f, 68.0f };
    ASSERT_TRUE (overlapsOf ({ free }, { freeScrew }, {}).empty());

    // The window-size button's word where the button stood before it moved
    // left of the resizer.
    const auto& sizeWord = *PanelArt::controlLabelOf ("saveWindowSizeButton");
    const PlacedWord sizeWordInTheCorner { sizeWord.text, sizeWord.control, sizeWord.boxIn ({ 2264.0f, 660.0f, 70.0f, 32.0f }) };
    const PlacedWord sizeWordOnMixPosition { sizeWord.text, sizeWord.control, { 2080.0f, 615.0f, 30.0f, 20.0f } };

    struct Case { const char* what; std::vector<Label> labels; std::vector<Screw> screws; std::vector<Rule> rules; std::vector<PlacedWord> words; const char* under; };
    const Case cases[] = {
        { "label on the threshold knob", { { "X", Style::control, 155.0f, 200.0f, 40.0f } }, {}, {}, {}, "trshld" },
        { "label one pixel into the ratio knob's top", { { "X", Style::control, 413.0f, 142.0f, 40.0f } }, {}, {}, {}, "ratio" },
        { "label on a readout", { { "X", Style::scale, 878.0f, 132.0f, 20.0f } }, {}, {}, {}, "leftReadoutLabel" },
        { "label on an editor button", { { "X", Style::caption, 1550.0f, 25.0f, 20.0f } }, {}, {}, {}, "abSwitch" },
        { "label on the meter face", { { "X", Style::caption, 1010.0f, 100.0f, 40.0f } }, {}, {}, {}, "meter face" },
        { "label under the corner resizer", { { "X", Style::caption, 2320.0f, 680.0f, 20.0f } }, {}, {}, {}, "corner resizer" },
        { "screw under a fader", {}, { { 1075.0f, 590.0f } }, {}, {}, "gainrl" },
        { "rule through the EQ LEDs", {}, {}, { { 1980.0f, 2050.0f, 130.0f } }, {}, "inEqLed" },
        { "two labels on each other", { free, { "Y", Style::caption, 1170.0f, 70.0f, 20.0f } }, {}, {}, {}, "FREE" },
        { "label off the panel", { { "X", Style::caption, 2330.0f, 400.0f, 20.0f } }, {}, {}, {}, "the panel's edge" },
        { "a control's word under the corner resizer", {}, {}, {}, { sizeWordInTheCorner }, "corner resizer" },
        { "a control's word on another control", {}, {}, {}, { sizeWordOnMixPosition }, "mixpos" },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto found = overlapsOf (c.labels, c.screws, c.rules, c.words);
        bool named = false;
        for (auto& f : found)
            named = named || f.find (c.under) != std::string::npos;
        EXPECT_TRUE (named) << (found.empty() ? std::string ("nothing found") : found.front());
    }
}

TEST (PanelArtworkLabels, MeterScaleFollowsTheLevelMeters)
{
    // The meters light linearly in dB, 0 dB at the top of the lit column and
    // -60 dB at its foot, 440 design pixels apart.
    EXPECT_FLOAT_EQ (PanelArt::meterScaleY (0.0f), 157.5f);
    EXPECT_FLOAT_EQ (PanelArt::meterScaleY (-60.0f), 597.5f);
    EXPECT_FLOAT_EQ (PanelArt::meterScaleY (-30.0f), 377.5f);

    int marks = 0;
    for (auto& label : PanelArt::labels)
        if (label.style == Style::scale && std::string (label.text) != "dB")
        {
            ++marks;
            const float db = -std::stof (label.text);
            EXPECT_FLOAT_EQ (label.y, PanelArt::meterScaleY (db)) << label.text;
        }
    EXPECT_EQ (marks, 16); // both scales, 0 to 40 dB
}
