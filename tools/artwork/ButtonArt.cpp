/*
 * Renders the button, switch, selector and LED images as frame strips. Each public function hands
 * renderStrip a lambda that draws one frame, given its index i and its bounds b, and most of them
 * treat frame 0 as off and frame 1 as on. Helpers in the anonymous namespace build the shared
 * parts: a plate with an indicator strip, the label area below that strip, a direction triangle
 * and a fill that is either lit or dim. plate, lamp, litText and window come from Painters.h. Most
 * painters that depend on the theme look up paletteFor(e.theme) once, outside the lambda, and the
 * lambda captures that palette by reference.
 */
#include "tools/artwork/Painters.h"

namespace art
{
    namespace
    {
        // Top-bar button face: plate, indicator strip, label.
        void buttonFace (juce::Graphics& g, juce::Rectangle<float> b, bool on, juce::Colour lit)
        {
            // The face is inset 2 px on each side of the frame, and the strip and label positions
            // below are measured from this inset body rather than from b.
            auto body = b.reduced (2.0f, 2.0f);
            plate (g, body, 4.0f);

            // On frames get a faint wash of the lit colour, inset 1 px inside the plate's edge.
            if (on)
            {
                g.setColour (lit.withAlpha (0.07f));
                g.fillRoundedRectangle (body.reduced (1.0f), 3.0f);
            }

            // The strip runs 8 px in from each side of the body, starts 3.5 px below its top and
            // is 2.5 px tall. With the 2 px inset it spans b.y + 5.5 to b.y + 8, just above where
            // labelArea begins at b.y + 9.
            auto strip = juce::Rectangle<float> (body.getX() + 8.0f, body.getY() + 3.5f, body.getWidth() - 16.0f, 2.5f);
            // The coloured shadow is drawn before the strip is filled, so the halo sits behind the
            // strip; off frames skip the shadow.
            if (on)
            {
                juce::Path p;
                p.addRoundedRectangle (strip, 1.2f);
                juce::DropShadow (lit.withAlpha (0.8f), 5, {}).drawForPath (g, p);
            }

            // A lit strip is the lit colour blended 25% toward white, and an unlit one keeps only
            // 22% of its brightness, so the off indicator is still a dark version of the colour.
            g.setColour (on ? lit.interpolatedWith (juce::Colours::white, 0.25f) : lit.withMultipliedBrightness (0.22f));
            g.fillRoundedRectangle (strip, 1.2f);
        }

        juce::Rectangle<float> labelArea (juce::Rectangle<float> b)
        {
            // The label box is inset 4 px horizontally and 2 px vertically, then trimmed 7 px more
            // at the top. That puts its top at b.y + 9, one pixel under the strip that buttonFace
            // draws.
            return b.reduced (4.0f, 2.0f).withTrimmedTop (7.0f);
        }

        juce::Path triangle (juce::Point<float> c, float size, bool right)
        {
            // Builds an isosceles triangle around c: the back edge sits 0.45 × size behind the
            // centre, the tip 0.55 × size ahead, and the back edge is 1.1 × size tall. For size 9
            // pointing right, the back edge is at c.x - 4.05, spanning c.y ± 4.95, and the tip is
            // at c.x + 4.95; dir = -1 mirrors the shape to point left.
            juce::Path p;
            auto dir = right ? 1.0f : -1.0f;
            p.addTriangle (c.x - dir * size * 0.45f, c.y - size * 0.55f,
                           c.x - dir * size * 0.45f, c.y + size * 0.55f,
                           c.x + dir * size * 0.55f, c.y);
            return p;
        }

        void fillLit (juce::Graphics& g, const juce::Path& p, juce::Colour colour, bool lit)
        {
            // A lit path gets a coloured drop shadow and is filled in the given colour; an unlit
            // one is filled in textOff with no shadow.
            if (lit)
                juce::DropShadow (colour.withAlpha (0.75f), 5, {}).drawForPath (g, p);

            g.setColour (lit ? colour : colours::textOff);
            g.fillPath (p);
        }
    }

    juce::Image pushButton (const ImageTable::Entry& e, const juce::String& offText, const juce::String& onText, juce::Colour lit)
    {
        // Frame 1 shows onText in the lit colour and frame 0 shows offText in textOff; any other
        // index is drawn as off.
        return renderStrip (e, [&] (juce::Graphics& g, int i, juce::Rectangle<float> b)
        {
            const bool on = (i == 1);
            buttonFace (g, b, on, lit);
            litText (g, on ? onText : offText, labelArea (b), 12.5f, on ? lit : colours::textOff, on);
        });
    }

    juce::Image arrowButton (const ImageTable::Entry& e, bool pointsRight)
    {
        return renderStrip (e, [&] (juce::Graphics& g, int i, juce::Rectangle<float> b)
        {
            const bool on = (i == 1);
            // The horizontal inset is narrower than buttonFace's (1 px), there is no indicator
            // strip, and the triangle is nudged 1 px below the body's centre.
            auto body = b.reduced (1.0f, 2.0f);
            plate (g, body, 3.0f);
            fillLit (g, triangle (body.getCentre().translated (0.0f, 1.0f), 9.0f, pointsRight), colours::amber, on);
        });
    }

    juce::Image abSwitch (const ImageTable::Entry& e)
    {
        return renderStrip (e, [&] (juce::Graphics& g, int i, juce::Rectangle<float> b)
        {
            // Frame 0 lights the A half and frame 1 the B half; each half has its own lamp and
            // letter, and exactly one of the two is lit.
            const bool bActive = (i == 1);
            auto body = b.reduced (2.0f, 2.0f);
            plate (g, body, 4.0f);

            // The body is split at its midpoint, and the divider is drawn at that x, inset 6 px
            // from the top and the bottom.
            auto left = body.withWidth (body.getWidth() * 0.5f);
            auto right = left.withX (left.getRight());
            g.setColour (juce::Colours::black.withAlpha (0.6f));
            g.drawLine (right.getX(), body.getY() + 6.0f, right.getX(), body.getBottom() - 6.0f, 1.0f);

            // Lamps sit 10 px in from the outer edges, and each letter's half is trimmed by those
            // 10 px on the outer side.
            lamp (g, { left.getX() + 10.0f, left.getCentreY() }, 2.6f, colours::amber, ! bActive);
            lamp (g, { right.getRight() - 10.0f, right.getCentreY() }, 2.6f, colours::amber, bActive);
            litText (g, "A", left.withTrimmedLeft (10.0f), 17.0f, bActive ? colours::textOff : colours::amber, ! bActive);
            litText (g, "B", right.withTrimmedRight (10.0f), 17.0f, bActive ? colours::amber : colours::textOff, bActive);
        });
    }

    juce::Image abCopy (const ImageTable::Entry& e)
    {
        return renderStrip (e, [&] (juce::Graphics& g, int i, juce::Rectangle<float> b)
        {
            // There are four frames: 0 and 1 copy A to B, 2 and 3 copy B to A, and odd frames are
            // lit. The arrow always points right, so the source letter is swapped into the left
            // slot.
            const bool on = (i % 2) == 1;
            const bool towardsB = i < 2;
            buttonFace (g, b, on, colours::amber);

            auto area = labelArea (b);
            auto colour = on ? colours::amber : colours::textOff;
            // The left letter takes the first 35% of the label width and the right letter the last
            // 35%, which leaves the middle 30% for the arrow at the label's centre.
            litText (g, towardsB ? "A" : "B", area.withWidth (area.getWidth() * 0.35f), 13.0f, colour, on);
            litText (g, towardsB ? "B" : "A", area.withTrimmedLeft (area.getWidth() * 0.65f), 13.0f, colour, on);
            fillLit (g, triangle (area.getCentre(), 8.0f, true), colours::amber, on);
        });
    }

    juce::Image textToggle (const ImageTable::Entry& e, const juce::String& offText, const juce::String& onText)
    {
        // Only the text differs between the two frames; both states are drawn lit, in this fixed
        // colour, on the window fill.
        const juce::Colour lcd { 0xff7dff5c };

        return renderStrip (e, [&] (juce::Graphics& g, int i, juce::Rectangle<float> b)
        {
            const bool on = (i == 1);
            window (g, b.reduced (2.0f, 3.0f), 4.0f, colours::windowFill);
            litText (g, on ? onText : offText, b.reduced (5.0f, 5.0f), 20.0f, lcd, true);
        });
    }

    juce::Image readoutPosition (const ImageTable::Entry& e, bool lampOnLeft)
    {
        return renderStrip (e, [&] (juce::Graphics& g, int i, juce::Rectangle<float> b)
        {
            // Frame 0 lights the IN row and frame 1 the OUT row; the other row is drawn dim.
            const bool outSelected = (i == 1);
            auto body = b.reduced (2.0f, 1.5f);
            plate (g, body, 4.0f);

            // The rows split the inner area evenly, with the top half for IN and the bottom half
            // for OUT.
            auto rows = body.reduced (3.0f, 2.0f);
            auto top = rows.removeFromTop (rows.getHeight() * 0.5f);
            auto bottom = rows;

            auto row = [&] (juce::Rectangle<float> area, const juce::String& text, bool lit)
            {
                // lampOnLeft mirrors the row: the lamp sits 5 px from the chosen side, and the
                // text is trimmed by 11 px on that same side.
                auto lampX = lampOnLeft ? area.getX() + 5.0f : area.getRight() - 5.0f;
                lamp (g, { lampX, area.getCentreY() }, 2.4f, colours::amber, lit);
                auto textArea = lampOnLeft ? area.withTrimmedLeft (11.0f) : area.withTrimmedRight (11.0f);
                litText (g, text, textArea, 11.0f, lit ? colours::amber : colours::textOff, lit);
            };

            row (top, "IN", ! outSelected);
            row (bottom, "OUT", outSelected);
        });
    }

    juce::Image roundPushButton (const ImageTable::Entry& e)
    {
        // The button is drawn around this fixed point and the lambda ignores the frame bounds, so
        // all of its geometry is tied to (86, 42).
        const auto& p = paletteFor (e.theme);
        const juce::Point<float> c { 86.0f, 42.0f };

        return renderStrip (e, [&] (juce::Graphics& g, int i, juce::Rectangle<float>)
        {
            // There are three states: frame 0 unlit, frame 1 lit, and frame 2 lit and pressed. An
            // index of 3 or more would count as lit but not pressed.
            const bool lit = (i >= 1);
            const bool pressed = (i == 2);

            juce::Path bezel;
            bezel.addEllipse (juce::Rectangle<float> (58.0f, 58.0f).withCentre (c));
            softShadow (g, bezel, 6.0f, { 0, 3 }, 0.55f);
            // Layers from the back are the shadow, the bezel disc and its bevel, then a dark well
            // of radius 25.5 that the cap sits in.
            fillCircle (g, c, 29.0f, p.bezelTop, p.bezelBottom);
            strokeBevel (g, c, 28.5f, 1.2f, 0.55f, 0.5f);
            fillCircle (g, c, 25.5f, juce::Colour (0xff050505), juce::Colour (0xff2a2a2a));

            // Pressing shrinks the cap by 1 px, so a slightly wider ring of the well shows around
            // it.
            const float capRadius = pressed ? 22.0f : 23.0f;

            if (lit)
            {
                glow (g, c, 46.0f, colours::amber, 0.35f);
                // A radial gradient runs from a pale highlight 5 px left of and 6 px above the
                // centre out to darker amber at the cap's edge, with full amber at 45%. A pressed
                // cap ends darker, at 0.7 brightness instead of 0.85.
                juce::ColourGradient cap (juce::Colour (0xfffff1c8), c.x - 5.0f, c.y - 6.0f,
                                          colours::amber.withMultipliedBrightness (pressed ? 0.7f : 0.85f),
                                          c.x + capRadius, c.y + capRadius, true);
                cap.addColour (0.45, colours::amber);
                g.setGradientFill (cap);
                g.fillEllipse (juce::Rectangle<float> (capRadius * 2.0f, capRadius * 2.0f).withCentre (c));
            }
            else
            {
                fillCircle (g, c, capRadius, p.buttonCapTop, p.buttonCapBottom);
            }

            // Pressed caps get a weaker highlight and a flatter bevel.
            specular (g, c, capRadius, pressed ? 0.15f : 0.4f);
            strokeBevel (g, c, capRadius - 0.5f, 1.2f, pressed ? 0.1f : 0.6f, pressed ? 0.2f : 0.45f);

            if (pressed)
            {
                // Pushed in: the top of the well shades the cap.
                g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.35f), c.x, c.y - capRadius,
                                                         juce::Colours::transparentBlack, c.x, c.y, false));
                g.fillEllipse (juce::Rectangle<float> (capRadius * 2.0f, capRadius * 2.0f).withCentre (c));
            }
        });
    }

    juce::Image slideSwitch (const ImageTable::Entry& e)
    {
        const auto& p = paletteFor (e.theme);

        return renderStrip (e, [&] (juce::Graphics& g, int i, juce::Rectangle<float> b)
        {
            // Frame 0 selects RMS and frame 1 PEAK. The selected word is amber and lit, and the
            // other is drawn in the palette's ink at 55% alpha.
            const bool peak = (i == 1);
            // The 30 × 12 slot is centred in the frame, and the two words fill the space on either
            // side of it with 1 px of clearance.
            auto slot = juce::Rectangle<float> (30.0f, 12.0f).withCentre (b.getCentre());
            auto leftText = b.withRight (slot.getX() - 1.0f);
            auto rightText = b.withLeft (slot.getRight() + 1.0f);

            litText (g, "RMS", leftText, 11.0f, peak ? p.ink.withAlpha (0.55f) : colours::amber, ! peak);
            litText (g, "PEAK", rightText, 11.0f, peak ? colours::amber : p.ink.withAlpha (0.55f), peak);

            window (g, slot, 6.0f, juce::Colour (0xff060607));
            // The 14 px thumb's centre is 7 px in from one end of the slot, so its outer edge
            // meets that end: the right end for PEAK, the left end for RMS. Being 14 px tall, it
            // overhangs the 12 px slot by 1 px above and below.
            auto thumb = juce::Rectangle<float> (14.0f, 14.0f)
                             .withCentre ({ peak ? slot.getRight() - 7.0f : slot.getX() + 7.0f, slot.getCentreY() });
            juce::Path t;
            t.addRoundedRectangle (thumb, 3.0f);
            softShadow (g, t, 2.0f, { 0, 1 }, 0.7f);
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xfff0f0ee), thumb.getX(), thumb.getY(),
                                                     juce::Colour (0xff8a8a87), thumb.getRight(), thumb.getBottom(), false));
            g.fillPath (t);
            g.setColour (juce::Colours::black.withAlpha (0.45f));
            // A dark grip line runs down the thumb's centre, 3 px clear of its top and bottom.
            g.drawLine (thumb.getCentreX(), thumb.getY() + 3.0f, thumb.getCentreX(), thumb.getBottom() - 3.0f, 1.5f);
        });
    }

    juce::Image windowSizeButton (const ImageTable::Entry& e)
    {
        const auto& p = paletteFor (e.theme);

        return renderStrip (e, [&] (juce::Graphics& g, int i, juce::Rectangle<float> b)
        {
            const bool on = (i == 1);
            // Frame 1 draws the icon and the word in amber and lit; frame 0 uses the palette's
            // ink.
            auto colour = on ? colours::amber : p.ink;

            // A window outline with a resize arrow, then the word.
            auto icon = juce::Rectangle<float> (14.0f, 12.0f).withCentre ({ 10.0f, b.getCentreY() });
            g.setColour (colour);
            g.drawRoundedRectangle (icon, 1.5f, 1.4f);
            // After the outline comes a diagonal from bottom left to top right, each end 3 px in
            // from the corners. Two 4 px strokes then run left and down from its top-right end to
            // form the arrowhead.
            g.drawLine (icon.getX() + 3.0f, icon.getBottom() - 3.0f, icon.getRight() - 3.0f, icon.getY() + 3.0f, 1.4f);
            g.drawLine (icon.getRight() - 3.0f, icon.getY() + 3.0f, icon.getRight() - 7.0f, icon.getY() + 3.0f, 1.4f);
            g.drawLine (icon.getRight() - 3.0f, icon.getY() + 3.0f, icon.getRight() - 3.0f, icon.getY() + 7.0f, 1.4f);

            // Where the layout's overlap check expects the word.
            const auto& word = *PanelArt::controlLabelOf ("saveWindowSizeButton");
            // boxIn places the label entry's box within the frame bounds, and the word is drawn
            // into that box instead of at an offset from the icon.
            const auto box = word.boxIn ({ b.getX(), b.getY(), b.getWidth(), b.getHeight() });
            litText (g, word.text, { box.x, box.y, box.w, box.h }, 11.0f, colour, on);
        });
    }

    juce::Image themeSwitch (const ImageTable::Entry& e)
    {
        // Frames in value order: bright, dark, grey.
        const int themeOfFrame[] = { ImageTable::brightTheme, ImageTable::darkTheme, ImageTable::greyTheme };

        return renderStrip (e, [&] (juce::Graphics& g, int i, juce::Rectangle<float> b)
        {
            // jlimit clamps the frame index to 0..2, so any frame past the third repeats the grey
            // palette. Each frame shows its theme's panel colours in the middle of the disc.
            const auto& p = paletteFor (themeOfFrame[juce::jlimit (0, 2, i)]);
            auto c = b.getCentre();
            juce::Path disc;
            disc.addEllipse (juce::Rectangle<float> (24.0f, 24.0f).withCentre (c));
            softShadow (g, disc, 2.0f, { 0, 1 }, 0.6f);
            // A dark rim of radius 12 is drawn first, then the 9.5 px face in the panel gradient,
            // which leaves a 2.5 px ring.
            fillCircle (g, c, 12.0f, juce::Colour (0xff1c1c1e), juce::Colour (0xff050505));
            fillCircle (g, c, 9.5f, p.panelTop, p.panelBottom);
            specular (g, c, 9.5f, 0.35f);
            strokeBevel (g, c, 11.5f, 1.0f, 0.5f, 0.5f);
        });
    }

    juce::Image positionSelector (const ImageTable::Entry& e, const juce::StringArray& labels)
    {
        // The number of labels sets the number of positions, and the frame index i picks the
        // current one. labels[i] on a StringArray gives an empty string when i is past the end.
        const int n = labels.size();

        return renderStrip (e, [&] (juce::Graphics& g, int i, juce::Rectangle<float> b)
        {
            auto body = b.reduced (1.5f);
            plate (g, body, 3.5f);
            auto inner = body.reduced (3.0f, 2.0f);

            // Frames 30 px or taller get a lamp row with the label beneath it; shorter frames get
            // a column of pips on the left.
            if (b.getHeight() >= 30.0f)
            {
                // Lamps in a row, the label of the current position under them.
                auto lampRow = inner.removeFromTop (inner.getHeight() * 0.38f);
                // Each position gets an equal cell, with its lamp at the cell's centre. A 60 px
                // row with 3 labels gives a step of 20 and lamps at 10, 30 and 50 px from the
                // row's left edge.
                auto step = lampRow.getWidth() / (float) n;
                for (int k = 0; k < n; ++k)
                    lamp (g, { lampRow.getX() + step * ((float) k + 0.5f), lampRow.getCentreY() + 1.0f }, 2.2f,
                          colours::amber, k == i);

                // The font size is capped at 13 px and at the height that remains, so the text
                // shrinks in small frames.
                litText (g, labels[i], inner, juce::jmin (13.0f, inner.getHeight()), colours::amber, true);
            }
            else
            {
                // Too low for a lamp row: a column of pips beside the label.
                auto pips = inner.removeFromLeft (5.0f);
                // The pips are 3 px dots spread evenly down a 5 px strip; the current one is amber
                // and the rest are amberDim.
                auto step = pips.getHeight() / (float) n;
                for (int k = 0; k < n; ++k)
                {
                    g.setColour (k == i ? colours::amber : colours::amberDim);
                    g.fillEllipse (juce::Rectangle<float> (3.0f, 3.0f)
                                       .withCentre ({ pips.getCentreX(), pips.getY() + step * ((float) k + 0.5f) }));
                }

                // Here the text may be 1 px taller than the remaining height, with a cap of 12.
                litText (g, labels[i], inner, juce::jmin (12.0f, inner.getHeight() + 1.0f), colours::amber, true);
            }
        });
    }

    juce::Image labelSelector (const ImageTable::Entry& e, const juce::StringArray& labels)
    {
        // Unlike positionSelector, this draws every label side by side, and only the label at
        // index i is lit.
        const int n = labels.size();

        return renderStrip (e, [&] (juce::Graphics& g, int i, juce::Rectangle<float> b)
        {
            auto body = b.reduced (1.5f);
            plate (g, body, 3.5f);
            auto inner = body.reduced (2.0f, 1.0f);
            // The same 30 px threshold applies: tall frames reserve the top 36% of the inner area
            // for lamps, while short ones get an empty lamp row and no lamps.
            const bool tall = b.getHeight() >= 30.0f;
            auto lampRow = tall ? inner.removeFromTop (inner.getHeight() * 0.36f) : juce::Rectangle<float>();
            // Cells are equal slices of the inner width, each taking the full remaining height.
            auto step = inner.getWidth() / (float) n;

            for (int k = 0; k < n; ++k)
            {
                auto cell = juce::Rectangle<float> (inner.getX() + step * (float) k, inner.getY(), step, inner.getHeight());
                if (tall)
                    lamp (g, { cell.getCentreX(), lampRow.getCentreY() + 1.0f }, 2.2f, colours::amber, k == i);

                // A divider is drawn at the left edge of every cell except the first, 2 px clear
                // of the top and bottom.
                if (k > 0)
                {
                    g.setColour (juce::Colours::black.withAlpha (0.55f));
                    g.drawLine (cell.getX(), inner.getY() + 2.0f, cell.getX(), inner.getBottom() - 2.0f, 1.0f);
                }

                litText (g, labels[k], cell, juce::jmin (11.0f, cell.getHeight()),
                         k == i ? colours::amber : colours::textOff.withAlpha (0.75f), k == i);
            }
        });
    }

    juce::Image eqShapeSwitch (const ImageTable::Entry& e, bool highBand, juce::Colour colour)
    {
        return renderStrip (e, [&] (juce::Graphics& g, int i, juce::Rectangle<float> b)
        {
            auto body = b.reduced (1.0f);
            plate (g, body, 3.0f);
            // The curve area is inset 5 px horizontally and 3.5 px vertically.
            auto area = body.reduced (5.0f, 3.5f);

            // 0 shelf, 1 bump, 2 dip; the shelf lifts the low or the high side.
            juce::Path curve;
            // The curve is sampled at 41 points, u = 0 to 1 in steps of 1/40, and the points are
            // joined with straight segments.
            const int steps = 40;
            for (int s = 0; s <= steps; ++s)
            {
                auto u = (float) s / (float) steps;
                float level = 0.0f; // -1 bottom .. 1 top
                if (i == 0)
                {
                    // Frame 0 is a shelf: a logistic step centred at u = 0.5 with slope 14. For
                    // the low band at u = 0 the exponent is -7, so edge ≈ 1 and level ≈ 0.85; at u
                    // = 1 it is +7, so edge ≈ 0 and level ≈ -0.35. highBand flips the sign, so the
                    // right side is raised instead.
                    auto edge = 1.0f / (1.0f + std::exp (((highBand ? 0.5f - u : u - 0.5f)) * 14.0f));
                    level = -0.35f + 1.2f * edge;
                }
                else
                {
                    // Other frames are a Gaussian bell of width 0.14 centred at u = 0.5. Frame 1
                    // peaks at level 0.9 and every other index dips to -0.95; at u = 0.64 the bell
                    // has fallen to about 0.37.
                    auto bell = std::exp (-std::pow ((u - 0.5f) / 0.14f, 2.0f));
                    level = -0.2f + (i == 1 ? 1.1f : -0.75f) * bell;
                }

                // level maps onto the area so that +1 is the top edge, -1 the bottom edge and 0
                // the vertical centre.
                juce::Point<float> pt { area.getX() + u * area.getWidth(), area.getCentreY() - level * area.getHeight() * 0.5f };
                if (s == 0)
                    curve.startNewSubPath (pt);
                else
                    curve.lineTo (pt);
            }

            // A wide translucent stroke is drawn first and a narrower, brighter one over it, which
            // gives a glow behind the line.
            g.setColour (colour.withAlpha (0.3f));
            g.strokePath (curve, juce::PathStrokeType (3.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
            g.setColour (colour.interpolatedWith (juce::Colours::white, 0.2f));
            g.strokePath (curve, juce::PathStrokeType (1.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        });
    }

    juce::Image led (const ImageTable::Entry& e, juce::Colour colour, float lensRadius)
    {
        const auto& p = paletteFor (e.theme);

        return renderStrip (e, [&] (juce::Graphics& g, int i, juce::Rectangle<float> b)
        {
            const bool lit = (i == 1);
            auto c = b.getCentre();
            // The bezel radius is the lens radius plus 4.5; the black rim under the lens is 1 px
            // wider than the lens itself.
            auto bezelRadius = lensRadius + 4.5f;

            juce::Path bezel;
            bezel.addEllipse (juce::Rectangle<float> (bezelRadius * 2.0f, bezelRadius * 2.0f).withCentre (c));
            softShadow (g, bezel, 4.0f, { 0, 2 }, 0.55f);
            fillCircle (g, c, bezelRadius, p.bezelTop, p.bezelBottom);
            strokeBevel (g, c, bezelRadius - 0.5f, 1.0f, 0.55f, 0.5f);

            // Only the lit frame adds a glow, reaching out to 3.2 lens radii.
            if (lit)
                glow (g, c, lensRadius * 3.2f, colour, 0.5f);

            fillCircle (g, c, lensRadius + 1.0f, juce::Colour (0xff020202), juce::Colour (0xff1a1a1a));
            // The radial lens gradient is centred a quarter radius up and left of the centre. Lit
            // lenses run from near white, through the full colour at half radius, to 80%
            // brightness at the edge; unlit ones stay between 12% and 32% brightness.
            juce::ColourGradient lens (lit ? colour.interpolatedWith (juce::Colours::white, 0.65f) : colour.withMultipliedBrightness (0.32f),
                                       c.x - lensRadius * 0.25f, c.y - lensRadius * 0.25f,
                                       lit ? colour.withMultipliedBrightness (0.8f) : colour.withMultipliedBrightness (0.12f),
                                       c.x + lensRadius, c.y + lensRadius, true);
            lens.addColour (0.5, lit ? colour : colour.withMultipliedBrightness (0.2f));
            g.setGradientFill (lens);
            g.fillEllipse (juce::Rectangle<float> (lensRadius * 2.0f, lensRadius * 2.0f).withCentre (c));
            specular (g, c, lensRadius, lit ? 0.55f : 0.3f);
        });
    }
}
