// The editor's settings: the menu and what its items do, themes and the
// meter display settings, the default window size, the about box and A/B
// compare.
#include "editor/PluginEditor.h"

#include "editor/SettingsMenu.h"
#include "editor/ThemeDecision.h"
#include "processor/Globals.h"
#include "processor/PluginProcessor.h"

//==============================================================================
void PluginEditor::fillMenuActions()
{
    // The actions run only from the menu's callback, which does nothing once
    // the editor has gone; `this` is therefore always alive here.
    menuActions.openAbout = [this] { openAboutBox(); };
    menuActions.openDocument = [this] (int index, const juce::String& message)
    {
        if (juce::isPositiveAndBelow (index, GuideDocuments::numDocuments))
            documents.displayDocument (documents.files[(size_t) index], message);
    };
    menuActions.setDefaultSize = [this] { setDefaultSize(); };
    menuActions.chooseThemeOption = [this] (const juce::String& option) { chooseThemeOption (option); };
    presetFiles.showMessage = [this] (const juce::String& title, const juce::String& message)
    {
        showFailure (title, message);
    };
    menuActions.setMixingRule = [this] (int rule)
    {
        // Through the panel's hidden control, whose attachment sets the parameter.
        gui.paramMixingRule.setValue ((double) rule, juce::sendNotificationSync);
    };
}

void PluginEditor::showFailure (const juce::String& title, const juce::String& message)
{
    failureMessage.closeAll(); // one message at a time
    failureMessage.showAlert (title, message, juce::MessageBoxIconType::WarningIcon, { juce::translate ("OK") }, this);
}

void PluginEditor::showSettingsMenu()
{
    SettingsMenu::close (openMenu.getComponent());
    openMenu = SettingsMenu::show (menuButton, SettingsMenu::modelOf (processor), menuActions.callbackFor (*this));
}

void PluginEditor::openAboutBox()
{
    blurredSnapshot = aboutBox.openOver (*this);
}

//==============================================================================
void PluginEditor::checkTheme()
{
    const auto decision = ThemeDecision::decide (ThemeDecision::Settings::fromState (processor));
    const auto theme = (Globals::Theme) decision.theme;

    if (decision.presetThemeSwitch.has_value())
        gui.presetThemeSlider.setValue (*decision.presetThemeSwitch, juce::dontSendNotification);

    gui.grLimitLed.setTheme (theme);
    gui.setTheme (theme);
    gui.backgroundImage = decision.backgroundImage();
    decision.applyTo (gui.presetBar.presetBoxLAF);

    gui.meterThemeType = decision.meterThemeType;
    gui.setMeterThemeType ((Globals::MeterThemeType) decision.meterThemeType, theme);

    gui.clipMeterModeButton.setToggleState (decision.clipMeterToggleOn, juce::dontSendNotification);
    // The clip meter measures as its switch shows; told only on a change, so
    // re-applying the same settings raises no modified marker.
    const float clipMeterUnit = decision.clipMeterToggleOn ? 1.0f : 0.0f;
    if (processor.clipMeterDisplayUnit.get() != clipMeterUnit)
        processor.parameterChanged (PluginProcessor::paramClipMeterDisplayUnit, clipMeterUnit);

    for (auto* vuButton : { &gui.vuPositionButtonLeft, &gui.vuPositionButtonRight })
    {
        vuButton->setToggleState (decision.vuToggleOn, juce::dontSendNotification);
        processor.setEXTRAState (decision.vuPositionToStore, Globals::pVUMeterLRpos, Globals::pEXTRATree);
    }

    gui.paramMeterModeButton.setToggleState (decision.meterModeButtonOn, juce::dontSendNotification);

    gui.resized();
    gui.repaint();
    repaint();
}

void PluginEditor::chooseThemeOption (const juce::String& option)
{
    processor.setEXTRAState (option, Globals::pThemeOpt, Globals::pEXTRATree);
    setGlobalThemOption (option);
    checkTheme();

    // The host stores the new option; the preset is not marked as modified.
    processor.infoDumpPending = true;
}

void PluginEditor::setGlobalThemOption (const juce::String& option)
{
    presetFiles.setGlobalThemOption (option);
}

void PluginEditor::setDefaultSize()
{
    presetFiles.setDefaultSize (getWidth(), getHeight());

    // The current state records the size too, with or without a "Default"
    // preset to hold it for new instances.
    gui.saveCurrentPluginWindowSize();
    processor.infoDumpPending = true;
    processor.markModified();
}

//==============================================================================
void PluginEditor::switchAB()
{
    gui.skipAnimation = true;

    const bool toB = abSwitch.getToggleState();
    abCopyLAF.changeImageOfLAF (LAFs::ButtonLAF::abCopy, toB ? 1 : 0);

    // The slot of the inactive setting takes the one being left, then the
    // other slot's setting is loaded.
    processor.abIndex = toB ? 1 : 0;
    auto& leaving = processor.abStates[toB ? 1 : 0];
    const auto& arriving = processor.abStates[toB ? 0 : 1];

    processor.getStateInformation (leaving);
    processor.setStateInformation (arriving.getData(), (int) arriving.getSize());

    abCopyButton.repaint();
}

void PluginEditor::copyAB()
{
    // The inactive setting becomes a copy of the active one.
    processor.getStateInformation (processor.abStates[abSwitch.getToggleState() ? 1 : 0]);
}
