#pragma once

#include "editor/PanelLayoutTable.h"

#include <array>
#include <cstddef>
#include <string_view>

// What the backgrounds print around the controls: engraved section titles,
// control names, scale marks and screws, as plain data, and the words that
// controls carry in their own images. Everything printed must lie in free
// panel space, never under a control or the window's corner resizer:
// checkPanelLabels tests every box against every control rectangle of the
// layout, and the generator refuses to draw backgrounds that break that.
namespace PanelArt
{
    using PanelLayout::Rect;

    enum class Style
    {
        brand,   // the product's name
        section, // section title, larger and spaced
        control, // name of a control
        caption, // a smaller name
        scale    // numbers of a meter scale
    };

    // Text height and box height of each style, in design pixels.
    constexpr float textHeight (Style s) noexcept
    {
        switch (s)
        {
            case Style::brand:   return 26.0f;
            case Style::section: return 17.0f;
            case Style::control: return 15.0f;
            case Style::caption: return 12.0f;
            case Style::scale:
            default:             return 11.0f;
        }
    }

    constexpr float boxHeight (Style s) noexcept { return textHeight (s) + 4.0f; }

    // A text centred on (x, y) in a box w wide.
    struct Label
    {
        const char* text;
        Style style;
        float x, y, w;

        constexpr Rect box() const noexcept
        {
            return { x - w * 0.5f, y - boxHeight (style) * 0.5f, w, boxHeight (style) };
        }
    };

    struct Screw
    {
        float x, y;

        static constexpr float radius = 7.0f;
        constexpr Rect box() const noexcept { return { x - radius, y - radius, 2.0f * radius, 2.0f * radius }; }
    };

    // An engraved horizontal rule beside a title.
    struct Rule
    {
        float x1, x2, y;

        constexpr Rect box() const noexcept { return { x1, y - 1.0f, x2 - x1, 3.0f }; }
    };

    // Things drawn on the panel that are not in the layout table: the
    // gain-reduction meter face, painted by the panel itself at its centre
    // (1160, 254.5).
    struct Obstacle
    {
        const char* name;
        Rect area;
    };

    inline constexpr std::array<Obstacle, 2> obstacles { {
        { "meter face", { 991.0f, 85.0f, 338.0f, 339.0f } },
        { "corner resizer", PanelLayout::cornerResizer },
    } };

    // A word a control's own images carry, as a part of the control: its box
    // in fractions of the control's width and height. The control's artwork
    // draws the word there, and the word must stay as clear of everything
    // else as a printed label.
    struct ControlLabel
    {
        const char* text;
        const char* control; // the layout's name of the control
        float left, top, right, bottom;

        // The box when the control covers `area`.
        constexpr Rect boxIn (Rect area) const noexcept
        {
            return { area.x + left * area.w, area.y + top * area.h, (right - left) * area.w, (bottom - top) * area.h };
        }

        // The box where the layout places the control.
        constexpr Rect box() const noexcept
        {
            const auto* row = PanelLayout::find (control);
            return row != nullptr ? boxIn (PanelLayout::designRect (*row)) : Rect {};
        }
    };

    inline constexpr std::array<ControlLabel, 1> controlLabels { {
        // Right of the window-size button's icon (19 of its 50 pixels wide).
        { "SIZE", "saveWindowSizeButton", 19.0f / 50.0f, 0.0f, 49.0f / 50.0f, 1.0f },
    } };

    // The word a control carries, or null.
    constexpr const ControlLabel* controlLabelOf (std::string_view control) noexcept
    {
        for (auto& label : controlLabels)
            if (control == label.control)
                return &label;
        return nullptr;
    }

    // Level meter scale: the meters light linearly in dB from -60 at the
    // bottom (y 597.5) to 0 at the top (y 157.5).
    constexpr float meterScaleY (float db) noexcept { return 597.5f - (db + 60.0f) * 440.0f / 60.0f; }
    constexpr float leftScaleX = 917.0f, rightScaleX = 1407.0f, scaleWidth = 24.0f;

    inline constexpr std::array<Label, 62> labels { {
        { "K27 VOREX", Style::brand, 1160.0f, 67.0f, 240.0f },

        // Compressor.
        { "COMPRESSOR", Style::section, 300.0f, 70.0f, 160.0f },
        { "THRESHOLD", Style::control, 155.0f, 104.0f, 96.0f },
        { "PRESSURE", Style::control, 286.0f, 104.0f, 84.0f },
        { "RATIO", Style::control, 413.0f, 104.0f, 50.0f },
        { "EXPANDER", Style::control, 509.0f, 104.0f, 84.0f },
        { "KNEE", Style::control, 673.0f, 104.0f, 44.0f },
        { "LOG(x)", Style::control, 769.0f, 104.0f, 56.0f },
        { "IN TRIM", Style::caption, 100.0f, 349.0f, 52.0f },
        { "ATTACK", Style::control, 182.0f, 417.0f, 60.0f },
        { "AUTO", Style::caption, 251.0f, 417.0f, 40.0f },
        { "RELEASE", Style::control, 440.0f, 417.0f, 66.0f },
        { "AUTO", Style::caption, 510.0f, 417.0f, 40.0f },
        { "S/C HPF", Style::control, 700.0f, 417.0f, 64.0f },
        { "LISTEN", Style::caption, 768.0f, 417.0f, 50.0f },
        { "GROOVE", Style::caption, 284.5f, 628.0f, 47.0f },
        { "SLOPE", Style::caption, 734.5f, 662.0f, 44.0f },

        // Meters.
        { "GR LIMIT", Style::control, 1075.0f, 540.0f, 70.0f },
        { "CLIPPER", Style::control, 1226.0f, 517.0f, 64.0f },
        { "REL", Style::caption, 1292.0f, 517.0f, 30.0f },
        { "LINK", Style::control, 1353.0f, 400.0f, 40.0f },
        { "0", Style::scale, leftScaleX, meterScaleY (0.0f), scaleWidth },
        { "3", Style::scale, leftScaleX, meterScaleY (-3.0f), scaleWidth },
        { "6", Style::scale, leftScaleX, meterScaleY (-6.0f), scaleWidth },
        { "10", Style::scale, leftScaleX, meterScaleY (-10.0f), scaleWidth },
        { "15", Style::scale, leftScaleX, meterScaleY (-15.0f), scaleWidth },
        { "20", Style::scale, leftScaleX, meterScaleY (-20.0f), scaleWidth },
        { "30", Style::scale, leftScaleX, meterScaleY (-30.0f), scaleWidth },
        { "40", Style::scale, leftScaleX, meterScaleY (-40.0f), scaleWidth },
        { "0", Style::scale, rightScaleX, meterScaleY (0.0f), scaleWidth },
        { "3", Style::scale, rightScaleX, meterScaleY (-3.0f), scaleWidth },
        { "6", Style::scale, rightScaleX, meterScaleY (-6.0f), scaleWidth },
        { "10", Style::scale, rightScaleX, meterScaleY (-10.0f), scaleWidth },
        { "15", Style::scale, rightScaleX, meterScaleY (-15.0f), scaleWidth },
        { "20", Style::scale, rightScaleX, meterScaleY (-20.0f), scaleWidth },
        { "30", Style::scale, rightScaleX, meterScaleY (-30.0f), scaleWidth },
        { "40", Style::scale, rightScaleX, meterScaleY (-40.0f), scaleWidth },
        { "dB", Style::scale, leftScaleX, 480.0f, scaleWidth },
        { "dB", Style::scale, rightScaleX, 480.0f, scaleWidth },
        { "STEREO DYNAMICS & COLOUR", Style::caption, 1110.0f, 462.0f, 240.0f },

        // Equaliser, transformers and output.
        { "EQUALIZER", Style::section, 1740.0f, 70.0f, 150.0f },
        { "TYPE", Style::caption, 1557.0f, 142.0f, 36.0f },
        { "FREQ", Style::control, 1668.0f, 137.0f, 44.0f },
        { "EQ 1", Style::caption, 1557.0f, 202.0f, 36.0f },
        { "GAIN", Style::caption, 1668.0f, 391.0f, 40.0f },
        { "TYPE", Style::caption, 1814.0f, 142.0f, 36.0f },
        { "FREQ", Style::control, 1927.0f, 137.0f, 44.0f },
        { "EQ 2", Style::caption, 1813.0f, 202.0f, 36.0f },
        { "GAIN", Style::caption, 1928.0f, 391.0f, 40.0f },
        { "IN", Style::caption, 2037.0f, 85.0f, 24.0f },
        { "S/C", Style::caption, 2075.0f, 85.0f, 28.0f },
        { "O2", Style::control, 2184.0f, 104.0f, 36.0f },
        { "O2 POS", Style::caption, 2120.0f, 357.0f, 50.0f },
        { "OUT TRIM", Style::caption, 2247.0f, 353.0f, 60.0f },
        { "TRANSFORMER", Style::section, 1742.0f, 414.0f, 170.0f },
        { "CLASS", Style::caption, 1556.0f, 440.0f, 44.0f },
        { "INPUT", Style::control, 1668.0f, 440.0f, 52.0f },
        { "CLASS", Style::caption, 1813.0f, 440.0f, 44.0f },
        { "OUTPUT", Style::control, 1927.0f, 440.0f, 64.0f },
        { "MIX", Style::control, 2059.0f, 434.0f, 36.0f },
        { "MASTER", Style::control, 2186.0f, 440.0f, 62.0f },
        { "MIX POS", Style::caption, 2120.0f, 662.0f, 54.0f },
    } };

    // A row left out of a list above would be zero-filled silently.
    constexpr bool allLabelsFilled() noexcept
    {
        for (auto& label : labels)
            if (label.text == nullptr || label.w <= 0.0f)
                return false;
        return true;
    }

    static_assert (allLabelsFilled(), "PanelArt::labels holds fewer rows than its size");

    inline constexpr std::array<Rule, 6> rules { {
        { 40.0f, 212.0f, 70.0f }, { 388.0f, 560.0f, 70.0f },       // compressor
        { 1530.0f, 1658.0f, 70.0f }, { 1822.0f, 1950.0f, 70.0f },  // equaliser
        { 1540.0f, 1648.0f, 414.0f }, { 1836.0f, 1944.0f, 414.0f } // transformer
    } };

    inline constexpr std::array<Screw, 12> screws { {
        { 18.0f, 68.0f }, { 812.0f, 68.0f }, { 18.0f, 674.0f }, { 812.0f, 674.0f },
        { 844.0f, 68.0f }, { 1468.0f, 68.0f }, { 844.0f, 674.0f }, { 1468.0f, 674.0f },
        { 1500.0f, 68.0f }, { 2320.0f, 62.0f }, { 1500.0f, 674.0f }, { 2314.0f, 646.0f },
    } };

    struct Overlap
    {
        const char* what;  // the label's text, "screw" or "rule"
        const char* under; // the control, obstacle or label it would lie under
    };

    // Calls found (Overlap) for every printed thing that shares area with a
    // control rectangle, an obstacle, another printed thing or the edge of
    // the panel, for every word a control carries that shares area with
    // another control, an obstacle or the edge, and for every control under
    // the corner resizer. Returns how many there were.
    template <typename Labels, typename Screws, typename Rules, typename ControlLabels, typename Found>
    int checkPanelLabels (const Labels& printed, const Screws& screwHeads, const Rules& lines,
                          const ControlLabels& carried, Found&& found)
    {
        int count = 0;
        auto report = [&] (const char* what, const char* under)
        {
            found (Overlap { what, under });
            ++count;
        };

        // The panel's rows and the window's top bar.
        auto forEachRow = [] (auto&& visit)
        {
            for (auto& row : PanelLayout::rows)
                visit (row);
            for (auto& row : PanelLayout::editorRows)
                visit (row);
        };

        auto checkControls = [&] (const char* what, Rect box, const char* ownControl)
        {
            forEachRow ([&] (const PanelLayout::Row& row)
            {
                const bool own = ownControl != nullptr && row.holds (ownControl);
                if (! own && box.intersects (PanelLayout::designRect (row)))
                    report (what, row.names[0]);
            });

            for (auto& o : obstacles)
                if (box.intersects (o.area))
                    report (what, o.name);

            if (box.x < 0.0f || box.y < 0.0f || box.right() > PanelLayout::designWidth || box.bottom() > PanelLayout::designHeight)
                report (what, "the panel's edge");
        };

        auto check = [&] (const char* what, Rect box, const void* self)
        {
            checkControls (what, box, nullptr);

            for (auto& o : obstacles)
                if (box.intersects (o.area))
                    report (what, o.name);

            for (auto& other : printed)
                if (&other != self && box.intersects (other.box()))
                    report (what, other.text);

            for (auto& other : screwHeads)
                if (&other != self && box.intersects (other.box()))
                    report (what, "screw");

            for (auto& other : lines)
                if (&other != self && box.intersects (other.box()))
                    report (what, "rule");
        };

        for (auto& label : printed)
            check (label.text, label.box(), &label);

        for (auto& screw : screwHeads)
            check ("screw", screw.box(), &screw);

        for (auto& line : lines)
            check ("rule", line.box(), &line);

        for (auto& label : carried)
            checkControls (label.text, label.box(), label.control);

        // The resizer is drawn over whatever control lies under it.
        forEachRow ([&] (const PanelLayout::Row& row)
        {
            if (PanelLayout::designRect (row).intersects (PanelLayout::cornerResizer))
                report (row.names[0], "corner resizer");
        });

        return count;
    }
}
