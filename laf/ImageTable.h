#pragma once

#include <array>

// Every embedded image of the editor: its number (resources/image_N.png), its
// pixel size and how many frames its film strip holds. The artwork generator
// draws from this table and the tests check the embedded images against it,
// so a picture of the wrong size cannot slip in unnoticed.
struct ImageTable
{
    // Which theme an image was drawn for; images shared by the dark and the
    // grey theme are drawn in the dark one.
    enum Theme
    {
        anyTheme = -1,
        darkTheme = 0,
        brightTheme = 1,
        greyTheme = 2
    };

    struct Entry
    {
        int number;
        int width;
        int height;
        int frames;
        int frameHeight; // height / frames in integer division; a spare last row stays unused
        int theme;
        const char* what;
    };

    static constexpr int numEntries = 83;

    static constexpr std::array<Entry, numEntries> table { {
        // Panel backgrounds, the size of the design space.
        { 0, 2334, 692, 1, 692, brightTheme, "background" },
        { 1, 2334, 692, 1, 692, darkTheme, "background" },
        { 2, 2334, 692, 1, 692, greyTheme, "background" },

        // Top-bar, meter and preset buttons: frame 0 off, frame 1 on.
        { 3, 58, 76, 2, 38, anyTheme, "mixed phase flip button" },
        { 4, 58, 76, 2, 38, anyTheme, "wet phase flip button" },
        { 9, 58, 76, 2, 38, anyTheme, "side-chain button" },
        { 11, 65, 76, 2, 38, anyTheme, "modern / vintage button" },
        { 12, 60, 76, 2, 38, anyTheme, "oversampling button" },
        { 16, 56, 76, 2, 38, anyTheme, "preset save button" },
        { 17, 22, 76, 2, 38, anyTheme, "preset previous button" },
        { 20, 22, 76, 2, 38, anyTheme, "preset next button" },
        { 23, 56, 76, 2, 38, anyTheme, "preset save-as button" },
        { 24, 96, 76, 2, 38, anyTheme, "A/B switch" },
        { 25, 62, 76, 2, 38, anyTheme, "menu button" },
        { 26, 64, 152, 4, 38, anyTheme, "A/B copy button, two directions" },
        { 27, 60, 76, 2, 38, anyTheme, "bypass button" },
        { 28, 70, 76, 2, 38, anyTheme, "RMS / peak text button" },
        { 30, 58, 76, 2, 38, anyTheme, "delta button" },
        { 31, 75, 76, 2, 38, anyTheme, "limiter button" },
        { 36, 36, 76, 2, 38, anyTheme, "mid/side solo button" },
        { 86, 50, 70, 2, 35, anyTheme, "level readout position, left" },
        { 87, 52, 70, 2, 35, anyTheme, "level readout position, right" },

        // Stepped switches: one frame per position.
        { 10, 30, 90, 3, 30, anyTheme, "theme switch" },
        { 13, 126, 190, 5, 38, anyTheme, "clipper position switch" },
        { 14, 67, 190, 5, 38, anyTheme, "transformer switch" },
        { 15, 46, 102, 3, 34, anyTheme, "oversampling type switch" },
        { 35, 74, 114, 3, 38, anyTheme, "stereo / mid / side switch" },
        { 51, 48, 38, 2, 19, anyTheme, "EQ routing switch" },
        { 52, 44, 58, 3, 19, anyTheme, "input EQ 1 shape switch" },
        { 53, 44, 58, 3, 19, anyTheme, "side-chain EQ 1 shape switch" },
        { 54, 44, 58, 3, 19, anyTheme, "input EQ 2 shape switch" },
        { 55, 44, 58, 3, 19, anyTheme, "side-chain EQ 2 shape switch" },
        { 56, 49, 38, 2, 19, anyTheme, "pre / post switch" },
        { 57, 36, 57, 3, 19, anyTheme, "transformer class switch" },
        { 59, 49, 38, 2, 19, anyTheme, "filter order switch" },

        // Bar sliders and the limiter's bar meter.
        { 5, 104, 3434, 101, 34, anyTheme, "limiter bar slider, full bar first" },
        { 34, 104, 3366, 99, 34, anyTheme, "limiter gain-reduction bar" },
        { 37, 108, 3570, 105, 34, anyTheme, "SOUL bar slider" },

        { 45, 512, 512, 1, 512, anyTheme, "logo" },

        // Round push buttons: off, on, pressed.
        { 46, 172, 465, 3, 155, brightTheme, "round push button" },
        { 47, 172, 465, 3, 155, darkTheme, "round push button" },
        { 48, 172, 465, 3, 155, greyTheme, "round push button" },

        // Clip-meter mode slide switch: RMS, peak.
        { 49, 91, 68, 2, 34, brightTheme, "RMS / peak slide switch" },
        { 50, 90, 68, 2, 34, darkTheme, "RMS / peak slide switch" },

        // Knobs, trims and faders.
        { 60, 144, 23040, 160, 144, brightTheme, "main knob" },
        { 61, 144, 23040, 160, 144, darkTheme, "main knob" },
        { 62, 144, 23040, 160, 144, greyTheme, "main knob" },
        { 63, 34, 4760, 140, 34, anyTheme, "trim screw" },
        { 64, 57, 7980, 140, 57, anyTheme, "small knob" },
        { 89, 202, 9800, 140, 70, anyTheme, "horizontal fader" },
        { 90, 54, 13200, 100, 132, anyTheme, "vertical fader" },

        // Ring LEDs around the threshold (red) and O2 (cyan) knobs.
        { 67, 205, 28160, 160, 176, brightTheme, "cyan ring LED" },
        { 68, 205, 28160, 160, 176, brightTheme, "red ring LED" },
        { 69, 205, 28160, 160, 176, darkTheme, "cyan ring LED" },
        { 70, 205, 28160, 160, 176, darkTheme, "red ring LED" },
        { 71, 205, 28160, 160, 176, greyTheme, "cyan ring LED" },
        { 72, 205, 28160, 160, 176, greyTheme, "red ring LED" },

        // Clip meter bar.
        { 73, 319, 3500, 100, 35, brightTheme, "clip meter" },
        { 74, 319, 3500, 100, 35, darkTheme, "clip meter" },

        // EQ and groove LEDs: frame 0 dark, frame 1 lit.
        { 75, 79, 158, 2, 79, brightTheme, "input EQ LED" },
        { 76, 79, 158, 2, 79, brightTheme, "side-chain EQ LED" },
        { 77, 79, 158, 2, 79, darkTheme, "input EQ LED" },
        { 78, 79, 158, 2, 79, darkTheme, "side-chain EQ LED" },
        { 79, 79, 158, 2, 79, greyTheme, "input EQ LED" },
        { 80, 79, 158, 2, 79, greyTheme, "side-chain EQ LED" },

        // Gain-reduction limit LED.
        { 81, 87, 174, 2, 87, brightTheme, "limit LED" },
        { 82, 87, 174, 2, 87, darkTheme, "limit LED" },
        { 83, 87, 174, 2, 87, greyTheme, "limit LED" },

        // Level meters: level bar and peak marker.
        { 84, 34, 30160, 65, 464, anyTheme, "level meter bar" },
        { 85, 34, 15312, 33, 464, anyTheme, "level meter peak" },

        // Gain-reduction meter faces: black, blue, yellow per theme.
        { 93, 338, 339, 1, 339, brightTheme, "meter face, black" },
        { 94, 338, 339, 1, 339, brightTheme, "meter face, blue" },
        { 95, 338, 339, 1, 339, brightTheme, "meter face, yellow" },
        { 96, 338, 339, 1, 339, darkTheme, "meter face, black" },
        { 97, 338, 339, 1, 339, darkTheme, "meter face, blue" },
        { 98, 338, 339, 1, 339, darkTheme, "meter face, yellow" },
        { 99, 338, 339, 1, 339, greyTheme, "meter face, black" },
        { 100, 338, 339, 1, 339, greyTheme, "meter face, blue" },
        { 101, 338, 339, 1, 339, greyTheme, "meter face, yellow" },

        // Needles: dark for the light faces, light for the black face.
        { 102, 260, 21240, 180, 118, anyTheme, "needle for light faces" },
        { 103, 260, 21240, 180, 118, anyTheme, "needle for the black face" },

        // Store-window-size button.
        { 105, 50, 48, 2, 24, brightTheme, "window size button" },
        { 106, 50, 48, 2, 24, darkTheme, "window size button" },
    } };

    static const std::array<Entry, numEntries>& entries() noexcept { return table; }

    static const Entry* find (int number) noexcept
    {
        for (auto& e : entries())
            if (e.number == number)
                return &e;

        return nullptr;
    }

    // A row left out of the list above would be zero-filled silently.
    static constexpr bool allRowsFilled() noexcept
    {
        for (auto& e : table)
            if (e.width <= 0 || e.height <= 0 || e.frames <= 0 || e.what == nullptr)
                return false;

        return true;
    }
};

static_assert (ImageTable::allRowsFilled(), "ImageTable::numEntries does not match the rows");
