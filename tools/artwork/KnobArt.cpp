/*
 * Renders rotary knobs, a trim screw, faders and an LED ring as frame strips in which the frame
 * index sets the position. frameProportion turns frame i of e.frames into a value from 0 to 1.
 * Knobs, the screw and the ring pass that value through rotaryAngle, while faders map it linearly
 * between fixed pixel ends. Knobs share drawKnob, which paints a KnobLook's skirt, knurls, mark,
 * cap and pointer at a given angle; faders share faderSlot, faderCap and tick. Several positions,
 * such as the fader ends and the ring centre, are fixed pixel values rather than taken from the
 * frame bounds.
 */
#include "tools/artwork/Painters.h"

namespace art
{
    namespace
    {
        float frameProportion (int frame, int frames)
        {
            // Frame 0 maps to 0 and the last frame to 1; with 5 frames, frame 2 gives 0.5. A strip
            // of one frame or fewer yields 0 instead of dividing by zero.
            return frames > 1 ? (float) frame / (float) (frames - 1) : 0.0f;
        }

        // A knob of the family: shadowed skirt with knurls that turn with it,
        // a metal or plastic cap with a bevel, a pointer line and a skirt mark.
        struct KnobLook
        {
            // Both radii are in pixels; knurls span from 1.5 px outside capRadius to 0.6 px inside
            // skirtRadius.
            float skirtRadius, capRadius;
            juce::Colour skirtTop, skirtBottom, capTop, capBottom, pointer, mark;
            // knurls is the number of lines spaced evenly around the skirt.
            int knurls;
        };

        void drawKnob (juce::Graphics& g, juce::Point<float> c, float angle, const KnobLook& k)
        {
            juce::Path skirt;
            skirt.addEllipse (juce::Rectangle<float> (k.skirtRadius * 2.0f, k.skirtRadius * 2.0f).withCentre (c));
            // The shadow's blur and drop scale with the skirt. For the 53 px main knob that is
            // 8.48 blur and a drop of round(3.71) = 4 px; for the 23.5 px small knob it is 3.76
            // blur and a 2 px drop.
            softShadow (g, skirt, k.skirtRadius * 0.16f, { 0, juce::roundToInt (k.skirtRadius * 0.07f) }, 0.6f);

            fillCircle (g, c, k.skirtRadius, k.skirtTop, k.skirtBottom);

            // Knurls turn with the knob, so every frame is different.
            g.setColour (juce::Colours::black.withAlpha (0.45f));
            for (int i = 0; i < k.knurls; ++i)
            {
                // Knurls are offset by the knob's angle, so they rotate from frame to frame; with
                // 48 knurls they are 7.5° apart.
                auto a = angle + juce::MathConstants<float>::twoPi * (float) i / (float) k.knurls;
                g.drawLine (juce::Line<float> (polar (c, k.capRadius + 1.5f, a), polar (c, k.skirtRadius - 0.6f, a)), 1.0f);
            }

            strokeBevel (g, c, k.skirtRadius - 0.5f, 1.0f, 0.35f, 0.5f);

            // Position mark on the skirt.
            g.setColour (k.mark);
            // The mark runs from 2.5 px outside the cap to 1.5 px inside the skirt's edge. Its
            // width is 5% of the skirt radius but at least 1.5 px: 2.65 px on the 53 px skirt and
            // 1.5 px on the 23.5 px skirt.
            g.drawLine (juce::Line<float> (polar (c, k.capRadius + 2.5f, angle), polar (c, k.skirtRadius - 1.5f, angle)),
                        juce::jmax (1.5f, k.skirtRadius * 0.05f));

            // Cap: fixed light from the top left.
            fillCircle (g, c, k.capRadius, k.capTop, k.capBottom);
            specular (g, c, k.capRadius, 0.28f);
            strokeBevel (g, c, k.capRadius - 0.6f, juce::jmax (1.0f, k.capRadius * 0.05f), 0.5f, 0.55f);

            // Pointer with a thin shadow under it.
            auto from = polar (c, k.capRadius * 0.36f, angle);
            auto to = polar (c, k.capRadius * 0.88f, angle);
            auto width = juce::jmax (1.6f, k.capRadius * 0.11f);
            g.setColour (juce::Colours::black.withAlpha (0.35f));
            g.drawLine (juce::Line<float> (from.translated (0.0f, 1.0f), to.translated (0.0f, 1.0f)), width);
            juce::Path line;
            line.startNewSubPath (from);
            line.lineTo (to);
            g.setColour (k.pointer);
            g.strokePath (line, juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        }
    }

    juce::Image mainKnob (const ImageTable::Entry& e)
    {
        const auto& p = paletteFor (e.theme);
        // The main knob has a 53 px skirt, a 41 px cap and 48 knurls, with colours from the theme
        // palette. Its skirt mark is white on the bright theme and the pointer colour on the
        // others.
        KnobLook look { 53.0f, 41.0f, p.skirtTop, p.skirtBottom, p.capTop, p.capBottom, p.pointer,
                        e.theme == ImageTable::brightTheme ? juce::Colours::white : p.pointer, 48 };

        return renderStrip (e, [&] (juce::Graphics& g, int i, juce::Rectangle<float> b)
        {
            drawKnob (g, b.getCentre(), rotaryAngle (frameProportion (i, e.frames)), look);
        });
    }

    juce::Image smallKnob (const ImageTable::Entry& e)
    {
        // The small knob uses fixed colours regardless of e.theme, with an amber mark and 30
        // knurls.
        KnobLook look { 23.5f, 17.0f, juce::Colour (0xff3b3d42), juce::Colour (0xff0c0c0d),
                        juce::Colour (0xff56595f), juce::Colour (0xff1e1f22),
                        juce::Colour (0xfff2f2f2), colours::amber, 30 };

        return renderStrip (e, [&] (juce::Graphics& g, int i, juce::Rectangle<float> b)
        {
            drawKnob (g, b.getCentre(), rotaryAngle (frameProportion (i, e.frames)), look);
        });
    }

    juce::Image trimScrew (const ImageTable::Entry& e)
    {
        return renderStrip (e, [&] (juce::Graphics& g, int i, juce::Rectangle<float> b)
        {
            auto c = b.getCentre();
            auto angle = rotaryAngle (frameProportion (i, e.frames));

            // Countersunk hole, then the screw head.
            fillCircle (g, c, 15.5f, juce::Colour (0xff050505), juce::Colour (0xff3a3a3a));
            juce::Path head;
            head.addEllipse (juce::Rectangle<float> (25.0f, 25.0f).withCentre (c));
            softShadow (g, head, 2.0f, { 0, 1 }, 0.6f);
            fillCircle (g, c, 12.5f, juce::Colour (0xffe9e9e7), juce::Colour (0xff7c7c79));
            specular (g, c, 12.5f, 0.35f);
            strokeBevel (g, c, 12.0f, 1.0f, 0.6f, 0.5f);

            // Slot across the head with a lamp-coloured tip showing the direction.
            auto a = polar (c, 10.0f, angle);
            auto z = polar (c, 10.0f, angle + juce::MathConstants<float>::pi);
            g.setColour (juce::Colours::white.withAlpha (0.5f));
            g.drawLine (juce::Line<float> (a, z), 4.0f);
            g.setColour (juce::Colour (0xff1a1a1a));
            g.drawLine (juce::Line<float> (a.translated (0.0f, -0.6f), z.translated (0.0f, -0.6f)), 3.0f);
            g.setColour (colours::amber);
            g.fillEllipse (juce::Rectangle<float> (3.4f, 3.4f).withCentre (polar (c, 8.0f, angle)));
        });
    }

    namespace
    {
        // Fader cap: dark body with grip ridges and a white index line.
        void faderCap (juce::Graphics& g, juce::Rectangle<float> cap, bool horizontal)
        {
            juce::Path body;
            body.addRoundedRectangle (cap, 3.0f);
            // Layers are an offset shadow, a body with a dark diagonal gradient, grip ridges, a
            // white index line across the centre, and a rim stroked with a vertical gradient from
            // light to dark.
            softShadow (g, body, 4.0f, { 2, 3 }, 0.65f);

            g.setGradientFill (juce::ColourGradient (juce::Colour (0xff56585e), cap.getX(), cap.getY(),
                                                     juce::Colour (0xff17181a), cap.getRight(), cap.getBottom(), false));
            g.fillPath (body);

            g.setColour (juce::Colours::black.withAlpha (0.5f));
            auto centre = cap.getCentre();
            for (int r = -2; r <= 2; ++r)
            {
                if (r == 0)
                    continue;

                // Ridges sit at r = ±1 and ±2, spaced 16% of the cap's length along the direction
                // of travel; the 24 px wide horizontal cap gives offsets of ±3.84 and ±7.68 px. r
                // = 0 is skipped because the index line is drawn at the centre.
                auto off = (float) r * (horizontal ? cap.getWidth() : cap.getHeight()) * 0.16f;
                if (horizontal)
                    g.drawLine (centre.x + off, cap.getY() + 4.0f, centre.x + off, cap.getBottom() - 4.0f, 1.2f);
                else
                    g.drawLine (cap.getX() + 4.0f, centre.y + off, cap.getRight() - 4.0f, centre.y + off, 1.2f);
            }

            g.setColour (juce::Colours::white.withAlpha (0.92f));
            if (horizontal)
                g.fillRect (juce::Rectangle<float> (2.0f, cap.getHeight() - 8.0f).withCentre (centre));
            else
                g.fillRect (juce::Rectangle<float> (cap.getWidth() - 8.0f, 2.0f).withCentre (centre));

            // The rim gradient varies only with y, so its x coordinates are left at 0.
            g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.35f), 0.0f, cap.getY(),
                                                     juce::Colours::black.withAlpha (0.5f), 0.0f, cap.getBottom(), false));
            g.drawRoundedRectangle (cap.reduced (0.5f), 3.0f, 1.0f);
        }

        void faderSlot (juce::Graphics& g, juce::Rectangle<float> slot)
        {
            g.setColour (juce::Colour (0xff070708));
            // The corner radius is half the shorter side, which makes a pill: a 6 px wide slot
            // gets a radius of 3.
            g.fillRoundedRectangle (slot, slot.getWidth() < slot.getHeight() ? slot.getWidth() * 0.5f : slot.getHeight() * 0.5f);
            g.setColour (juce::Colours::white.withAlpha (0.3f));
            g.drawRoundedRectangle (slot.expanded (0.5f), 3.0f, 1.0f);
        }

        // Scale marks that read on light and dark panels alike.
        void tick (juce::Graphics& g, juce::Line<float> line)
        {
            g.setColour (juce::Colours::white.withAlpha (0.45f));
            // Each mark is drawn twice: a translucent white copy shifted 1 px right and down, then
            // the black line on top of it.
            g.drawLine (line.getStartX() + 1.0f, line.getStartY() + 1.0f, line.getEndX() + 1.0f, line.getEndY() + 1.0f, 1.0f);
            g.setColour (juce::Colours::black.withAlpha (0.7f));
            g.drawLine (line, 1.0f);
        }
    }

    juce::Image horizontalFader (const ImageTable::Entry& e)
    {
        // Travel runs from x = 26 to x = 176, so a frame proportion of 0.5 puts the cap's centre
        // at 26 + 150 × 0.5 = 101.
        const float left = 26.0f, right = 176.0f;

        return renderStrip (e, [&] (juce::Graphics& g, int i, juce::Rectangle<float> b)
        {
            auto cy = b.getCentreY();

            // Eleven ticks sit at 15 px intervals along the travel, mirrored 5 px in from the top
            // and bottom edges. Ticks 0, 5 and 10 are 7 px long and the others 4 px.
            for (int t = 0; t <= 10; ++t)
            {
                auto x = left + (right - left) * (float) t / 10.0f;
                auto len = (t % 5 == 0) ? 7.0f : 4.0f;
                tick (g, { x, 5.0f, x, 5.0f + len });
                tick (g, { x, b.getBottom() - 5.0f - len, x, b.getBottom() - 5.0f });
            }

            // The slot extends 8 px beyond each end of travel, from x = 18 to x = 184, and is 6 px
            // tall around the centre line.
            faderSlot (g, { left - 8.0f, cy - 3.0f, right - left + 16.0f, 6.0f });

            auto x = left + (right - left) * frameProportion (i, e.frames);
            faderCap (g, juce::Rectangle<float> (24.0f, 50.0f).withCentre ({ x, cy }), true);
        });
    }

    juce::Image verticalFader (const ImageTable::Entry& e)
    {
        // The value grows upward: proportion 0 puts the cap at y = 112 and proportion 1 at y = 20,
        // with ticks 9.2 px apart.
        const float bottom = 112.0f, top = 20.0f;

        return renderStrip (e, [&] (juce::Graphics& g, int i, juce::Rectangle<float> b)
        {
            auto cx = b.getCentreX();

            for (int t = 0; t <= 10; ++t)
            {
                auto y = bottom - (bottom - top) * (float) t / 10.0f;
                auto len = (t % 5 == 0) ? 7.0f : 4.0f;
                tick (g, { 3.0f, y, 3.0f + len, y });
                tick (g, { b.getRight() - 3.0f - len, y, b.getRight() - 3.0f, y });
            }

            // The slot runs 8 px past both ends of travel, from y = 12 to y = 120.
            faderSlot (g, { cx - 3.0f, top - 8.0f, 6.0f, bottom - top + 16.0f });

            auto y = bottom - (bottom - top) * frameProportion (i, e.frames);
            faderCap (g, juce::Rectangle<float> (34.0f, 18.0f).withCentre ({ cx, y }), false);
        });
    }

    juce::Image ringLed (const ImageTable::Entry& e, juce::Colour colour)
    {
        const auto& p = paletteFor (e.theme);
        const juce::Point<float> c { 104.0f, 102.0f }; // where the knob's centre lands in the ring
        // The ring's radius in pixels; both the track and the lit arc use it, together with the
        // fixed centre, regardless of the frame bounds.
        const float radius = 63.0f;

        // Builds an arc from angle 'from' to angle 'to' around c, starting it as a new subpath.
        auto arc = [&] (float from, float to)
        {
            juce::Path path;
            path.addCentredArc (c.x, c.y, radius, radius, 0.0f, from, to, true);
            return path;
        };

        return renderStrip (e, [&] (juce::Graphics& g, int i, juce::Rectangle<float>)
        {
            auto rounded = juce::PathStrokeType (6.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

            // Unlit track with a light lower lip, so it reads as a groove.
            g.setColour (p.engraveLight.withMultipliedAlpha (0.6f));
            // The transform shifts the light stroke 1 px down, and the ringTrack stroke drawn over
            // it at the true position hides everything except that lower edge.
            g.strokePath (arc (rotaryStart, rotaryEnd), rounded, juce::AffineTransform::translation (0.0f, 1.0f));
            g.setColour (p.ringTrack);
            g.strokePath (arc (rotaryStart, rotaryEnd), rounded);

            // Frame 0 is the empty ring, so only the track is drawn.
            if (i == 0)
                return;

            // The lit arc runs from rotaryStart to this frame's angle, so it grows with the frame
            // index.
            auto end = rotaryAngle (frameProportion (i, e.frames));
            auto lit = arc (rotaryStart, end);

            // Bloom, body and a hot core.
            g.setColour (colour.withAlpha (0.16f));
            // Stroke widths step down through 16, 10, 6 and 2 px, each one brighter, so the
            // narrowest and brightest lies on top.
            g.strokePath (lit, juce::PathStrokeType (16.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
            g.setColour (colour.withAlpha (0.3f));
            g.strokePath (lit, juce::PathStrokeType (10.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
            g.setColour (colour);
            g.strokePath (lit, rounded);
            g.setColour (colour.interpolatedWith (juce::Colours::white, 0.55f));
            g.strokePath (lit, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

            // A glow dot sits on the ring radius at the end of the lit arc.
            glow (g, polar (c, radius, end), 9.0f, colour.interpolatedWith (juce::Colours::white, 0.4f), 0.9f);
        });
    }
}
