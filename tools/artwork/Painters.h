#pragma once

#include "tools/artwork/ArtDrawing.h"
#include "tools/artwork/PanelLabels.h"

// One painter per kind of artwork; each returns the whole strip of the entry.
namespace art
{
    // Knobs, trims, faders and ring LEDs.
    juce::Image mainKnob (const ImageTable::Entry&);
    juce::Image smallKnob (const ImageTable::Entry&);
    juce::Image trimScrew (const ImageTable::Entry&);
    juce::Image horizontalFader (const ImageTable::Entry&);
    juce::Image verticalFader (const ImageTable::Entry&);
    juce::Image ringLed (const ImageTable::Entry&, juce::Colour colour);

    // Buttons and stepped switches.
    juce::Image pushButton (const ImageTable::Entry&, const juce::String& offText, const juce::String& onText, juce::Colour lit);
    juce::Image arrowButton (const ImageTable::Entry&, bool pointsRight);
    juce::Image abSwitch (const ImageTable::Entry&);
    juce::Image abCopy (const ImageTable::Entry&);
    juce::Image textToggle (const ImageTable::Entry&, const juce::String& offText, const juce::String& onText);
    juce::Image readoutPosition (const ImageTable::Entry&, bool lampOnLeft);
    juce::Image roundPushButton (const ImageTable::Entry&);
    juce::Image slideSwitch (const ImageTable::Entry&);
    juce::Image windowSizeButton (const ImageTable::Entry&);
    juce::Image themeSwitch (const ImageTable::Entry&);
    // A row of position lamps above the label of the current position.
    juce::Image positionSelector (const ImageTable::Entry&, const juce::StringArray& labels);
    // All labels side by side, the current one lit.
    juce::Image labelSelector (const ImageTable::Entry&, const juce::StringArray& labels);
    juce::Image eqShapeSwitch (const ImageTable::Entry&, bool highBand, juce::Colour colour);

    // LEDs, bars and meters.
    juce::Image led (const ImageTable::Entry&, juce::Colour colour, float lensRadius);
    // Fill of frame i: (i / (frames - 1)) ^ (1 / skew), counted from the
    // other end when the full bar comes first.
    juce::Image barSlider (const ImageTable::Entry&, juce::Colour fill, bool fullBarFirst, float skew, const juce::String& caption);
    juce::Image levelBar (const ImageTable::Entry&);
    juce::Image levelPeak (const ImageTable::Entry&);
    juce::Image clipMeter (const ImageTable::Entry&);
    juce::Image needle (const ImageTable::Entry&, bool forBlackFace);
    juce::Image meterFace (const ImageTable::Entry&, juce::Colour face, juce::Colour ink);

    // Panels.
    juce::Image background (const ImageTable::Entry&);
    // Whether a printed label's text fits the box the layout check tested.
    bool labelFits (const PanelArt::Label&);
    float labelWidth (const PanelArt::Label&);
    juce::Image logo (const ImageTable::Entry&);

    // The gain-reduction scale shared by the needle and the face: where a
    // reading of gr dB points, as an angle from twelve o'clock.
    float needleAngle (float frameProportion);
    float gainReductionToFrameProportion (float grDb);
    const juce::Point<float> needlePivot { 130.0f, 112.0f }; // in needle frame pixels
}
