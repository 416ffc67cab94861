/*
 * Paints the film strips for the meters and bar controls. Each painter passes renderStrip a lambda
 * that draws frame i into its box, and the lambda turns i into a reading. fillOfFrame maps a frame
 * index back to a fill fraction along a power curve. The level bar, the peak marker and the clip
 * meter place their light on a fixed 44-segment column or on a 50-segment row. needleAngle and
 * gainReductionToFrameProportion form the shared gain-reduction scale: the needle strip uses them
 * to turn its blade, and meterFace uses them to place its arc, ticks and numbers, so the printed
 * scale follows the same mapping as the needle.
 */
#include "tools/artwork/Painters.h"

namespace art
{
    namespace
    {
        // Inverse of the meters' frame choice index = (F - 1) * t ^ skew.
        float fillOfFrame (int frame, int frames, float skew)
        {
            // With fewer than two frames there is no span to divide by, since frames - 1 would be
            // zero or negative. Frame 0 and any negative frame always read empty. Example: frame
            // 32 of 65 with skew 2.2 gives (32 / 64) ^ (1 / 2.2) = 0.5 ^ 0.4545 ≈ 0.73.
            if (frames < 2 || frame <= 0)
                return 0.0f;

            // A frame past the last one gives a ratio above 1, and the clamp holds it at full
            // fill.
            return juce::jlimit (0.0f, 1.0f, std::pow ((float) frame / (float) (frames - 1), 1.0f / skew));
        }

        const juce::Colour meterGreen { 0xff3ee26a };
        const juce::Colour meterYellow { 0xffffd23a };
        const juce::Colour meterRed { 0xffff3a2e };

        // There are three bands. Above -6 dB is red, above -18 up to -6 is yellow, and the rest is
        // green. Each boundary falls into the lower band, so exactly -6 is yellow and exactly -18
        // is green.
        juce::Colour zoneColour (float db)
        {
            return db > -6.0f ? meterRed : (db > -18.0f ? meterYellow : meterGreen);
        }

        // Level meter geometry (frame 34 x 464): 44 segments, bottom up.
        constexpr int numSegments = 44;
        // Each segment takes a 10 px pitch, of which 8 px are drawn, leaving a 2 px gap. The
        // column's bottom edge is y = 452, so the 44 pitches reach up to 452 - 440 = 12.
        constexpr float segmentPitch = 10.0f, segmentHeight = 8.0f, segmentsBottom = 452.0f;

        juce::Rectangle<float> segment (int j)
        {
            // Segment 0 is the lowest and spans y 444 to 452; segment 43 spans 14 to 22. An x of
            // 11 and a width of 12 centre it on x = 17 in the 34 px frame.
            return { 11.0f, segmentsBottom - segmentPitch * (float) j - segmentHeight, 12.0f, segmentHeight };
        }

        float segmentDb (int j)
        {
            // Each segment is given the dB at its centre on a linear -60..0 scale: segment 0 is
            // about -59.3 dB and segment 43 about -0.7 dB. Through zoneColour, segments 0 to 30
            // come out green, 31 to 39 yellow and 40 to 43 red.
            return -60.0f + 60.0f * ((float) j + 0.5f) / (float) numSegments;
        }
    }

    // Draws a horizontal bar whose length is fillOfFrame's fraction of the track. With
    // fullBarFirst the index is mirrored, so frame 0 shows the full bar. A skew above 1 makes the
    // exponent below 1, so the early frames grow faster.
    juce::Image barSlider (const ImageTable::Entry& e, juce::Colour fill, bool fullBarFirst, float skew, const juce::String& caption)
    {
        return renderStrip (e, [&] (juce::Graphics& g, int i, juce::Rectangle<float> b)
        {
            // Mirroring example with 65 frames: frame 0 is read as frame 64 and fills 1.0, and
            // frame 64 is read as frame 0 and fills 0.
            auto amount = fillOfFrame (fullBarFirst ? e.frames - 1 - i : i, e.frames, skew);

            window (g, b.reduced (1.0f), 5.0f, colours::windowFill);
            auto track = b.reduced (4.0f);

            // Faint scale under the fill.
            g.setColour (juce::Colours::white.withAlpha (0.09f));
            // Nine ticks sit at tenths of the track width, and the midpoint (t == 5) gets a 6 px
            // tick against 3.5 px for the others. They are drawn before the fill, so a filled bar
            // covers them.
            for (int t = 1; t < 10; ++t)
            {
                auto x = track.getX() + track.getWidth() * (float) t / 10.0f;
                g.drawLine (x, track.getBottom() - (t == 5 ? 6.0f : 3.5f), x, track.getBottom(), 1.0f);
            }

            // A zero fill draws neither the bar nor its edge line, so an empty frame shows only
            // the scale.
            if (amount > 0.0f)
            {
                auto bar = track.withWidth (track.getWidth() * amount);
                // Dim enough for the green value printed over it to stand out.
                g.setGradientFill (juce::ColourGradient (fill.withMultipliedBrightness (0.45f), 0.0f, bar.getY(),
                                                         fill.withMultipliedBrightness (0.22f), 0.0f, bar.getBottom(), false));
                g.fillRoundedRectangle (bar, 2.5f);
                // A 1 px brighter line marks the bar's exact right end, which keeps neighbouring
                // frames visibly different.
                g.setColour (fill.withAlpha (0.6f));
                g.fillRect (juce::Rectangle<float> (bar.getRight() - 1.0f, bar.getY(), 1.0f, bar.getHeight()));
            }

            // The caption is confined to the left 42% of the track and is painted after the fill,
            // so it reads on top of the bar.
            if (caption.isNotEmpty())
                litText (g, caption, track.withWidth (track.getWidth() * 0.42f), 13.0f,
                         fill.interpolatedWith (juce::Colours::white, 0.35f).withAlpha (0.85f), false);

            // Glass.
            g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.1f), 0.0f, track.getY(),
                                                     juce::Colours::transparentWhite, 0.0f, track.getCentreY(), false));
            // Drawn last so that it covers the fill and the caption. Only the top half of the
            // track gets the highlight, which fades to clear at the centre line.
            g.fillRoundedRectangle (track.withHeight (track.getHeight() * 0.5f), 2.5f);
        });
    }

    juce::Image levelBar (const ImageTable::Entry& e)
    {
        // The frame box is ignored; every frame is drawn at the fixed segment coordinates above.
        return renderStrip (e, [&] (juce::Graphics& g, int i, juce::Rectangle<float>)
        {
            // Frame i shows the level t = (i / 64) ^ (1 / 2.2), on a scale
            // linear in dB. The light rises pixel by pixel through the
            // segments, so neighbouring frames always differ.
            auto level = fillOfFrame (i, e.frames, 2.2f);
            // Everything below litFrom is lit. A level of 1 gives 452 - 440 = 12, the top of
            // segment 43. A level of 0.5 gives 232, which is segment 22's bottom edge, so segments
            // 0 to 21 light fully and 22 stays dark. Because the height is counted in pitches,
            // part of a reading can fall in a gap.
            auto litFrom = segmentsBottom - level * segmentPitch * (float) numSegments;

            // The dark well runs 2 px wider than the segments on each side (x 9 to 25 against 11
            // to 23) and 4 px beyond them at the top and bottom.
            window (g, { 9.0f, 8.0f, 16.0f, 448.0f }, 4.0f, juce::Colour (0xff070708));

            for (int j = 0; j < numSegments; ++j)
            {
                auto colour = zoneColour (segmentDb (j));
                auto seg = segment (j);
                // Every segment is first drawn at a fifth of its brightness as the unlit state.
                // The lit part, if any, is painted over it.
                g.setColour (colour.withMultipliedBrightness (0.2f));
                g.fillRoundedRectangle (seg, 1.5f);

                // A segment whose bottom is at or above litFrom has no lit part.
                if (seg.getBottom() <= litFrom)
                    continue;

                // The saved state restores the clip at the end of each iteration, so one segment's
                // reduced clip never limits the next.
                juce::Graphics::ScopedSaveState state (g);
                // Clipping from litFrom downwards lets a segment light only partly. The jmax keeps
                // the clip's top inside the segment, and the integer container rounds the clip
                // outwards to whole pixels.
                g.reduceClipRegion (seg.withTop (juce::jmax (seg.getY(), litFrom)).getSmallestIntegerContainer());
                g.setColour (colour);
                g.fillRoundedRectangle (seg, 1.5f);
                g.setColour (juce::Colours::white.withAlpha (0.3f));
                // A 2 px sheen is drawn across the segment's top, inset 2 px at each side. Inside
                // the clip, it shows only once the light has reached the segment's top edge.
                g.fillRect (seg.withHeight (2.0f).reduced (2.0f, 0.0f));
            }
        });
    }

    // Draws only a 3 px marker bar over the segment column's x span, with no well or segments.
    // Frame 0 is left fully transparent.
    juce::Image levelPeak (const ImageTable::Entry& e)
    {
        return renderStrip (e, [&] (juce::Graphics& g, int i, juce::Rectangle<float>)
        {
            // Frame i marks the peak t = (i / 31.5) ^ (1 / 1.8) with a bar at
            // the top of that level; frame 0 is the floor and shows nothing.
            if (i == 0)
                return;

            // The divisor and exponent are fixed here instead of being taken from e.frames.
            // Example: i = 16 gives (16 / 31.5) ^ 0.556 ≈ 0.686, so y ≈ 452 - 302 = 150. Any i
            // above 31.5 clamps to the top.
            auto t = juce::jlimit (0.0f, 1.0f, std::pow ((float) i / 31.5f, 1.0f / 1.8f));
            auto y = segmentsBottom - t * segmentPitch * (float) numSegments;
            // The colour comes from the level the marker stands for on the same linear -60..0
            // scale. For 0.686 that is about -18.8 dB, which is green.
            auto colour = zoneColour (-60.0f + 60.0f * t);
            // The bar's top edge sits at the level line, and the bar hangs 3 px below it.
            auto bar = juce::Rectangle<float> (11.0f, y, 12.0f, 3.0f);

            juce::Path p;
            p.addRoundedRectangle (bar, 1.0f);
            // A 6 px shadow in the zone colour acts as a glow, and the body is filled on top of
            // it, mixed 55% towards white.
            juce::DropShadow (colour.withAlpha (0.9f), 6, {}).drawForPath (g, p);
            g.setColour (colour.interpolatedWith (juce::Colours::white, 0.55f));
            g.fillPath (p);
        });
    }

    juce::Image clipMeter (const ImageTable::Entry& e)
    {
        // The theme changes only the bezel gradient; the segments look the same in every theme.
        const bool bright = (e.theme == ImageTable::brightTheme);
        const int segments = 50;

        return renderStrip (e, [&] (juce::Graphics& g, int i, juce::Rectangle<float> b)
        {
            // A skew of 0.9 gives an exponent of 1/0.9 > 1, so the fill starts slowly and speeds
            // up towards the end.
            auto amount = fillOfFrame (i, e.frames, 0.9f);

            // The panel shows this strip in a box lower than the strip, with
            // the strip's aspect kept and centred: only rows 5.4 to 29.6
            // show. The whole bar, bezel included, sits in rows 6 to 29.
            auto outer = juce::Rectangle<float> (b.getX() + 1.0f, b.getY() + 6.0f, b.getWidth() - 2.0f, 23.0f);
            g.setGradientFill (juce::ColourGradient (bright ? juce::Colour (0xffd2d1cd) : juce::Colour (0xff3a3b3f), 0.0f, outer.getY(),
                                                     bright ? juce::Colour (0xff8f8e8a) : juce::Colour (0xff121214), 0.0f, outer.getBottom(), false));
            g.fillRoundedRectangle (outer, 4.0f);
            // The dark well is inset 2 px inside the bezel.
            window (g, outer.reduced (2.0f), 3.0f, juce::Colour (0xff070708));

            // Segments are inset 6 px horizontally and 3.5 px vertically inside the bezel, which
            // leaves them 23 - 7 = 16 px tall.
            auto track = outer.reduced (6.0f, 3.5f);
            // Example: if the frame box were 300 wide, outer would be 298, the track 286, the
            // pitch 5.72 and each segment 4.22 px wide, with a 1.5 px gap.
            auto pitch = track.getWidth() / (float) segments;
            auto litTo = track.getX() + track.getWidth() * amount;

            for (int k = 0; k < segments; ++k)
            {
                // u is the segment's centre as a fraction of the row. The colour blends from
                // yellow to a fixed middle colour over the first half and from there to red over
                // the second. So k = 0 (u = 0.01) is almost pure yellow, and k = 49 (u = 0.99)
                // almost pure red.
                auto u = ((float) k + 0.5f) / (float) segments;
                auto colour = u < 0.5f ? meterYellow.interpolatedWith (juce::Colour (0xffff8a1e), u * 2.0f)
                                       : juce::Colour (0xffff8a1e).interpolatedWith (meterRed, (u - 0.5f) * 2.0f);
                auto seg = juce::Rectangle<float> (track.getX() + pitch * (float) k, track.getY(), pitch - 1.5f, track.getHeight());
                g.setColour (colour.withMultipliedBrightness (0.18f));
                g.fillRoundedRectangle (seg, 1.0f);

                // Lit up to the exact reading, so neighbouring frames differ.
                if (seg.getX() < litTo)
                {
                    juce::Graphics::ScopedSaveState state (g);
                    // The clip's right edge is held at litTo, so only the part of a segment left
                    // of the reading lights. Segments that start at or past litTo stay dim.
                    g.reduceClipRegion (seg.withRight (juce::jmin (seg.getRight(), litTo)).getSmallestIntegerContainer());
                    g.setColour (colour);
                    g.fillRoundedRectangle (seg, 1.0f);
                }
            }
        });
    }

    float needleAngle (float frameProportion)
    {
        // Rest (no reduction) on the right, full scale on the left.
        const auto swing = juce::degreesToRadians (48.0f);
        // The input is clamped to 0..1 and mapped linearly onto +48° to -48°, in radians: 0 gives
        // about +0.838, 0.5 gives 0 (straight up), and 1 gives about -0.838.
        return swing - 2.0f * swing * juce::jlimit (0.0f, 1.0f, frameProportion);
    }

    float gainReductionToFrameProportion (float grDb)
    {
        // The reading is divided by 21.8 dB, clamped to 0..1 and bent slightly by the exponent
        // 1.02. Example: 10 dB gives 0.4587 ^ 1.02 ≈ 0.452, which needleAngle turns into about
        // 4.6°. Any reading of 21.8 dB or more gives 1, and a negative one gives 0.
        return std::pow (juce::jlimit (0.0f, 1.0f, grDb / 21.8f), 1.02f);
    }

    // One rotated needle is drawn per frame. The frame box is ignored and the needle turns about
    // needlePivot. forBlackFace chooses the body and tip colours.
    juce::Image needle (const ImageTable::Entry& e, bool forBlackFace)
    {
        const auto body = forBlackFace ? juce::Colour (0xfff3efe4) : juce::Colour (0xff161616);
        const auto tip = forBlackFace ? juce::Colour (0xffff7a1a) : juce::Colour (0xffd8221c);

        return renderStrip (e, [&] (juce::Graphics& g, int i, juce::Rectangle<float>)
        {
            // The frame index maps linearly to i / (frames - 1), so frame 0 is the rest position
            // and the last frame is full scale.
            auto angle = needleAngle ((float) i / (float) (e.frames - 1));
            auto c = needlePivot;

            // Tapered blade, tail behind the pivot.
            juce::Path blade;
            // The blade is built pointing up (negative y) about the origin. It is 3.2 px wide at
            // its tail, 10 px below the pivot, and 1.2 px wide at its tip, 104 px above. A single
            // transform then places it.
            blade.startNewSubPath (-1.6f, 10.0f);
            blade.lineTo (-0.6f, -104.0f);
            blade.lineTo (0.6f, -104.0f);
            blade.lineTo (1.6f, 10.0f);
            blade.closeSubPath();
            // Rotating first and translating second turns the blade about its own origin before
            // moving it onto the pivot. In the other order it would swing about the frame's
            // corner.
            auto place = juce::AffineTransform::rotation (angle).translated (c);

            g.setColour (juce::Colours::black.withAlpha (0.28f));
            // The shadow uses the same placement shifted 2 px right and 3 px down. It is drawn
            // first, so the body covers the part that overlaps.
            g.fillPath (blade, place.translated (2.0f, 3.0f));
            g.setColour (body);
            g.fillPath (blade, place);

            juce::Path tipPath;
            // The tip colour covers the blade's last 22 px (y -82 to -104), following its taper.
            tipPath.startNewSubPath (-0.85f, -82.0f);
            tipPath.lineTo (-0.6f, -104.0f);
            tipPath.lineTo (0.6f, -104.0f);
            tipPath.lineTo (0.85f, -82.0f);
            tipPath.closeSubPath();
            g.setColour (tip);
            g.fillPath (tipPath, place);

            // Pivot cap.
            fillCircle (g, c, 7.0f, juce::Colour (0xff4a4b50), juce::Colour (0xff0b0b0c));
            specular (g, c, 7.0f, 0.4f);
        });
    }

    // Draws one still image: the bezel with four corner screws, the IN/OUT captions over a readout
    // window, and a dial with the gain-reduction scale. It also draws the small readout and the
    // recess for the clip meter. Every frame is identical.
    juce::Image meterFace (const ImageTable::Entry& e, juce::Colour face, juce::Colour ink)
    {
        const auto& p = paletteFor (e.theme);
        // Where the needle's pivot lands on the face (the needle strip is placed over it).
        const juce::Point<float> pivot { 175.0f, 206.0f };
        // A face with perceived brightness under 0.3 counts as black. That deepens the vignette
        // and selects the other red for the danger arc.
        const bool blackFace = face.getPerceivedBrightness() < 0.3f;

        return renderStrip (e, [&] (juce::Graphics& g, int, juce::Rectangle<float> b)
        {
            // Bezel.
            g.setGradientFill (juce::ColourGradient (p.bezelTop, 0.0f, 0.0f, p.bezelBottom, 0.0f, b.getBottom(), false));
            g.fillRoundedRectangle (b, 16.0f);
            g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.4f), 0.0f, 0.0f,
                                                     juce::Colours::black.withAlpha (0.5f), 0.0f, b.getBottom(), false));
            g.drawRoundedRectangle (b.reduced (0.5f), 16.0f, 1.0f);

            // There are four screws at fixed corner points, each with a diagonal line across it as
            // its slot.
            for (auto corner : { juce::Point<float> (14.0f, 14.0f), { 324.0f, 14.0f }, { 14.0f, 325.0f }, { 324.0f, 325.0f } })
            {
                fillCircle (g, corner, 4.5f, juce::Colour (0xffdcdcda), juce::Colour (0xff6a6a68));
                g.setColour (juce::Colours::black.withAlpha (0.6f));
                g.drawLine (corner.x - 3.0f, corner.y - 3.0f, corner.x + 3.0f, corner.y + 3.0f, 1.2f);
            }

            // Readout strip with its captions.
            litText (g, "IN", { 68.0f, 22.0f, 44.0f, 12.0f }, 10.0f, p.ink.withAlpha (0.8f), false);
            litText (g, "OUT", { 224.0f, 22.0f, 44.0f, 12.0f }, 10.0f, p.ink.withAlpha (0.8f), false);
            window (g, { 58.0f, 36.0f, 222.0f, 32.0f }, 5.0f, juce::Colour (0xff0a0d0b));

            // The dial window.
            auto dial = juce::Rectangle<float> (14.0f, 78.0f, 310.0f, 162.0f);
            g.setColour (face);
            g.fillRoundedRectangle (dial, 10.0f);
            // The final true makes the gradient radial. It is centred 40 px above the pivot and
            // darkens towards a radius of 190 px.
            juce::ColourGradient vignette (juce::Colours::transparentBlack, pivot.x, pivot.y - 40.0f,
                                           juce::Colours::black.withAlpha (blackFace ? 0.5f : 0.28f), pivot.x + 190.0f, pivot.y - 40.0f, true);
            g.setGradientFill (vignette);
            g.fillRoundedRectangle (dial, 10.0f);

            // Scale: positions follow the needle's own mapping.
            auto angleOf = [] (float db) { return needleAngle (gainReductionToFrameProportion (db)); };
            juce::Path arc;
            // The main arc runs at radius 96 from full scale (21.8 dB, on the left) to 0 dB (on
            // the right).
            arc.addCentredArc (pivot.x, pivot.y, 96.0f, 96.0f, 0.0f, angleOf (21.8f), angleOf (0.0f), true);
            g.setColour (ink);
            g.strokePath (arc, juce::PathStrokeType (1.4f));

            juce::Path red;
            // The band from 10 dB to full scale is drawn just outside the main arc, at radius 99.5
            // with a 4.5 px stroke.
            red.addCentredArc (pivot.x, pivot.y, 99.5f, 99.5f, 0.0f, angleOf (21.8f), angleOf (10.0f), true);
            g.setColour (blackFace ? juce::Colour (0xffff4a3a) : juce::Colour (0xffc8281e));
            g.strokePath (red, juce::PathStrokeType (4.5f));

            // Minor ticks run from radius 96 to 101. The major ticks in the next loop reach 106
            // and carry numbers.
            for (float db : { 1.0f, 3.0f, 5.0f, 7.0f, 9.0f, 12.0f, 14.0f, 17.0f })
            {
                g.setColour (ink);
                g.drawLine (juce::Line<float> (polar (pivot, 96.0f, angleOf (db)), polar (pivot, 101.0f, angleOf (db))), 1.0f);
            }

            for (float db : { 0.0f, 2.0f, 4.0f, 6.0f, 8.0f, 10.0f, 15.0f, 20.0f })
            {
                auto a = angleOf (db);
                g.setColour (ink);
                g.drawLine (juce::Line<float> (polar (pivot, 96.0f, a), polar (pivot, 106.0f, a)), 2.0f);
                auto at = polar (pivot, 116.0f, a);
                g.setFont (font (12.0f));
                // Each number is the integer dB value, centred in a 24 x 14 box at radius 116 on
                // its tick's angle.
                g.drawText (juce::String ((int) db), juce::Rectangle<float> (24.0f, 14.0f).withCentre (at),
                            juce::Justification::centred, false);
            }

            g.setColour (ink.withAlpha (0.85f));
            g.setFont (font (9.5f));
            // The caption is centred on the pivot's x at y 168, 38 px above the pivot and inside
            // the arc.
            g.drawText ("GAIN REDUCTION dB", juce::Rectangle<float> (140.0f, 12.0f).withCentre ({ pivot.x, 168.0f }),
                        juce::Justification::centred, false);

            // Glass reflection over the dial.
            g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.12f), dial.getX(), dial.getY(),
                                                     juce::Colours::transparentWhite, dial.getX() + 120.0f, dial.getBottom(), false));
            g.fillRoundedRectangle (dial, 10.0f);
            // The rim goes from dark at the top to light at the bottom, which makes the dial look
            // recessed.
            g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.65f), 0.0f, dial.getY(),
                                                     juce::Colours::white.withAlpha (0.3f), 0.0f, dial.getBottom(), false));
            g.drawRoundedRectangle (dial.reduced (0.5f), 10.0f, 1.5f);

            // Gain-reduction readout and the clip meter's recess.
            window (g, { 245.0f, 180.0f, 64.0f, 26.0f }, 4.0f, juce::Colour (0xff0a0d0b));
            window (g, { 8.0f, 243.0f, 322.0f, 41.0f }, 6.0f, juce::Colour (0xff060607));
            litText (g, "CLIP", { 16.0f, 292.0f, 60.0f, 14.0f }, 11.0f, p.ink.withAlpha (0.8f), false,
                     juce::Justification::centredLeft);
        });
    }
}
