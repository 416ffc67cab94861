#pragma once

#include "GuideFigures.h"
#include "GuideRender.h"

// The user guide's recipes: for each, the starting values it gives (the
// settings rendered) and the figures it states, measured by rendering the
// recipe's test signal through a real processor with those settings. The
// guide prints the settings from here, so what it tells the reader to set
// is exactly what was measured.
//
// Every control a recipe names must be heard at the recipe's settings: put
// back to its default, it moves at least one of the recipe's figures of what
// comes out (levels, peaks, harmonics; not its meter readings) by `margin`.
// A recipe that names a control doing nothing there stops the tool.
class GuideRecipes
{
public:
    static constexpr double margin = 0.5; // dB

    // Renders every recipe, adds its figures, checks that each control it
    // names matters, and returns the recipes' settings (parameter ID, value,
    // the value's text, and how far that control moves the recipe's figures)
    // by recipe name. Fails (exit 1, saying which) when a control is below
    // the margin.
    static juce::var measure (GuideFigures& figures);

    // The same check for one recipe with more settings added (or changed):
    // prints how far each control moves its figures; false when one moves
    // them less than the margin, or there is no such recipe.
    static bool check (const juce::String& recipe, const GuideRender::Settings& more);

private:
    using Measure = void (*) (const char* name, const GuideRender::Settings&, GuideFigures&);

    struct Recipe
    {
        const char* name;
        const char* signal; // what it was measured on, for the guide's note
        GuideRender::Settings settings;
        Measure measure;
        // Figures at other settings than the recipe's (what a change to it
        // would do), left out of the check that its controls matter.
        Measure beyond = nullptr;
    };

    struct Effect
    {
        const char* id;
        double change; // the largest change of a figure with the control at its default
    };

    static const std::vector<Recipe>& recipes();
    // How far each setting moves the recipe's figures, against `result`,
    // which holds them as measured with `settings`.
    static std::vector<Effect> effects (const Recipe&, const GuideRender::Settings&, const GuideFigures& result);

    static void busGlue (const char*, const GuideRender::Settings&, GuideFigures&);
    static void parallel (const char*, const GuideRender::Settings&, GuideFigures&);
    static void vocalLevelling (const char*, const GuideRender::Settings&, GuideFigures&);
    static void sibilance (const char*, const GuideRender::Settings&, GuideFigures&);
    static void ducking (const char*, const GuideRender::Settings&, GuideFigures&);
    static void sideWidth (const char*, const GuideRender::Settings&, GuideFigures&);
    static void loudness (const char*, const GuideRender::Settings&, GuideFigures&);
    static void colourOnly (const char*, const GuideRender::Settings&, GuideFigures&);

    static void sibilanceLowerThreshold (const char*, const GuideRender::Settings&, GuideFigures&);
    static void colourOnlyOversampling (const char*, const GuideRender::Settings&, GuideFigures&);
};
