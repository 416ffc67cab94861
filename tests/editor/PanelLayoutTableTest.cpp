// The panel's placement table: the rectangle each rule gives, and that the
// names are the processor's parameter IDs where a control has one.

#include <gtest/gtest.h>

#include "common/TestEnvironment.h"
#include "editor/PanelLayoutTable.h"
#include "processor/PluginProcessor.h"

#include <set>
#include <string>

namespace
{
    using PanelLayout::Rule;

    PanelLayout::Rect rectOf (const char* name)
    {
        const auto* row = PanelLayout::find (name);
        EXPECT_NE (row, nullptr) << name;
        return row != nullptr ? PanelLayout::designRect (*row) : PanelLayout::Rect {};
    }

    // Controls that the table names by member or component name, not by a
    // parameter ID.
    const std::set<std::string> ownNames {
        "meterResetButton", "limiterMeter", "thresholdRingLed", "autoAttackSpeedRatioSlider",
        "tempAutoAttackSpeedRatioSlider", "autoReleaseSpeedRatioSlider", "tempAutoReleaseSpeedRatioSlider",
        "inEqLed", "scEqLed", "tempLowshelfBellFreqSlider", "tempHighshelfBellFreqSlider",
        "tempLowshelfBellGainSlider", "tempHighshelfBellGainSlider", "o2RingLed", "vuPositionButtonLeft",
        "vuPositionButtonRight", "inputMeterLeft", "outputMeterLeft", "inputMeterRight", "outputMeterRight",
        "gainReductionMeter", "clipMeter", "meterColourButton", "grLimitLed", "clipReadoutLabel",
        "inputReadoutLabel", "outputReadoutLabel", "grReadoutLabel", "clipMeterModeButton", "leftReadoutLabel",
        "rightReadoutLabel", "saveWindowSizeButton", "presetThemeSlider", "presetBar",
        "menuButton", "abSwitch", "abCopyButton"
    };
}

TEST (PanelLayoutTable, EachRuleGivesItsDesignRectangle)
{
    struct Case { const char* name; Rule rule; float x, y, w, h; };
    const Case cases[] = {
        { "meterResetButton", Rule::T, 579.0f, 69.0f, 140.0f, 15.0f },
        { "bypss", Rule::T, 6.0f, 6.0f, 60.0f, 38.0f },
        { "trshld", Rule::P, 83.0f, 150.5f, 144.0f, 170.0f },
        { "msbtn", Rule::P, 2131.0f, 6.5f, 74.0f, 38.0f },
        { "limiterMeter", Rule::M, 2005.5f, 7.0f, 109.0f, 34.0f },
        { "thresholdRingLed", Rule::M, 53.3f, 116.53f, 200.0f, 180.94f },
        { "presetBar", Rule::M, 845.0f, 5.0f, 630.0f, 38.0f },
        // Readouts: centred on the midpoint, always 24 high.
        { "clipReadoutLabel", Rule::L, 1230.0f, 376.0f, 80.0f, 24.0f },
        { "grReadoutLabel", Rule::L, 1238.0f, 266.0f, 60.0f, 24.0f },
        { "oversampletype", Rule::P, 512.0f, 6.0f, 46.0f, 38.0f },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto* row = PanelLayout::find (c.name);
        ASSERT_NE (row, nullptr);
        EXPECT_EQ (row->rule, c.rule);
        const auto r = PanelLayout::designRect (*row);
        EXPECT_NEAR (r.x, c.x, 1e-3f);
        EXPECT_NEAR (r.y, c.y, 1e-3f);
        EXPECT_FLOAT_EQ (r.w, c.w);
        EXPECT_FLOAT_EQ (r.h, c.h);
    }
}

TEST (PanelLayoutTable, ReadoutLabelsTakeHalfTheDesignValues)
{
    const auto args = PanelLayout::labelArguments (*PanelLayout::find ("leftReadoutLabel"));
    EXPECT_FLOAT_EQ (args.x, 439.0f);
    EXPECT_FLOAT_EQ (args.y, 66.0f);
    EXPECT_FLOAT_EQ (args.w, 45.0f);

    // Rule L's rectangle is rule M's with the full label height.
    for (auto& row : PanelLayout::rows)
        if (row.rule == Rule::L)
        {
            auto asMiddle = row;
            asMiddle.rule = Rule::M;
            asMiddle.h = PanelLayout::labelHeight;
            const auto a = PanelLayout::designRect (row), b = PanelLayout::designRect (asMiddle);
            EXPECT_TRUE (a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h) << row.names[0];
        }
}

TEST (PanelLayoutTable, SharedRectanglesAndOrderAreAsTheLayoutPlacesThem)
{
    ASSERT_EQ (PanelLayout::rows.size(), 81u);
    EXPECT_TRUE (PanelLayout::rows.front().holds ("bypss"));
    EXPECT_TRUE (PanelLayout::rows.back().holds ("presetBar"));

    // One row per shared rectangle: the animation copies and substitutes lie
    // exactly where the controls they stand in for lie.
    const auto* attack = PanelLayout::find ("attck");
    EXPECT_EQ (PanelLayout::find ("autoAttackSpeedRatioSlider"), attack);
    EXPECT_EQ (PanelLayout::find ("tempAutoAttackSpeedRatioSlider"), attack);
    EXPECT_EQ (PanelLayout::find ("sclpbellgain"), PanelLayout::find ("inlpbellgain"));
    EXPECT_EQ (PanelLayout::find ("tempHighshelfBellFreqSlider"), PanelLayout::find ("inhpbellfreq"));
    EXPECT_EQ (PanelLayout::find ("sceq2onoff"), PanelLayout::find ("ineq2onoff"));
    EXPECT_EQ (PanelLayout::find ("nothing"), nullptr);

    std::set<std::string> seen;
    std::size_t names = 0;
    for (auto& row : PanelLayout::rows)
    {
        ASSERT_GE (row.numNames(), 1u);
        for (std::size_t i = 0; i < row.numNames(); ++i, ++names)
            EXPECT_TRUE (seen.insert (row.names[i]).second) << "placed twice: " << row.names[i];

        // Every rectangle lies inside the backgrounds.
        const auto r = PanelLayout::designRect (row);
        EXPECT_GE (r.x, 0.0f) << row.names[0];
        EXPECT_GE (r.y, 0.0f) << row.names[0];
        EXPECT_LE (r.right(), PanelLayout::designWidth) << row.names[0];
        EXPECT_LE (r.bottom(), PanelLayout::designHeight) << row.names[0];
    }

    // The panel's 99 children less the two that are never placed.
    EXPECT_EQ (names, 97u);
}

TEST (PanelLayoutTable, NamesAreTheParameterIDsOfTheAttachedControls)
{
    PluginProcessor processor;
    std::set<std::string> ids;
    for (auto& id : processor.parameterIDs)
        ids.insert (id.toStdString());

    std::set<std::string> placedIDs;
    auto check = [&] (const PanelLayout::Row& row)
    {
        for (std::size_t i = 0; i < row.numNames(); ++i)
        {
            const std::string name = row.names[i];
            if (ownNames.count (name) != 0 || name == PluginProcessor::paramMeterModeButton.toStdString())
                continue;

            EXPECT_EQ (ids.count (name), 1u) << "not a parameter ID: " << name;
            placedIDs.insert (name);
        }
    };

    for (auto& row : PanelLayout::rows)
        check (row);
    for (auto& row : PanelLayout::editorRows)
        check (row);

    // Every parameter is on screen through its ID, except the hidden
    // info-dump toggle and the menu's mixing rule (never placed) and the two
    // speed knobs, which carry names of their own.
    for (auto& id : ids)
    {
        const bool elsewhere = id == PluginProcessor::pInfoDump.toStdString()
                            || id == PluginProcessor::paramMixingRule.toStdString()
                            || id == PluginProcessor::paramAutoAttackSpeed.toStdString()
                            || id == PluginProcessor::paramAutoReleaseSpeed.toStdString();
        EXPECT_EQ (placedIDs.count (id), elsewhere ? 0u : 1u) << id;
    }
}

TEST (PanelLayoutTable, RectanglesIntersectOnlyWhenTheyShareArea)
{
    const auto meter = rectOf ("gainReductionMeter"), button = rectOf ("meterColourButton");
    EXPECT_TRUE (meter.intersects (button));
    EXPECT_TRUE (button.intersects (meter));

    // Touching edges share no area: the bypass button ends where the gap to
    // the delta button begins.
    const PanelLayout::Rect left { 0, 0, 10, 10 }, touching { 10, 0, 10, 10 }, below { 0, 10, 10, 10 };
    EXPECT_FALSE (left.intersects (touching));
    EXPECT_FALSE (left.intersects (below));
    EXPECT_FALSE (rectOf ("bypss").intersects (rectOf ("delta")));
}
