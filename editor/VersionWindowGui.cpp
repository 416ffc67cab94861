/*
 * Builds and paints the about box with its proportions fixed against the window's current size, so
 * it scales with the box. openOver snapshots the editor, sets shown to 1 and returns the blurred
 * picture. The editor's tick compares shown with lastShown to show or hide the box.
 * closeUnlessOnLink sets shown back to 0 for any click outside the visible part of the link.
 */
#include "VersionWindowGui.h"

#include "laf/EmbeddedImages.h"
#include "laf/Fonts.h"
#include "processor/PluginProcessor.h"

namespace
{
    constexpr int logoImage = 45;
}

VersionWindowGui::VersionWindowGui (PluginProcessor& p)
    : juce::AudioProcessorEditor (p),
      version (productVersion()),
      buildDate (__DATE__), // "Mmm dd yyyy", the day padded with a space
      processor (p)
{
    // The box starts at its design size of 400 x 250. paint scales the font by the actual height
    // against designHeight.
    setSize (designWidth, designHeight);

    const juce::URL website (JucePlugin_ManufacturerWebsite);
    link.setURL (website);
    // The button shows only the domain, while a click opens the full website URL.
    link.setButtonText (website.getDomain());
    link.setColour (juce::HyperlinkButton::textColourId, juce::Colour (0xff6cb4ff)); // readable on the dark box

    logo = EmbeddedImages::get (logoImage);
    addAndMakeVisible (link);
}

VersionWindowGui::~VersionWindowGui() = default;

juce::String VersionWindowGui::productVersion()
{
    return JucePlugin_VersionString;
}

juce::String VersionWindowGui::getInfoText() const
{
    // Only the first seven characters of the processor's system name are shown.
    return "K27 Vorex v" + version + "\n"
         + "\n"
         + "Build date: " + buildDate + "\n"
         + "\n"
         + processor.wrapperTypeName + " plug-in for " + processor.osName.substring (0, 7);
}

void VersionWindowGui::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    g.setColour (juce::Colours::black.withAlpha (0.8f));
    // The corner radius is 2% of the width, so a 400-wide box gets radius 8.
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 0.02f * w);

    g.setOpacity (1.0f);
    // The font is 15 at the design height, so a 500-high box draws with size 30.
    g.setFont (Fonts::plain (15.0f * h / (float) designHeight));
    g.setColour (juce::Colours::white);

    // The logo is a square of side 0.3 w with its left edge at 0.15 w, centred vertically. At 400
    // x 250 it is 120 square at (60, 65).
    if (logo.isValid())
        g.drawImage (logo, { 0.15f * w, 0.5f * h - 0.15f * w, 0.3f * w, 0.3f * w },
                     juce::RectanglePlacement::stretchToFit);

    // The text fills the right half, up to 10 lines, centred vertically. Its horizontal scale is
    // kept at 1.0, so it is never squeezed sideways.
    const int textX = (int) (0.5f * w);
    g.drawFittedText (getInfoText(), textX, 0, getWidth() - textX, getHeight(),
                      juce::Justification::centredLeft, 10, 1.0f);
}

void VersionWindowGui::resized()
{
    const auto w = (double) getWidth();
    const auto h = (double) getHeight();
    // Example at 400 x 250: the link is 240 x 30 at (80, 222), so its bottom edge at 252 lies
    // below the box.
    const int bw = (int) (0.6 * w);
    const int bh = (int) (0.12 * h);

    // Centred on the lower edge, so its lower part is clipped.
    link.setBounds ((int) (0.5 * w) - bw / 2, (int) (0.95 * h) - bh / 2, bw, bh);
}

juce::Rectangle<int> VersionWindowGui::boundsInEditor (int editorWidth, int editorHeight)
{
    // Example for a 1000 x 600 editor: a 600 x 480 box at (200, 60).
    const int bw = (int) (0.6 * editorWidth);
    const int bh = (int) (0.8 * editorHeight);
    return { (int) (0.5 * editorWidth) - bw / 2, (int) (0.5 * editorHeight) - bh / 2, bw, bh };
}

juce::Image VersionWindowGui::openOver (juce::Component& editor)
{
    // The picture is taken before the box is asked for, so it shows the
    // window as the user saw it.
    const auto snapshot = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
    // Only the request is set here; the editor's tick makes the box visible.
    shown = 1;
    return blurred (snapshot);
}

juce::Image VersionWindowGui::blurred (const juce::Image& image)
{
    // An invalid snapshot yields an empty image rather than a blurred copy.
    if (! image.isValid())
        return {};

    // The copy is written while the kernel reads from the untouched original, so blurred pixels
    // never feed back into their neighbours.
    auto result = image.createCopy();
    juce::ImageConvolutionKernel kernel (7);
    kernel.createGaussianBlur (3.0f);
    kernel.applyToImage (result, image, result.getBounds());
    return result;
}

bool VersionWindowGui::closeUnlessOnLink (juce::Point<int> positionInBox)
{
    // With no box requested the click is not consumed and nothing changes.
    if (shown == 0)
        return false;

    // Only the part of the link inside the box can be clicked.
    if (link.isVisible() && link.getBounds().getIntersection (getLocalBounds()).contains (positionInBox))
        return false;

    shown = 0;
    return true;
}
