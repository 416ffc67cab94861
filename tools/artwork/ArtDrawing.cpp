/*
 * Implements the shared drawing helpers: a palette lookup for the three themes, a strip renderer
 * that paints each frame of a vertical film strip into its own clipped slot, and small primitives
 * for circles, bevels, shadows, highlights, halos, plates, windows, text, lamps and engraved
 * lines. Painters build a control by calling these in layers, as lamp itself does with glow, a
 * dark rim and then a lens. None of the primitives saves or restores the Graphics state, so the
 * fill, colour or font they set stays in force for whatever the caller draws next. The gradients
 * in fillCircle, strokeBevel, specular and lamp put the light at the upper left.
 */
#include "tools/artwork/ArtDrawing.h"

#include "laf/Fonts.h"

namespace art
{
    // Returns one of three static palettes, built once on the first call. The index is clamped, so
    // theme 5 gives the grey palette and -1 the dark one. Each initialiser lists its colours in
    // the order Palette declares its fields, so a new field needs a colour at the same position in
    // all three.
    const Palette& paletteFor (int theme)
    {
        // dark, bright, grey
        static const Palette palettes[3] = {
            { juce::Colour (0xff2b2d31), juce::Colour (0xff18191c),
              juce::Colour (0xff0a0a0b), juce::Colour (0x30ffffff), juce::Colour (0xffd9dadd),
              juce::Colour (0xff3c3e43), juce::Colour (0xff101113),
              juce::Colour (0xff3e3f44), juce::Colour (0xff121315),
              juce::Colour (0xff2a2b2f), juce::Colour (0xff060607),
              juce::Colour (0xffff9a2e),
              juce::Colour (0xff303236), juce::Colour (0xff121315),
              juce::Colour (0xff46484e) },
            { juce::Colour (0xffdedad2), juce::Colour (0xffbfbab0),
              juce::Colour (0x55000000), juce::Colour (0x99ffffff), juce::Colour (0xff2b2b2d),
              juce::Colour (0xffeeeeec), juce::Colour (0xff8e8d89),
              juce::Colour (0xfff4f4f2), juce::Colour (0xff9d9d9b),
              juce::Colour (0xff3c3c3e), juce::Colour (0xff0e0e0f),
              juce::Colour (0xff141414),
              juce::Colour (0xffe6e6e3), juce::Colour (0xffa9a9a6),
              juce::Colour (0x38000000) },
            { juce::Colour (0xff7d8187), juce::Colour (0xff5c5f65),
              juce::Colour (0x66000000), juce::Colour (0x40ffffff), juce::Colour (0xfff1f1f1),
              juce::Colour (0xffa4a8ae), juce::Colour (0xff43464b),
              juce::Colour (0xffa3a7ae), juce::Colour (0xff4f5359),
              juce::Colour (0xff313337), juce::Colour (0xff0f1011),
              juce::Colour (0xfff6f6f6),
              juce::Colour (0xff8a8e94), juce::Colour (0xff4c4f55),
              juce::Colour (0xff26282b) },
        };

        return palettes[juce::jlimit (0, 2, theme)];
    }

    // Allocates a transparent software ARGB image of the whole strip, entry.width by entry.height,
    // and calls drawFrame once per frame, from frame 0 upward, each one stacked below the last.
    juce::Image renderStrip (const ImageTable::Entry& entry, const FramePainter& drawFrame)
    {
        juce::Image image (juce::Image::ARGB, entry.width, entry.height, true, juce::SoftwareImageType());
        juce::Graphics g (image);

        for (int i = 0; i < entry.frames; ++i)
        {
            // The saved state is restored at the end of each pass. Without it the clip regions
            // would intersect down to nothing after the first frame, and the origins would add up.
            // With frameHeight 64, frame 2 is clipped to rows 128 to 191 and is drawn as if it
            // started at y 0.
            juce::Graphics::ScopedSaveState state (g);
            g.reduceClipRegion (0, i * entry.frameHeight, entry.width, entry.frameHeight);
            g.setOrigin (0, i * entry.frameHeight);
            drawFrame (g, i, { 0.0f, 0.0f, (float) entry.width, (float) entry.frameHeight });
        }

        return image;
    }

    // Maps the clamped proportion linearly from rotaryStart to rotaryEnd. A value of 0.5 gives 0,
    // which is straight up, and values below 0 or above 1 stop at the ends of the travel.
    float rotaryAngle (float proportion)
    {
        return rotaryStart + (rotaryEnd - rotaryStart) * juce::jlimit (0.0f, 1.0f, proportion);
    }

    juce::Point<float> polar (juce::Point<float> centre, float radius, float angle)
    {
        // JUCE measures this angle clockwise from twelve o'clock, the same convention rotaryAngle
        // uses, so a pointer can be placed with polar (centre, r, rotaryAngle (v)).
        return centre.getPointOnCircumference (radius, angle);
    }

    void fillCircle (juce::Graphics& g, juce::Point<float> centre, float radius,
                     juce::Colour top, juce::Colour bottom)
    {
        // The gradient runs from above the top edge, a little left of centre, to below the bottom
        // edge, a little right of it, so the shading leans toward a top-left light. With radius 10
        // it runs from (x - 3.5, y - 10) to (x + 3.5, y + 10).
        g.setGradientFill (juce::ColourGradient (top, centre.x - radius * 0.35f, centre.y - radius,
                                                 bottom, centre.x + radius * 0.35f, centre.y + radius, false));
        g.fillEllipse (juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre));
    }

    void strokeBevel (juce::Graphics& g, juce::Point<float> centre, float radius, float width,
                      float lightAlpha, float darkAlpha)
    {
        // Uses the same direction as fillCircle but blends between translucent white and black.
        // The ring's upper left therefore brightens and its lower right darkens whatever colour
        // already lies under it.
        g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (lightAlpha),
                                                 centre.x - radius * 0.4f, centre.y - radius,
                                                 juce::Colours::black.withAlpha (darkAlpha),
                                                 centre.x + radius * 0.4f, centre.y + radius, false));
        g.drawEllipse (juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre), width);
    }

    void softShadow (juce::Graphics& g, const juce::Path& shape, float radius, juce::Point<int> offset, float alpha)
    {
        // DropShadow takes an integer blur radius, so a fractional radius is rounded. The shadow
        // is painted from the path only, so the caller must fill the shape afterwards to cover its
        // centre.
        juce::DropShadow (juce::Colours::black.withAlpha (alpha), juce::roundToInt (radius), offset).drawForPath (g, shape);
    }

    void specular (juce::Graphics& g, juce::Point<float> centre, float radius, float alpha)
    {
        // The highlight sits up and to the left of the centre. With radius 10 the spot is at (x -
        // 3, y - 4.5), and the ellipse is 16 by 11 with a radial fade that reaches transparency 8
        // pixels out.
        auto spot = centre.translated (-radius * 0.3f, -radius * 0.45f);
        juce::ColourGradient grad (juce::Colours::white.withAlpha (alpha), spot.x, spot.y,
                                   juce::Colours::white.withAlpha (0.0f), spot.x + radius * 0.8f, spot.y, true);
        g.setGradientFill (grad);
        g.fillEllipse (juce::Rectangle<float> (radius * 1.6f, radius * 1.1f).withCentre (spot));
    }

    void glow (juce::Graphics& g, juce::Point<float> centre, float radius, juce::Colour colour, float alpha)
    {
        juce::ColourGradient grad (colour.withAlpha (alpha), centre.x, centre.y,
                                   colour.withAlpha (0.0f), centre.x + radius, centre.y, true);
        // The extra stop drops to 45 percent of the alpha at a third of the radius. With alpha
        // 0.55, for example, the halo is 0.2475 there, which keeps a bright core with a long faint
        // tail.
        grad.addColour (0.35, colour.withAlpha (alpha * 0.45f));
        g.setGradientFill (grad);
        g.fillEllipse (juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre));
    }

    void plate (juce::Graphics& g, juce::Rectangle<float> area, float corner)
    {
        juce::Path body;
        body.addRoundedRectangle (area, corner);
        // The shadow is drawn first so the filled body covers all of it except the blurred edge
        // shifted one pixel down.
        softShadow (g, body, 3.0f, { 0, 1 }, 0.55f);

        g.setGradientFill (juce::ColourGradient (colours::plateTop, 0.0f, area.getY(),
                                                 colours::plateBottom, 0.0f, area.getBottom(), false));
        g.fillPath (body);

        // Light catches the top edge, the bottom edge falls into shadow.
        g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.22f), 0.0f, area.getY(),
                                                 juce::Colours::black.withAlpha (0.45f), 0.0f, area.getBottom(), false));
        // Shrinking the area by half a pixel keeps the 1-pixel stroke inside the area on whole
        // pixels instead of straddling its edge.
        g.drawRoundedRectangle (area.reduced (0.5f), corner, 1.0f);
    }

    void window (juce::Graphics& g, juce::Rectangle<float> area, float corner, juce::Colour fill)
    {
        g.setColour (fill);
        g.fillRoundedRectangle (area, corner);

        // Inner shadow along the top edge, a light lip along the bottom.
        g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.6f), 0.0f, area.getY(),
                                                 juce::Colours::transparentBlack, 0.0f, area.getY() + 5.0f, false));
        // A second fill over the same rounded shape, black at the top fading to clear 5 pixels
        // down, so only the upper lip is darkened.
        g.fillRoundedRectangle (area, corner);
        g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.7f), 0.0f, area.getY(),
                                                 juce::Colours::white.withAlpha (0.25f), 0.0f, area.getBottom(), false));
        // The rim stroke is dark at the top and light at the bottom, the reverse of plate, so the
        // window reads as sunk into the panel.
        g.drawRoundedRectangle (area.reduced (0.5f), corner, 1.0f);
    }

    juce::Font font (float height, bool bold)
    {
        return Fonts::named ("DejaVu Sans Condensed", height, bold ? juce::Font::bold : juce::Font::plain);
    }

    void litText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                  float height, juce::Colour colour, bool lit, juce::Justification just)
    {
        auto f = font (height);

        if (lit)
        {
            // The halo comes from the same layout the text uses below, one line with horizontal
            // squash down to 0.65, so the glow follows the glyphs. The drop shadow with no offset
            // blurs their outline into a halo of the text colour.
            juce::GlyphArrangement glyphs;
            glyphs.addFittedText (f, text, area.getX(), area.getY(), area.getWidth(), area.getHeight(), just, 1, 0.65f);
            juce::Path outline;
            glyphs.createPath (outline);
            juce::DropShadow (colour.withAlpha (0.7f), 5, {}).drawForPath (g, outline);
        }

        // The text is drawn after the halo so it sits on top of it.
        g.setColour (colour);
        g.setFont (f);
        g.drawFittedText (text, area.toNearestInt(), just, 1, 0.65f);
    }

    void lamp (juce::Graphics& g, juce::Point<float> centre, float radius, juce::Colour colour, bool lit)
    {
        // The halo reaches three times the lens radius, and it is drawn first so the rim and lens
        // cover its centre.
        if (lit)
            glow (g, centre, radius * 3.0f, colour, 0.55f);

        // A dark ring 0.8 pixels wider than the lens, so a thin rim shows around it whether the
        // lamp is lit or not.
        fillCircle (g, centre, radius + 0.8f, juce::Colours::black.withAlpha (0.7f), juce::Colours::black.withAlpha (0.5f));

        // A radial gradient centred up and to the left of the lamp. When lit it fades from the
        // colour mixed 60 percent toward white to the full colour. When unlit it fades from 30
        // percent to 16 percent brightness.
        juce::ColourGradient lens (lit ? colour.interpolatedWith (juce::Colours::white, 0.6f) : colour.withMultipliedBrightness (0.3f),
                                   centre.x - radius * 0.3f, centre.y - radius * 0.3f,
                                   lit ? colour : colour.withMultipliedBrightness (0.16f),
                                   centre.x + radius, centre.y + radius, true);
        g.setGradientFill (lens);
        g.fillEllipse (juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre));
    }

    void engrave (juce::Graphics& g, juce::Line<float> line, float thickness, const Palette& p)
    {
        g.setColour (p.engraveLight);
        // The light line is drawn one pixel lower first, and the dark line is then drawn over it.
        // With any thickness above 1 the dark line covers part of the light one, leaving only a
        // light edge along the bottom.
        g.drawLine (line.getStartX(), line.getStartY() + 1.0f, line.getEndX(), line.getEndY() + 1.0f, thickness);
        g.setColour (p.engraveDark);
        g.drawLine (line, thickness);
    }
}
