#pragma once

#include <juce_graphics/juce_graphics.h>

#include "laf/ImageTable.h"

#include <functional>

// Drawing primitives shared by the artwork painters: one light source (top
// left), one set of bevels, one glow, so every control speaks the same
// design language.
namespace art
{
    // Colours that do not change with the theme.
    namespace colours
    {
        const juce::Colour amber { 0xffffa42a };
        const juce::Colour amberDim { 0xff5b3b14 };
        const juce::Colour red { 0xffff3b2f };
        const juce::Colour green { 0xff4cf26e };
        const juce::Colour cyan { 0xff28dcff };
        const juce::Colour plateTop { 0xff3a3c41 };
        const juce::Colour plateBottom { 0xff1f2024 };
        const juce::Colour windowFill { 0xff0d0f10 };
        const juce::Colour textOff { 0xff9a9ea6 };
        const juce::Colour textDim { 0xff585b61 };
    }

    // The colours of one theme.
    struct Palette
    {
        juce::Colour panelTop, panelBottom;      // background gradient
        juce::Colour engraveDark, engraveLight;  // engraved lines on the panel
        juce::Colour ink;                        // printed text on the panel
        juce::Colour bezelTop, bezelBottom;      // metal around LEDs, meters, buttons
        juce::Colour capTop, capBottom;          // main knob cap
        juce::Colour skirtTop, skirtBottom;      // main knob skirt
        juce::Colour pointer;                    // main knob pointer
        juce::Colour buttonCapTop, buttonCapBottom;
        juce::Colour ringTrack;                  // unlit part of the ring LEDs
    };

    const Palette& paletteFor (int theme);

    // All frames of a strip in one image; drawFrame paints frame i into
    // bounds (0, 0, width, frame height) with the origin moved to the frame.
    using FramePainter = std::function<void (juce::Graphics&, int frame, juce::Rectangle<float> bounds)>;
    juce::Image renderStrip (const ImageTable::Entry& entry, const FramePainter& drawFrame);

    // Angle of a rotary control, 0 at twelve o'clock, clockwise, for a
    // position 0..1 over the usual 270 degree travel.
    float rotaryAngle (float proportion);
    constexpr float rotaryStart = -2.35619449f;
    constexpr float rotaryEnd = 2.35619449f;

    juce::Point<float> polar (juce::Point<float> centre, float radius, float angle);

    void fillCircle (juce::Graphics& g, juce::Point<float> centre, float radius,
                     juce::Colour top, juce::Colour bottom);
    void strokeBevel (juce::Graphics& g, juce::Point<float> centre, float radius, float width,
                      float lightAlpha, float darkAlpha);
    void softShadow (juce::Graphics& g, const juce::Path& shape, float radius, juce::Point<int> offset, float alpha);
    void specular (juce::Graphics& g, juce::Point<float> centre, float radius, float alpha);

    // A radial halo fading to nothing.
    void glow (juce::Graphics& g, juce::Point<float> centre, float radius, juce::Colour colour, float alpha);

    // Dark hardware plate (buttons, switch windows) with bevel and shadow.
    void plate (juce::Graphics& g, juce::Rectangle<float> area, float corner);
    // Recessed display window.
    void window (juce::Graphics& g, juce::Rectangle<float> area, float corner, juce::Colour fill);

    juce::Font font (float height, bool bold = true);
    // Text that glows when lit.
    void litText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                  float height, juce::Colour colour, bool lit,
                  juce::Justification just = juce::Justification::centred);

    // A round indicator lamp.
    void lamp (juce::Graphics& g, juce::Point<float> centre, float radius, juce::Colour colour, bool lit);

    // Engraved line: dark line with a light line one pixel below.
    void engrave (juce::Graphics& g, juce::Line<float> line, float thickness, const Palette& p);
}
