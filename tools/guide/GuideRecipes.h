#pragma once

#include "GuideFigures.h"
#include "GuideRender.h"

// The user guide's recipes: for each, the starting values it gives (the
// settings rendered) and the figures it states, measured by rendering the
// recipe's test signal through a real processor with those settings. The
// guide prints the settings from here, so what it tells the reader to set
// is exactly what was measured.
class GuideRecipes
{
public:
    // Renders every recipe, adds its figures, and returns the recipes'
    // settings (parameter ID, value and the value's text) by recipe name.
    static juce::var measure (GuideFigures& figures);

private:
    struct Recipe
    {
        const char* name;
        const char* signal; // what it was measured on, for the guide's note
        GuideRender::Settings settings;
    };

    static const std::vector<Recipe>& recipes();
    static void busGlue (const Recipe&, GuideFigures&);
    static void parallel (const Recipe&, GuideFigures&);
    static void vocalLevelling (const Recipe&, GuideFigures&);
    static void sibilance (const Recipe&, GuideFigures&);
    static void ducking (const Recipe&, GuideFigures&);
    static void sideWidth (const Recipe&, GuideFigures&);
    static void loudness (const Recipe&, GuideFigures&);
    static void colourOnly (const Recipe&, GuideFigures&);
};
