/*
 * Hosts the panel component alone. The constructor sizes the editor to the base size and applies
 * the theme held in the processor's state. A 100 ms timer re-applies that theme whenever the
 * preset bar flags a loaded preset. paint fills black, then stretches the panel's chosen
 * background over the whole editor.
 */
#include "editor/PanelOnlyEditor.h"

#include "editor/ThemeDecision.h"
#include "processor/PluginProcessor.h"

PanelOnlyEditor::PanelOnlyEditor (PluginProcessor& p)
    : juce::AudioProcessorEditor (p),
      processor (p),
      gui (p)
{
    addAndMakeVisible (gui);
    setSize ((int) K27GUI::baseWidth, (int) K27GUI::baseHeight);
    applyStoredTheme();
    startTimer (100);
}

PanelOnlyEditor::~PanelOnlyEditor()
{
    stopTimer();
}

void PanelOnlyEditor::applyStoredTheme()
{
    const auto decision = ThemeDecision::decide (ThemeDecision::Settings::fromState (processor));

    // The slider moves only when the decision carries a switch position. dontSendNotification
    // keeps its listeners from reacting to the restore.
    if (decision.presetThemeSwitch.has_value())
        gui.presetThemeSlider.setValue (*decision.presetThemeSwitch, juce::dontSendNotification);

    gui.grLimitLed.setTheme ((Globals::Theme) decision.theme);
    gui.setTheme ((Globals::Theme) decision.theme);
    gui.backgroundImage = decision.backgroundImage();
    decision.applyTo (gui.presetBar.presetBoxLAF);
    // The meter theme takes the panel theme as well, so it follows the same decision.
    gui.setMeterThemeType ((Globals::MeterThemeType) decision.meterThemeType, (Globals::Theme) decision.theme);
    repaint();
}

void PanelOnlyEditor::timerCallback()
{
    // A preset the user loaded may bring another theme.
    if (gui.presetBar.presetChanged != 0)
    {
        // The flag is cleared before re-applying, so each flagged load triggers one re-apply.
        gui.presetBar.presetChanged = 0;
        applyStoredTheme();
    }
}

void PanelOnlyEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
    // The black fill shows through any transparent part of the stretched background.
    g.drawImage (gui.backgroundImage, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
}

void PanelOnlyEditor::resized()
{
    gui.setBounds (getLocalBounds());
}
