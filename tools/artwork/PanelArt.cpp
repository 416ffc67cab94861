#include "tools/artwork/Painters.h"

namespace art
{
    juce::Image background (const ImageTable::Entry& e)
    {
        const auto& p = paletteFor (e.theme);

        return renderStrip (e, [&] (juce::Graphics& g, int, juce::Rectangle<float> b)
        {
            g.setGradientFill (juce::ColourGradient (p.panelTop, 0.0f, 0.0f, p.panelBottom, 0.0f, b.getBottom(), false));
            g.fillRect (b);

            // Top bar, a shade darker, with an engraved lower edge.
            auto bar = b.withHeight (50.0f);
            g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.18f), 0.0f, 0.0f,
                                                     juce::Colours::black.withAlpha (0.08f), 0.0f, bar.getBottom(), false));
            g.fillRect (bar);
            engrave (g, { 0.0f, 50.0f, b.getRight(), 50.0f }, 1.0f, p);

            // Sections: dynamics, meters, EQ and output.
            for (auto section : { juce::Rectangle<float> (10.0f, 58.0f, 822.0f, 626.0f),
                                  juce::Rectangle<float> (840.0f, 58.0f, 654.0f, 626.0f),
                                  juce::Rectangle<float> (1502.0f, 58.0f, 822.0f, 626.0f) })
            {
                g.setColour (juce::Colours::black.withAlpha (0.05f));
                g.fillRoundedRectangle (section, 10.0f);
                g.setColour (p.engraveLight);
                g.drawRoundedRectangle (section.translated (0.0f, 1.0f), 10.0f, 1.0f);
                g.setColour (p.engraveDark);
                g.drawRoundedRectangle (section, 10.0f, 1.0f);
            }

            // Slots behind the level meters.
            window (g, { 846.0f, 142.0f, 50.0f, 470.0f }, 6.0f, juce::Colour (0xff0b0b0c));
            window (g, { 1424.0f, 142.0f, 50.0f, 470.0f }, 6.0f, juce::Colour (0xff0b0b0c));

            // Word mark in the free stretch of the top bar.
            g.setColour (p.ink);
            g.setFont (font (26.0f));
            g.drawText ("K27", juce::Rectangle<float> (1490.0f, 8.0f, 64.0f, 34.0f), juce::Justification::centredRight, false);
            g.setColour (e.theme == ImageTable::brightTheme ? juce::Colour (0xffc25e00) : colours::amber);
            g.drawText ("VOREX", juce::Rectangle<float> (1560.0f, 8.0f, 130.0f, 34.0f), juce::Justification::centredLeft, false);
        });
    }

    juce::Image logo (const ImageTable::Entry& e)
    {
        return renderStrip (e, [&] (juce::Graphics& g, int, juce::Rectangle<float> b)
        {
            auto c = b.getCentre();

            juce::Path disc;
            disc.addEllipse (juce::Rectangle<float> (480.0f, 480.0f).withCentre (c));
            softShadow (g, disc, 12.0f, { 0, 6 }, 0.5f);
            fillCircle (g, c, 240.0f, juce::Colour (0xffd8d8d6), juce::Colour (0xff5a5a58));
            fillCircle (g, c, 226.0f, juce::Colour (0xff26272b), juce::Colour (0xff08080a));
            strokeBevel (g, c, 226.0f, 3.0f, 0.2f, 0.6f);

            // The vortex: arms that wind into the centre.
            for (int arm = 0; arm < 6; ++arm)
            {
                juce::Path spiral;
                auto start = juce::MathConstants<float>::twoPi * (float) arm / 6.0f;
                for (int s = 0; s <= 60; ++s)
                {
                    auto u = (float) s / 60.0f;
                    auto pt = polar (c, 30.0f + 150.0f * u, start + 2.6f * (1.0f - u));
                    if (s == 0)
                        spiral.startNewSubPath (pt);
                    else
                        spiral.lineTo (pt);
                }

                auto colour = colours::amber.interpolatedWith (colours::red, (float) arm / 6.0f);
                g.setColour (colour.withAlpha (0.25f));
                g.strokePath (spiral, juce::PathStrokeType (18.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
                g.setColour (colour);
                g.strokePath (spiral, juce::PathStrokeType (7.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
            }

            glow (g, c, 70.0f, colours::amber, 0.7f);
            fillCircle (g, c, 22.0f, juce::Colour (0xfffff0c8), colours::amber);

            g.setColour (juce::Colours::white);
            g.setFont (font (64.0f));
            g.drawText ("K27", juce::Rectangle<float> (300.0f, 70.0f).withCentre ({ c.x, 92.0f }), juce::Justification::centred, false);
            g.setColour (colours::amber);
            g.setFont (font (58.0f));
            g.drawText ("VOREX", juce::Rectangle<float> (320.0f, 70.0f).withCentre ({ c.x, 424.0f }), juce::Justification::centred, false);
        });
    }
}
