/*
 * Renders a still image of the whole panel at design size for one theme. It paints the theme's
 * background, then the gain-reduction meter face over the area of the first PanelArt obstacle,
 * then every entry of looks in a fixed state, then the preset bar. Each Look names a layout row:
 * panelPreview takes that row's design rectangle, and drawLook takes a frame from the look's film
 * strip and places it according to its Kind. Images arrive by number through the caller's
 * ImageSource, with frame sizes from ImageTable. Things are painted in order, so later entries
 * cover earlier ones, and the optional outlines go on top of everything.
 */
#include "tools/artwork/PanelPreview.h"

#include "editor/PanelLayoutTable.h"
#include "tools/artwork/PanelLabels.h"

namespace art
{
    namespace
    {
        // How the panel draws a control inside its layout rectangle.
        enum class Kind
        {
            slider,       // film strip through the slider look-and-feel's drawing fields
            button,       // frame stretched over the whole button
            smallButton,  // frame at 2/3 of the button, centred
            centredStrip, // full width, the frame's aspect, centred vertically
            stretched,    // frame stretched over the whole rectangle
            ioMeter,      // level and peak strips, centred vertically
            barSlider,    // bar strip with its value printed in green
            needle,       // gain-reduction needle over the meter face
            readout       // green number
        };

        // Drawing fields of a slider look-and-feel: image width and centre
        // height as fractions of the slider's size.
        struct SliderShape { float imageWidth, centreY; };
        // Example: trimScrew on a slider 60 wide and 80 high gives an image 18 wide whose centre
        // sits 23.2 below the slider's top.
        constexpr SliderShape mainKnob { 1.0f, 0.42f }, trimScrew { 0.3f, 0.29f }, smallKnob { 0.5f, 0.33f },
                              horizontalFader { 1.0f, 0.5f }, verticalFader { 0.6666667f, 0.46f },
                              wideSwitch { 1.0f, 0.5f }, smallSwitch { 0.5f, 0.5f };

        // One control as drawn in the preview; name must be a name PanelLayout::find knows, or
        // rectOf asserts.
        struct Look
        {
            const char* name;
            Kind kind;
            int images[3];  // by theme: dark, bright, grey
            float value;    // proportion 0..1 of a continuous control, else the frame
            // Read only by Kind::slider, so the other kinds leave it at its default.
            SliderShape shape = mainKnob;
            // When true, value is scaled over the strip's frames; when false, value is cast
            // straight to a frame index. ioMeter and needle instead read value as a level in dB.
            bool continuous = false;
            const char* text = nullptr;
            const char* unit = nullptr;
        };

        // One visible state of the panel, as a user would first see it: input
        // EQ shown with both bands on, limiter on, automatic times off.
        const Look looks[] = {
            { "bypss", Kind::button, { 27, 27, 27 }, 0 },
            { "delta", Kind::button, { 30, 30, 30 }, 0 },
            { "mixedphaseflip", Kind::button, { 3, 3, 3 }, 0 },
            { "phaseflip", Kind::button, { 4, 4, 4 }, 0 },
            { "sidechain", Kind::button, { 9, 9, 9 }, 0 },
            { "clipposbtn", Kind::slider, { 13, 13, 13 }, 1, wideSwitch },
            { "modvin", Kind::button, { 11, 11, 11 }, 1 },
            { "cw_k27_k514hpf", Kind::slider, { 14, 14, 14 }, 2, wideSwitch },
            { "brickbtn", Kind::button, { 31, 31, 31 }, 1 },
            { "brickthreshold", Kind::barSlider, { 5, 5, 5 }, 74, {}, false, "-3.2", " dB" },
            { "cw_k27_bwrls_sldr", Kind::barSlider, { 5, 5, 5 }, 80, {}, false, "7.5", " ms" },
            { "limiterMeter", Kind::stretched, { 34, 34, 34 }, 30, {}, false, "2.4" },
            { "msbtn", Kind::slider, { 35, 35, 35 }, 0, wideSwitch },
            { "soul", Kind::barSlider, { 37, 37, 37 }, 45, {}, false, "43" },
            { "thresholdRingLed", Kind::centredStrip, { 70, 68, 72 }, 110 },
            { "trshld", Kind::slider, { 61, 60, 62 }, 0.7f, mainKnob, true },
            { "ratio", Kind::slider, { 61, 60, 62 }, 0.35f, mainKnob, true },
            { "knee", Kind::slider, { 61, 60, 62 }, 0.5f, mainKnob, true },
            { "cw_k27_kneetype_btn", Kind::button, { 47, 46, 48 }, 0 },
            { "attck", Kind::slider, { 61, 60, 62 }, 0.3f, mainKnob, true },
            { "cw_k27_attackgroove_btn", Kind::button, { 77, 75, 79 }, 1 },
            { "cw_k27_releasegroove_btn", Kind::button, { 77, 75, 79 }, 0 },
            { "rls", Kind::slider, { 61, 60, 62 }, 0.55f, mainKnob, true },
            { "hpass", Kind::slider, { 61, 60, 62 }, 0.2f, mainKnob, true },
            { "inEqLed", Kind::stretched, { 77, 75, 79 }, 1 },
            { "scEqLed", Kind::stretched, { 78, 76, 80 }, 0 },
            { "schsw", Kind::slider, { 51, 51, 51 }, 1, smallSwitch },
            { "inbandsw1", Kind::slider, { 52, 52, 52 }, 0, smallSwitch },
            { "inbandsw2", Kind::slider, { 54, 54, 54 }, 2, smallSwitch },
            { "inclass", Kind::slider, { 57, 57, 57 }, 1, smallSwitch },
            { "outclass", Kind::slider, { 57, 57, 57 }, 2, smallSwitch },
            { "inlpbellfreq", Kind::slider, { 61, 60, 62 }, 0.25f, mainKnob, true },
            { "inhpbellfreq", Kind::slider, { 61, 60, 62 }, 0.75f, mainKnob, true },
            { "inlpbellgain", Kind::slider, { 89, 89, 89 }, 0.6f, horizontalFader, true },
            { "inhpbellgain", Kind::slider, { 89, 89, 89 }, 0.4f, horizontalFader, true },
            { "ineq1onoff", Kind::button, { 47, 46, 48 }, 1 },
            { "ineq2onoff", Kind::button, { 47, 46, 48 }, 1 },
            { "o2RingLed", Kind::centredStrip, { 69, 67, 71 }, 70 },
            { "o2", Kind::slider, { 61, 60, 62 }, 0.45f, mainKnob, true },
            { "masvol", Kind::slider, { 61, 60, 62 }, 0.5f, mainKnob, true },
            { "invol", Kind::slider, { 61, 60, 62 }, 0.5f, mainKnob, true },
            { "outvol", Kind::slider, { 61, 60, 62 }, 0.5f, mainKnob, true },
            { "gainrl", Kind::slider, { 89, 89, 89 }, 0.35f, horizontalFader, true },
            { "clipper", Kind::slider, { 64, 64, 64 }, 0.8f, smallKnob, true },
            { "cw_k27_clipperrls_sldr", Kind::slider, { 63, 63, 63 }, 0.5f, trimScrew, true },
            { "mix", Kind::slider, { 64, 64, 64 }, 1.0f, smallKnob, true },
            { "pressure", Kind::slider, { 64, 64, 64 }, 0.3f, smallKnob, true },
            { "expbtn", Kind::button, { 47, 46, 48 }, 0 },
            { "autoat", Kind::button, { 47, 46, 48 }, 0 },
            { "autorl", Kind::button, { 47, 46, 48 }, 0 },
            { "scbtn", Kind::button, { 47, 46, 48 }, 0 },
            { "link", Kind::button, { 47, 46, 48 }, 1 },
            { "cw_k27_linkper", Kind::slider, { 90, 90, 90 }, 1.0f, verticalFader, true },
            { "vuPositionButtonLeft", Kind::button, { 86, 86, 86 }, 1 },
            { "vuPositionButtonRight", Kind::button, { 87, 87, 87 }, 1 },
            { "inputMeterLeft", Kind::ioMeter, { 84, 84, 84 }, -14.0f },
            { "outputMeterLeft", Kind::ioMeter, { 84, 84, 84 }, -9.0f },
            { "inputMeterRight", Kind::ioMeter, { 84, 84, 84 }, -16.0f },
            { "outputMeterRight", Kind::ioMeter, { 84, 84, 84 }, -10.0f },
            { "gainReductionMeter", Kind::needle, { 103, 103, 103 }, 4.5f },
            { "clipMeter", Kind::centredStrip, { 74, 73, 74 }, 30 },
            { "grLimitLed", Kind::centredStrip, { 82, 81, 83 }, 0 },
            { "clipReadoutLabel", Kind::readout, {}, 0, {}, false, "1.2" },
            { "inputReadoutLabel", Kind::readout, {}, 0, {}, false, "-14.5" },
            { "outputReadoutLabel", Kind::readout, {}, 0, {}, false, "-9.5" },
            { "grReadoutLabel", Kind::readout, {}, 0, {}, false, "4.5" },
            { "clipMeterModeButton", Kind::button, { 50, 49, 50 }, 1 },
            { "leftReadoutLabel", Kind::readout, {}, 0, {}, false, "-9.2" },
            { "rightReadoutLabel", Kind::readout, {}, 0, {}, false, "-10.1" },
            { "mixpos", Kind::slider, { 56, 56, 56 }, 1, smallSwitch },
            { "scfilterorder", Kind::slider, { 59, 59, 59 }, 0, smallSwitch },
            { "intrim", Kind::slider, { 63, 63, 63 }, 0.5f, trimScrew, true },
            { "outtrim", Kind::slider, { 63, 63, 63 }, 0.5f, trimScrew, true },
            { "o2pos", Kind::slider, { 56, 56, 56 }, 0, smallSwitch },
            { "saveWindowSizeButton", Kind::button, { 106, 105, 106 }, 0 },
            { "metermode", Kind::smallButton, { 28, 28, 28 }, 1 },
            // The editor's own top-bar controls.
            { "menuButton", Kind::button, { 25, 25, 25 }, 0 },
            { "abSwitch", Kind::button, { 24, 24, 24 }, 0 },
            { "abCopyButton", Kind::button, { 26, 26, 26 }, 0 },
            { "osbtn", Kind::button, { 12, 12, 12 }, 1 },
            { "oversampletype", Kind::slider, { 15, 15, 15 }, 1, wideSwitch },
        };

        // A film strip: every frame stacked vertically in one image, sized by its ImageTable
        // entry.
        struct Strip
        {
            juce::Image image;
            const ImageTable::Entry* entry = nullptr;

            int frames() const { return entry != nullptr ? entry->frames : 0; }

            // The frame at index sits at y = index * frameHeight, so index 3 of a strip with
            // frames 40 high covers rows 120 to 160.
            juce::Image frame (int index) const
            {
                // Without an entry or a loaded image the result is an invalid image, which
                // drawFrame then skips.
                if (entry == nullptr || ! image.isValid())
                    return {};
                // An out-of-range index shows the first or last frame instead of clipping outside
                // the image.
                index = juce::jlimit (0, entry->frames - 1, index);
                return image.getClippedImage ({ 0, index * entry->frameHeight, entry->width, entry->frameHeight });
            }

            // Height over width of one frame; 0 without an entry, which gives centredByAspect a
            // zero-height target that drawFrame skips.
            float aspect() const { return entry != nullptr ? (float) entry->frameHeight / (float) entry->width : 0.0f; }
        };

        void drawFrame (juce::Graphics& g, const juce::Image& frame, juce::Rectangle<float> target)
        {
            if (frame.isValid() && ! target.isEmpty())
                g.drawImage (frame, target, juce::RectanglePlacement::stretchToFit);
        }

        // Keeps r's width and sets the height from the aspect, centred on r's centre. A rectangle
        // 100 wide centred at y 50 with aspect 0.2 becomes 20 high, from y 40 to 60; the result
        // may be taller than r.
        juce::Rectangle<float> centredByAspect (juce::Rectangle<float> r, float aspect)
        {
            const float h = r.getWidth() * aspect;
            return { r.getX(), r.getCentreY() - h * 0.5f, r.getWidth(), h };
        }

        // Leaves the green colour set on g, which the bar slider's unit text relies on.
        void greenText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, float height, float scale)
        {
            g.setColour (juce::Colours::limegreen);
            g.setFont (font (height, false).withHorizontalScale (scale));
            g.drawText (text, area, juce::Justification::centred, false);
        }

        void drawLook (juce::Graphics& g, const Look& look, juce::Rectangle<float> r, int theme, const ImageSource& images)
        {
            Strip strip;
            // Readouts draw only text, so they load no strip.
            if (look.kind != Kind::readout)
            {
                // The theme is clamped again here, so an out-of-range theme falls back to the dark
                // or grey image.
                const int number = look.images[juce::jlimit (0, 2, theme)];
                strip = { images (number), ImageTable::find (number) };
            }

            // Example: a continuous value 0.7 on a strip of 101 frames gives round(100 * 0.7) =
            // frame 70. A switch with value 2 simply shows frame 2.
            const int frame = look.continuous ? juce::roundToInt ((float) (strip.frames() - 1) * look.value) : (int) look.value;

            switch (look.kind)
            {
                case Kind::slider:
                {
                    // The widths are truncated to whole pixels before the shape's fractions are
                    // applied.
                    const float sw = std::trunc (r.getWidth()), sh = std::trunc (r.getHeight());
                    const float w = look.shape.imageWidth * sw, h = w * strip.aspect();
                    // The image is centred horizontally, and its centre is placed at shape.centreY
                    // of the slider's height.
                    drawFrame (g, strip.frame (frame), { r.getX() + 0.5f * sw - w * 0.5f, r.getY() + look.shape.centreY * sh - h * 0.5f, w, h });
                    break;
                }
                case Kind::button:     drawFrame (g, strip.frame (frame), r); break;
                // Example: a 30 by 30 button gets its frame in the central 20 by 20.
                case Kind::smallButton: drawFrame (g, strip.frame (frame), r.withSizeKeepingCentre (r.getWidth() * 2.0f / 3.0f, r.getHeight() * 2.0f / 3.0f)); break;
                case Kind::centredStrip: drawFrame (g, strip.frame (frame), centredByAspect (r, strip.aspect())); break;
                case Kind::stretched:
                    drawFrame (g, strip.frame (frame), r);
                    // The limiter meter prints its number over its own frame.
                    if (look.text != nullptr)
                        greenText (g, look.text, r, 0.86f * r.getHeight(), 0.65f);
                    break;
                case Kind::ioMeter:
                {
                    // Maps -60 to 0 dB onto 0 to 1, so -14 dB gives t = 46 / 60, about 0.767.
                    const float t = juce::jlimit (0.0f, 1.0f, (look.value + 60.0f) / 60.0f);
                    const auto area = centredByAspect (r, strip.aspect());
                    // The level frame is round(64 * t^2.2); at -14 dB that is round(35.7) = 36.
                    // The frame chosen from value earlier is not used here.
                    drawFrame (g, strip.frame (juce::roundToInt (64.0f * std::pow (t, 2.2f))), area);
                    const Strip peaks { images (85), ImageTable::find (85) };
                    // The peak strip is image 85 whatever the theme. It is drawn over the level in
                    // the same area, 0.08 higher in t: at -14 dB that gives round(31.5 *
                    // 0.847^1.8) = round(23.3) = 23.
                    drawFrame (g, peaks.frame (juce::roundToInt (31.5f * std::pow (juce::jlimit (0.0f, 1.0f, t + 0.08f), 1.8f))), area);
                    break;
                }
                case Kind::barSlider:
                {
                    // As the bar sliders' look-and-feels print their value
                    // (and unit) over the bar.
                    drawFrame (g, strip.frame (frame), centredByAspect (r, strip.aspect()));
                    // With a unit, the value sits left of centre (0.29 of the width) so the unit
                    // fits on the right; without one it sits at 0.775.
                    const float centre = look.unit != nullptr ? 0.29f : 0.775f;
                    auto text = r.withWidth (r.getWidth() * 0.55f).withCentre ({ r.getX() + r.getWidth() * centre, r.getCentreY() });
                    greenText (g, look.text, text, (look.unit != nullptr ? 0.86f : 0.75f) * r.getHeight(), 0.7f);
                    if (look.unit != nullptr)
                    {
                        g.setFont (font (0.86f * r.getHeight(), false).withHorizontalScale (0.7f));
                        // The unit goes right-aligned in the span from half to nine tenths of the
                        // width.
                        g.drawFittedText (look.unit, r.withTrimmedLeft (r.getWidth() * 0.5f).withWidth (r.getWidth() * 0.4f).toNearestInt(),
                                          juce::Justification::centredRight, 1);
                    }
                    break;
                }
                case Kind::needle:
                {
                    // Full scale is 21.8 dB of gain reduction: 4.5 gives t ≈ 0.206, and round(179
                    // * t^1.02) = round(35.8) = frame 36.
                    const float t = juce::jlimit (0.0f, 1.0f, look.value / 21.8f);
                    drawFrame (g, strip.frame (juce::roundToInt (179.0f * std::pow (t, 1.02f))), centredByAspect (r, strip.aspect()));
                    break;
                }
                case Kind::readout: greenText (g, look.text, r, 22.0f, 1.0f); break;
            }
        }

        // The preset bar's own controls, in its 315-wide design space.
        void drawPresetBar (juce::Graphics& g, juce::Rectangle<float> bar, const ImageSource& images)
        {
            // Scales the 315-unit design space to the bar; a bar 630 wide gives 2 pixels a unit,
            // so the name box starts 90 in and is 450 wide.
            const float unit = bar.getWidth() / 315.0f;
            auto part = [&] (float x, float w) { return juce::Rectangle<float> (bar.getX() + x * unit, bar.getY(), w * unit, bar.getHeight()); };

            // Each entry is an image number, an x and a width in bar units; each image shows its
            // first frame over the bar's full height.
            for (auto [number, x, w] : { std::tuple<int, float, float> { 16, 0.0f, 28.0f }, { 17, 30.0f, 13.0f }, { 20, 272.0f, 13.0f }, { 23, 287.0f, 28.0f } })
                drawFrame (g, Strip { images (number), ImageTable::find (number) }.frame (0), part (x, w));

            // The name box fills the gap between the left and right images.
            auto box = part (45.0f, 225.0f);
            g.setColour (juce::Colour (0xffc9c9c9));
            g.fillRoundedRectangle (box, 3.0f);
            g.setColour (juce::Colours::black);
            g.setFont (font (20.0f, false));
            g.drawText ("Default", box.reduced (8.0f, 0.0f), juce::Justification::centredLeft, false);
        }
    }

    juce::Image panelPreview (int theme, const ImageSource& images, bool outlines)
    {
        theme = juce::jlimit (0, 2, theme);
        // Indexed by the same theme order as Look::images: dark, bright, grey.
        const int backgrounds[] = { 1, 0, 2 }, faces[] = { 96, 93, 99 };
        // The image starts cleared to transparent and matches the layout's design size, so every
        // rectangle maps one to one onto pixels.
        juce::Image shot (juce::Image::ARGB, (int) PanelLayout::designWidth, (int) PanelLayout::designHeight, true,
                          juce::SoftwareImageType());
        juce::Graphics g (shot);
        // Drawn unscaled at the origin, so a background of another size leaves edges unpainted or
        // is cut off.
        g.drawImageAt (images (backgrounds[theme]), 0, 0);

        // The panel itself paints only the gain-reduction meter's face.
        const auto face = PanelArt::obstacles[0].area;
        // Painted before the looks, so the needle and anything else inside this area lands over
        // the face.
        g.drawImage (images (faces[theme]), { face.x, face.y, face.w, face.h }, juce::RectanglePlacement::stretchToFit);

        // Converts a layout row, found by any name it holds, into a JUCE rectangle in design
        // pixels.
        auto rectOf = [] (const char* name)
        {
            const auto* row = PanelLayout::find (name);
            jassert (row != nullptr);
            const auto r = PanelLayout::designRect (*row);
            return juce::Rectangle<float> (r.x, r.y, r.w, r.h);
        };

        for (auto& look : looks)
            drawLook (g, look, rectOf (look.name), theme, images);

        // Drawn after the looks, so the preset bar covers any of them lying under its rectangle.
        drawPresetBar (g, rectOf ("presetBar"), images);

        // Magenta traces every control rectangle, from both the panel's rows and the editor's
        // rows. Cyan traces the boxes that checkPanelLabels tests, so any overlap it reports can
        // be seen on the image.
        if (outlines)
        {
            g.setColour (juce::Colours::magenta.withAlpha (0.8f));
            for (auto& row : PanelLayout::rows)
                g.drawRect (rectOf (row.names[0]), 1.0f);
            for (auto& row : PanelLayout::editorRows)
                g.drawRect (rectOf (row.names[0]), 1.0f);
            g.setColour (juce::Colours::cyan.withAlpha (0.8f));
            auto drawBox = [&] (PanelLayout::Rect b) { g.drawRect (juce::Rectangle<float> (b.x, b.y, b.w, b.h), 1.0f); };
            for (auto& label : PanelArt::labels)
                drawBox (label.box());
            for (auto& screw : PanelArt::screws)
                drawBox (screw.box());
            for (auto& rule : PanelArt::rules)
                drawBox (rule.box());
        }

        return shot;
    }
}
