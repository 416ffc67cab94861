#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "editor/K27GUI.h"

class PluginProcessor;

// A plain window around the main panel: the panel at the base size over the
// theme's background. Stands in for the full editor window until that exists.
class PanelOnlyEditor : public juce::AudioProcessorEditor,
                        private juce::Timer
{
public:
    explicit PanelOnlyEditor (PluginProcessor&);
    ~PanelOnlyEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    // Applies the theme and meter face the stored settings ask for.
    void applyStoredTheme();

    PluginProcessor& processor;
    K27GUI gui;

private:
    void timerCallback() override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PanelOnlyEditor)
};
