/*
 * Paints the panel background and the logo. background lays down a dark chassis, a top strip and
 * three brushed plates. It then prints every PanelArt label as engraved text and adds scale ticks,
 * engraved rules and screw heads, taking their positions from PanelArt and PanelLayout. labelFont
 * is the only place that turns a label style into a font, so labelWidth and labelFits measure text
 * in the same font background prints it with. spiralArm builds the vortex arms for both the small
 * brand mark and the large logo.
 */
#include "tools/artwork/Painters.h"
#include "tools/artwork/PanelLabels.h"

namespace art
{
    namespace
    {
        juce::Rectangle<float> toRect (PanelLayout::Rect r) { return { r.x, r.y, r.w, r.h }; }

        // The metal plates the panel is assembled from; the seams between
        // them run where no control is drawn.
        const juce::Rectangle<float> topStrip { 0.0f, 0.0f, 2334.0f, 50.0f };
        // The plates span x 4 to 826, 830 to 1482 and 1486 to 2330, from y 54 to 688. That leaves
        // 4 px seams between them and below the 50 px top strip.
        const juce::Rectangle<float> plates[] = { { 4.0f, 54.0f, 822.0f, 634.0f },
                                                  { 830.0f, 54.0f, 652.0f, 634.0f },
                                                  { 1486.0f, 54.0f, 844.0f, 634.0f } };

        // Every style except scale is bold, each with its own extra letter spacing. scale, and any
        // style not listed, uses the regular weight.
        juce::Font labelFont (PanelArt::Style style)
        {
            const float h = PanelArt::textHeight (style);
            switch (style)
            {
                case PanelArt::Style::brand:   return font (h, true).withExtraKerningFactor (0.12f);
                case PanelArt::Style::section: return font (h, true).withExtraKerningFactor (0.3f);
                case PanelArt::Style::control: return font (h, true).withExtraKerningFactor (0.08f);
                case PanelArt::Style::caption: return font (h, true).withExtraKerningFactor (0.02f);
                case PanelArt::Style::scale:
                default:                       return font (h, false);
            }
        }

        // Paint filled into shallow engraving: a lip of light below, of
        // shade above.
        void engravedText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> box,
                           const juce::Font& f, juce::Colour ink, const Palette& p)
        {
            g.setFont (f);
            g.setColour (p.engraveLight);
            // There are three passes over one box: a light copy 1 px lower, a dark copy 0.6 px
            // higher at 60% alpha, and the ink on top. Since the ink covers the middle of both,
            // only their offset edges show.
            g.drawText (text, box.translated (0.0f, 1.0f), juce::Justification::centred, false);
            g.setColour (p.engraveDark.withMultipliedAlpha (0.6f));
            g.drawText (text, box.translated (0.0f, -0.6f), juce::Justification::centred, false);
            g.setColour (ink);
            g.drawText (text, box, juce::Justification::centred, false);
        }

        void screwHead (juce::Graphics& g, juce::Point<float> c, float angle, const Palette& p)
        {
            const float r = PanelArt::Screw::radius;
            juce::Path head;
            head.addEllipse (juce::Rectangle<float> (2.0f * r, 2.0f * r).withCentre (c));
            // The shadow goes first, so the head covers it except where it spills 1 px below.
            softShadow (g, head, 3.0f, { 0, 1 }, 0.45f);
            fillCircle (g, c, r, p.bezelTop, p.bezelBottom);
            strokeBevel (g, c, r - 0.5f, 1.0f, 0.45f, 0.5f);

            // Cross recess, turned a little differently on every screw.
            for (float a : { angle, angle + juce::MathConstants<float>::halfPi })
            {
                auto from = polar (c, r * 0.62f, a), to = polar (c, r * 0.62f, a + juce::MathConstants<float>::pi);
                g.setColour (juce::Colours::white.withAlpha (0.35f));
                g.drawLine ({ from.translated (0.0f, 0.8f), to.translated (0.0f, 0.8f) }, 1.2f);
                g.setColour (juce::Colours::black.withAlpha (0.7f));
                g.drawLine ({ from, to }, 1.6f);
            }
        }

        // One arm of a vortex: from radius inner out by span, winding in by
        // twist radians towards the centre.
        juce::Path spiralArm (juce::Point<float> c, float inner, float span, float start, float twist, int steps)
        {
            juce::Path arm;
            // At step s, u = s / steps. The radius grows linearly from inner to inner + span while
            // the angle falls from start + twist to start, so the outer end always lies at angle
            // start. Example with 16 steps: s = 8 is at radius inner + span / 2 and angle start +
            // twist / 2.
            for (int s = 0; s <= steps; ++s)
            {
                auto u = (float) s / (float) steps;
                auto pt = polar (c, inner + span * u, start + twist * (1.0f - u));
                if (s == 0)
                    arm.startNewSubPath (pt);
                else
                    arm.lineTo (pt);
            }
            return arm;
        }

        // The product's mark: a small vortex beside its name.
        void vortexMark (juce::Graphics& g, juce::Point<float> c, float r, juce::Colour accent, const Palette& p)
        {
            juce::Path disc;
            disc.addEllipse (juce::Rectangle<float> (2.0f * r, 2.0f * r).withCentre (c));
            softShadow (g, disc, 2.0f, { 0, 1 }, 0.5f);
            fillCircle (g, c, r, p.bezelTop, p.bezelBottom);
            fillCircle (g, c, r - 1.5f, juce::Colour (0xff26272b), juce::Colour (0xff08080a));

            // Five arms are spaced 72° apart, all with the same twist.
            for (int arm = 0; arm < 5; ++arm)
            {
                const auto start = juce::MathConstants<float>::twoPi * (float) arm / 5.0f;
                const auto spiral = spiralArm (c, r * 0.18f, r * 0.62f, start, 2.4f, 16);
                g.setColour (accent.withAlpha (0.9f));
                g.strokePath (spiral, juce::PathStrokeType (1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
            }

            // The bright hub is filled last, so it covers the inner ends of the arms.
            fillCircle (g, c, r * 0.16f, juce::Colour (0xfffff0c8), accent);
        }

        void plateFace (juce::Graphics& g, juce::Rectangle<float> area, const Palette& p)
        {
            juce::Path body;
            body.addRoundedRectangle (area, 7.0f);
            softShadow (g, body, 4.0f, { 0, 2 }, 0.5f);
            g.setGradientFill (juce::ColourGradient (p.panelTop, 0.0f, area.getY(), p.panelBottom, 0.0f, area.getBottom(), false));
            g.fillPath (body);

            // Light from the top left: a bright upper lip, a dark lower one.
            g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.16f), 0.0f, area.getY(),
                                                     juce::Colours::black.withAlpha (0.35f), 0.0f, area.getBottom(), false));
            g.strokePath (body, juce::PathStrokeType (1.2f));

            // Brushed grain along the plate: every row a touch lighter or
            // darker, and a few longer streaks. A fixed seed keeps the
            // output the same on every run.
            juce::Graphics::ScopedSaveState state (g);
            // Clipping to the rounded body keeps the grain and streaks inside the corners. The
            // saved state lifts the clip when plateFace returns.
            g.reduceClipRegion (body);
            // Adding the plate's x to the seed gives each plate its own grain.
            juce::Random random (0x27f0 + (juce::int64) area.getX());
            for (float y = area.getY(); y < area.getBottom(); y += 1.0f)
            {
                const float shade = random.nextFloat() - 0.5f;
                // shade lies in -0.5..0.5. Its sign picks white or black, and its size gives an
                // alpha of up to 0.025.
                g.setColour ((shade > 0.0f ? juce::Colours::white : juce::Colours::black).withAlpha (std::abs (shade) * 0.05f));
                g.fillRect (area.getX(), y, area.getWidth(), 1.0f);
            }

            // There is one streak per 2500 px² of plate; for example, 822 x 634 gives 208. A
            // streak is 60 to 400 px long and can run past the plate's right edge, where the clip
            // cuts it off.
            for (int i = 0; i < (int) (area.getWidth() * area.getHeight() / 2500.0f); ++i)
            {
                const float x = area.getX() + random.nextFloat() * area.getWidth();
                const float y = area.getY() + (float) random.nextInt ((int) area.getHeight());
                const float length = 60.0f + random.nextFloat() * 340.0f;
                g.setColour ((random.nextBool() ? juce::Colours::white : juce::Colours::black).withAlpha (0.025f));
                g.fillRect (x, y, length, 1.0f);
            }
        }
    }

    juce::Image background (const ImageTable::Entry& e)
    {
        const auto& p = paletteFor (e.theme);
        const bool bright = e.theme == ImageTable::brightTheme;
        // The bright theme gets a dark accent and the grey theme a pale one. Every other theme
        // uses colours::amber.
        const auto accent = bright ? juce::Colour (0xffb85400)
                                   : (e.theme == ImageTable::greyTheme ? juce::Colour (0xffffc870) : colours::amber);

        return renderStrip (e, [&] (juce::Graphics& g, int, juce::Rectangle<float> b)
        {
            // The chassis shows in the seams between the plates.
            g.setColour (p.panelBottom.withMultipliedBrightness (0.55f));
            g.fillRect (b);

            // Top strip, a shade darker than the plates.
            g.setGradientFill (juce::ColourGradient (p.panelBottom.withMultipliedBrightness (0.9f), 0.0f, 0.0f,
                                                     p.panelBottom.withMultipliedBrightness (0.75f), 0.0f, topStrip.getBottom(), false));
            g.fillRect (topStrip);
            // A 1 px engraved line runs along the bottom of the top strip across the whole width.
            engrave (g, { 0.0f, topStrip.getBottom() - 1.0f, b.getRight(), topStrip.getBottom() - 1.0f }, 1.0f, p);

            for (auto& plate : plates)
                plateFace (g, plate, p);

            // Slots behind the level meters, and display glass behind the
            // two level readouts above them.
            window (g, { 847.0f, 149.0f, 48.0f, 458.0f }, 6.0f, juce::Colour (0xff0b0b0c));
            window (g, { 1425.0f, 149.0f, 48.0f, 458.0f }, 6.0f, juce::Colour (0xff0b0b0c));
            // The result of find is dereferenced without a check, so both names have to be present
            // in the layout. Each glass is 1 px larger than its label's rectangle on every side.
            for (auto* name : { "leftReadoutLabel", "rightReadoutLabel" })
                window (g, toRect (PanelLayout::designRect (*PanelLayout::find (name))).expanded (1.0f, 1.0f), 4.0f,
                        juce::Colour (0xff0d0f10));

            // Scale ticks from the numbers towards the meters.
            for (auto& label : PanelArt::labels)
                if (label.style == PanelArt::Style::scale && juce::CharacterFunctions::isDigit (label.text[0]))
                {
                    // x = 1160 splits the labels of the left meter from those of the right. Left
                    // ticks run from 899 to 905 and right ticks from 1420 to 1414, each 6 px long,
                    // on the label's own y.
                    const bool left = label.x < 1160.0f;
                    const float x0 = left ? 899.0f : 1420.0f, x1 = left ? 905.0f : 1414.0f;
                    g.setColour (p.ink.withAlpha (0.7f));
                    g.drawLine (x0, label.y, x1, label.y, 1.0f);
                }

            for (auto& label : PanelArt::labels)
            {
                auto box = toRect (label.box());
                juce::Colour ink = label.style == PanelArt::Style::section ? accent : p.ink;
                if (label.style == PanelArt::Style::brand)
                {
                    // The mark, then "K27" in the panel's ink and the name in
                    // the accent colour, centred together in the box.
                    auto f = labelFont (label.style);
                    const auto k27 = juce::String ("K27 ");
                    // The mark's diameter is the box height minus 4, and it is followed by a 10 px
                    // gap.
                    const float mark = box.getHeight() - 4.0f, gap = 10.0f;
                    const float w1 = f.getStringWidthFloat (k27), w2 = f.getStringWidthFloat ("VOREX");
                    // The mark, the gap and both texts are centred together. Example: a mark of
                    // 30, texts of 80 and 90 px give a total of 210, so x0 = centre - 105.
                    const float x0 = box.getCentreX() - (mark + gap + w1 + w2) * 0.5f;
                    vortexMark (g, { x0 + mark * 0.5f, box.getCentreY() }, mark * 0.5f, accent, p);
                    auto left = box.withX (x0 + mark + gap).withWidth (w1);
                    engravedText (g, k27, left, f, p.ink, p);
                    engravedText (g, "VOREX", box.withX (left.getRight()).withWidth (w2), f, accent, p);
                    continue;
                }

                // Section labels take the accent colour; all other labels take the palette's ink.
                engravedText (g, label.text, box, labelFont (label.style), ink, p);
            }

            for (auto& rule : PanelArt::rules)
                engrave (g, { rule.x1, rule.y, rule.x2, rule.y }, 1.0f, p);

            int n = 0;
            for (auto& screw : PanelArt::screws)
                screwHead (g, { screw.x, screw.y }, 0.35f + 0.9f * (float) (n++ % 5), p);
        });
    }

    // Longest text of each style that fits its box, for the generator's
    // check: a printed label must stay inside the box the layout check saw.
    float labelWidth (const PanelArt::Label& label)
    {
        const float text = labelFont (label.style).getStringWidthFloat (label.text);
        // The brand's mark stands before its name.
        return label.style == PanelArt::Style::brand ? text + PanelArt::boxHeight (label.style) + 6.0f : text;
    }

    bool labelFits (const PanelArt::Label& label)
    {
        // A width exactly equal to label.w counts as fitting.
        return labelWidth (label) <= label.w;
    }

    juce::Image logo (const ImageTable::Entry& e)
    {
        // Draws one still image around the centre of the frame box. The two lines of the name are
        // placed at fixed y 92 and 424, not relative to that centre.
        return renderStrip (e, [&] (juce::Graphics& g, int, juce::Rectangle<float> b)
        {
            auto c = b.getCentre();

            juce::Path disc;
            disc.addEllipse (juce::Rectangle<float> (480.0f, 480.0f).withCentre (c));
            softShadow (g, disc, 12.0f, { 0, 6 }, 0.5f);
            fillCircle (g, c, 240.0f, juce::Colour (0xffd8d8d6), juce::Colour (0xff5a5a58));
            fillCircle (g, c, 226.0f, juce::Colour (0xff26272b), juce::Colour (0xff08080a));
            // The outer disc has radius 240 and the dark inner one 226, which leaves a 14 px rim.
            // The bevel is then stroked on the inner edge.
            strokeBevel (g, c, 226.0f, 3.0f, 0.2f, 0.6f);

            // The vortex: arms that wind into the centre.
            for (int arm = 0; arm < 6; ++arm)
            {
                // Six arms are spaced 60° apart. Their colours step from amber towards red, and
                // the last arm stops at 5/6 of the way.
                auto start = juce::MathConstants<float>::twoPi * (float) arm / 6.0f;
                auto spiral = spiralArm (c, 30.0f, 150.0f, start, 2.6f, 60);

                auto colour = colours::amber.interpolatedWith (colours::red, (float) arm / 6.0f);
                g.setColour (colour.withAlpha (0.25f));
                // A wide translucent stroke under a narrow solid one gives each arm a halo.
                g.strokePath (spiral, juce::PathStrokeType (18.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
                g.setColour (colour);
                g.strokePath (spiral, juce::PathStrokeType (7.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
            }

            // The glow and the bright hub are drawn after the arms, so they cover where the arms
            // meet at the centre.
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
