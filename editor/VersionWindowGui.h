#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

class PluginProcessor;

// The about box: product and version, build date, plug-in format and
// system, the logo and a link to the maker's website. A hidden child of the
// editor, opened over a blurred picture of the window; any click outside the
// link closes it.
//
// `shown` is the request and `lastShown` what the editor last applied; the
// editor's tick makes the box visible or hides it.
class VersionWindowGui : public juce::AudioProcessorEditor
{
public:
    explicit VersionWindowGui (PluginProcessor& processor);
    ~VersionWindowGui() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    // The product version, as the build gives it.
    static juce::String productVersion();

    // The lines the box shows.
    juce::String getInfoText() const;

    // Where the box sits in an editor of the given size: 0.6 x 0.8 of it,
    // centred.
    static juce::Rectangle<int> boundsInEditor (int editorWidth, int editorHeight);

    // Takes the picture of the editor to show behind the box, asks for the
    // box to be shown and returns the picture blurred.
    juce::Image openOver (juce::Component& editor);

    // A 7 x 7 Gaussian blur (radius 3) of the image.
    static juce::Image blurred (const juce::Image& image);

    // A click while the box is shown closes it, unless it lands on the link.
    // Returns true when it closed the box.
    bool closeUnlessOnLink (juce::Point<int> positionInBox);

    juce::HyperlinkButton link;
    juce::String version;
    juce::String buildDate;
    int shown = 0;
    int lastShown = -1;
    int designWidth = 400;
    int designHeight = 250;
    PluginProcessor& processor;
    juce::Image logo;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VersionWindowGui)
};
