#pragma once

#include <array>
#include <cstddef>
#include <string_view>

// Where every child of the main panel goes, written once as data: the panel's
// resized() walks it, and the artwork generator reads it to keep the printed
// labels of the backgrounds clear of the controls. Plain data without the
// framework, so the generator can include it.
//
// Positions are design values, the pixels of the 2334 x 692 backgrounds;
// the panel scales them to its size. Controls are named by their parameter ID
// when they have one, else by the panel member's name (or their component
// name, for the animation copies). Controls that share one rectangle share
// one row; which of them shows is up to the panel.
namespace PanelLayout
{
    constexpr float designWidth = 2334.0f, designHeight = 692.0f;
    constexpr float baseWidth = 1167.0f, baseHeight = 346.0f;

    // How a row's four values place its controls.
    enum class Rule : char
    {
        P = 'P', // slider through setSliderPos: x, y top left, w, h size
        T = 'T', // top left x, y and size w, h
        M = 'M', // centred on x, y, size w, h
        L = 'L'  // readout label through setLabelPos: centred on x, y, w wide, labelHeight high
    };

    // Readout labels are always this high in design values (12 at the base size).
    constexpr float labelHeight = 24.0f;

    constexpr std::size_t maxNamesPerRow = 3;

    struct Row
    {
        std::array<const char*, maxNamesPerRow> names; // unused slots are null
        Rule rule;
        float x, y, w, h;

        constexpr std::size_t numNames() const noexcept
        {
            std::size_t n = 0;
            while (n < maxNamesPerRow && names[n] != nullptr)
                ++n;
            return n;
        }

        constexpr bool holds (std::string_view name) const noexcept
        {
            for (std::size_t i = 0; i < numNames(); ++i)
                if (name == names[i])
                    return true;
            return false;
        }
    };

    struct Rect
    {
        float x, y, w, h;

        constexpr float right() const noexcept  { return x + w; }
        constexpr float bottom() const noexcept { return y + h; }

        constexpr bool intersects (const Rect& o) const noexcept
        {
            return x < o.right() && o.x < right() && y < o.bottom() && o.y < bottom();
        }
    };

    // The framework's corner resizer, drawn over the panel at the window's
    // bottom right: 18 window pixels square at every size, so 36 design
    // pixels at the base size, the most it ever covers of the design space.
    constexpr float cornerResizerPixels = 18.0f;
    constexpr Rect cornerResizer { designWidth - cornerResizerPixels * designWidth / baseWidth,
                                   designHeight - cornerResizerPixels * designHeight / baseHeight,
                                   cornerResizerPixels * designWidth / baseWidth,
                                   cornerResizerPixels * designHeight / baseHeight };

    // The rectangle a row covers in the design space, before any scaling or
    // truncation to pixels.
    constexpr Rect designRect (const Row& row) noexcept
    {
        switch (row.rule)
        {
            case Rule::M: return { row.x - row.w * 0.5f, row.y - row.h * 0.5f, row.w, row.h };
            case Rule::L: return { row.x - row.w * 0.5f, row.y - labelHeight * 0.5f, row.w, labelHeight };
            case Rule::P:
            case Rule::T:
            default:      return { row.x, row.y, row.w, row.h };
        }
    }

    // setLabelPos takes base values, half the design values of the row.
    struct LabelArguments { float x, y, w; };

    constexpr LabelArguments labelArguments (const Row& row) noexcept
    {
        return { row.x * 0.5f, row.y * 0.5f, row.w * 0.5f };
    }

    // The placements of the panel's resized(), in its order.
    inline constexpr std::array<Row, 81> rows { {
        { { "bypss" }, Rule::T, 6, 6, 60, 38 },
        { { "delta" }, Rule::T, 70, 6, 58, 38 },
        { { "mixedphaseflip" }, Rule::T, 132, 6, 58, 38 },
        { { "phaseflip" }, Rule::T, 194, 6, 58, 38 },
        { { "sidechain" }, Rule::T, 256, 6, 58, 38 },
        { { "clipposbtn" }, Rule::P, 318, 6, 128, 38 },
        { { "modvin" }, Rule::T, 632, 6, 65, 38 },
        { { "cw_k27_k514hpf" }, Rule::P, 564, 6, 67, 38 },
        { { "meterResetButton" }, Rule::T, 579, 69, 140, 15 },
        { { "brickbtn" }, Rule::T, 1701, 6, 75, 38 },
        { { "brickthreshold" }, Rule::M, 1834, 24, 104, 34 },
        { { "cw_k27_bwrls_sldr" }, Rule::M, 1946.5f, 24, 104, 34 },
        { { "limiterMeter" }, Rule::M, 2060, 24, 109, 34 },
        { { "msbtn" }, Rule::P, 2131, 6.5f, 74, 38 },
        { { "solomidsidebtn" }, Rule::T, 2209, 6, 36, 38 },
        { { "soul" }, Rule::M, 755, 24, 108, 38 },
        { { "thresholdRingLed" }, Rule::M, 153.3f, 207, 200, 180.94f },
        { { "trshld" }, Rule::P, 83, 150.5f, 144, 170 },
        { { "ratio" }, Rule::P, 341, 150.5f, 144, 170 },
        { { "knee" }, Rule::P, 601, 150.5f, 144, 170 },
        { { "cw_k27_kneetype_btn" }, Rule::T, 683, 123, 172, 155 },
        { { "attck", "autoAttackSpeedRatioSlider", "tempAutoAttackSpeedRatioSlider" }, Rule::P, 83, 452, 144, 170 },
        { { "cw_k27_attackgroove_btn" }, Rule::T, 182, 589, 79, 79 },
        { { "cw_k27_releasegroove_btn" }, Rule::T, 308, 589, 79, 79 },
        { { "rls", "autoReleaseSpeedRatioSlider", "tempAutoReleaseSpeedRatioSlider" }, Rule::P, 341, 452, 144, 170 },
        { { "hpass" }, Rule::P, 601, 452, 144, 170 },
        { { "inEqLed" }, Rule::M, 2037, 134.5f, 79, 79 },
        { { "scEqLed" }, Rule::M, 2074.5f, 134.5f, 79, 79 },
        { { "schsw" }, Rule::P, 2008, 152.5f, 96, 38 },
        { { "inbandsw1", "scbandsw1" }, Rule::P, 1513, 152.5f, 88, 38 },
        { { "inbandsw2", "scbandsw2" }, Rule::P, 1770, 152.5f, 88, 38 },
        { { "inclass" }, Rule::P, 1520, 456.5f, 72, 38 },
        { { "outclass" }, Rule::P, 1777, 456.5f, 72, 38 },
        { { "inlpbellfreq", "sclpbellfreq", "tempLowshelfBellFreqSlider" }, Rule::P, 1596, 150.5f, 144, 170 },
        { { "inhpbellfreq", "schpbellfreq", "tempHighshelfBellFreqSlider" }, Rule::P, 1855, 150.5f, 144, 170 },
        { { "inlpbellgain", "sclpbellgain", "tempLowshelfBellGainSlider" }, Rule::P, 1567, 310, 202, 70 },
        { { "inhpbellgain", "schpbellgain", "tempHighshelfBellGainSlider" }, Rule::P, 1827, 310, 202, 70 },
        { { "ineq1onoff", "sceq1onoff" }, Rule::T, 1471, 214, 172, 155 },
        { { "ineq2onoff", "sceq2onoff" }, Rule::T, 1727, 214, 172, 155 },
        { { "o2RingLed" }, Rule::M, 2184, 207, 200, 180.94f },
        { { "o2" }, Rule::P, 2113, 148, 144, 170 },
        { { "masvol" }, Rule::P, 2114.5f, 450, 144, 180 },
        { { "invol" }, Rule::P, 1596, 450, 144, 180 },
        { { "outvol" }, Rule::P, 1855, 450, 144, 180 },
        { { "gainrl" }, Rule::P, 974, 555, 202, 70 },
        { { "clipper" }, Rule::P, 1169, 545, 114, 90 },
        { { "cw_k27_clipperrls_sldr" }, Rule::P, 1241, 557, 102, 65 },
        { { "mix" }, Rule::P, 2002.5f, 444, 114, 90 },
        { { "pressure" }, Rule::P, 229.5f, 148, 114, 90 },
        { { "expbtn" }, Rule::T, 423, 123, 172, 155 },
        { { "autoat" }, Rule::T, 165, 428, 172, 155 },
        { { "autorl" }, Rule::T, 424, 428, 172, 155 },
        { { "scbtn" }, Rule::T, 682, 428, 172, 155 },
        { { "link" }, Rule::T, 1268, 529, 172, 155 },
        { { "cw_k27_linkper" }, Rule::P, 1313, 415, 81, 140 },
        { { "vuPositionButtonLeft" }, Rule::T, 862, 597, 50, 35 },
        { { "vuPositionButtonRight" }, Rule::T, 1408, 597, 50, 35 },
        { { "inputMeterLeft" }, Rule::M, 861, 377.5f, 34, 455 },
        { { "outputMeterLeft" }, Rule::M, 880, 377.5f, 34, 455 },
        { { "inputMeterRight" }, Rule::M, 1439, 377.5f, 34, 455 },
        { { "outputMeterRight" }, Rule::M, 1458, 377.5f, 34, 455 },
        { { "gainReductionMeter" }, Rule::M, 1166, 238, 260, 118 },
        { { "clipMeter" }, Rule::M, 1160, 348.6f, 315, 24.5f },
        { { "meterColourButton" }, Rule::M, 1163, 226, 300, 140 },
        { { "grLimitLed" }, Rule::M, 1018.5f, 629.5f, 87, 87 },
        { { "clipReadoutLabel" }, Rule::L, 1270, 388, 80, 24 },
        { { "inputReadoutLabel" }, Rule::L, 1104, 139, 90, 24 },
        { { "outputReadoutLabel" }, Rule::L, 1213, 139, 90, 24 },
        { { "grReadoutLabel" }, Rule::L, 1268, 278, 60, 24 },
        { { "clipMeterModeButton" }, Rule::T, 1131, 370, 91, 34 },
        { { "leftReadoutLabel" }, Rule::L, 878, 132, 90, 24 },
        { { "rightReadoutLabel" }, Rule::L, 1436, 132, 90, 24 },
        { { "mixpos" }, Rule::P, 2075.5f, 611, 90, 36 },
        { { "scfilterorder" }, Rule::P, 685.5f, 611, 98, 36 },
        { { "intrim" }, Rule::P, 49, 362, 102, 65 },
        { { "outtrim" }, Rule::P, 2196, 364, 102, 65 },
        { { "o2pos" }, Rule::P, 2075.5f, 310, 90, 36 },
        // Left of the window's corner resizer, which would cover it otherwise.
        { { "saveWindowSizeButton" }, Rule::T, 2222, 660, 70, 32 },
        { { "metermode" }, Rule::T, 1124, 119, 69, 37 },
        { { "presetThemeSlider" }, Rule::P, 2282, 68, 30, 30 },
        { { "presetBar" }, Rule::M, 1160, 24, 630, 38 },
    } };

    // The editor window's own top-bar controls, which lie over the panel's
    // background in the same design space (the type switch goes through
    // setSliderPos, the buttons are placed like rule T).
    inline constexpr std::array<Row, 5> editorRows { {
        { { "menuButton" }, Rule::T, 2266, 6, 62, 38 },
        { { "abSwitch" }, Rule::T, 1504, 6, 96, 38 },
        { { "abCopyButton" }, Rule::T, 1605, 6, 64, 38 },
        { { "osbtn" }, Rule::T, 448, 6, 60, 38 },
        { { "oversampletype" }, Rule::P, 512, 6, 46, 38 },
    } };

    // The row that places a control, or null.
    constexpr const Row* find (std::string_view name) noexcept
    {
        for (auto& row : rows)
            if (row.holds (name))
                return &row;

        for (auto& row : editorRows)
            if (row.holds (name))
                return &row;

        return nullptr;
    }
}
