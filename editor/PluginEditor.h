#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/GuideDocuments.h"
#include "editor/K27GUI.h"
#include "editor/SettingsMenuActions.h"
#include "editor/VersionWindowGui.h"
#include "laf/ButtonLAF.h"
#include "laf/OwnedWindows.h"
#include "laf/SliderLAF.h"
#include "presets/PresetFileEditor.h"

#include <functional>
#include <memory>

class PluginProcessor;

// The plug-in window the host shows: the main panel over the theme's
// background, a top bar of its own (settings menu, A/B switch and copy,
// oversampling on/off and type), the about box, the guides and the window's
// size, limits and fixed aspect ratio.
//
// Split by concern:
//   PluginEditor.cpp          construction, size, layout, painting, timers,
//                             mouse, the section gesture, host queries
//   PluginEditorSettings.cpp  settings menu, themes, default size, A/B compare
class PluginEditor : public juce::AudioProcessorEditor,
                     public juce::Button::Listener,
                     public juce::Slider::Listener,
                     public juce::MultiTimer,
                     public juce::KeyListener
{
public:
    explicit PluginEditor (PluginProcessor&);
    ~PluginEditor() override;

    //==============================================================================
    void mouseMove (const juce::MouseEvent&) override {}
    void mouseEnter (const juce::MouseEvent&) override {}
    void mouseExit (const juce::MouseEvent&) override {}
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override {}
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override {}
    void resized() override;
    int getControlParameterIndex (juce::Component&) override;
    void timerCallback (int timerID) override;
    void buttonClicked (juce::Button*) override;
    void sliderValueChanged (juce::Slider*) override {}
    using juce::Component::keyPressed;
    bool keyPressed (const juce::KeyPress&, juce::Component*) override { return false; }

    //==============================================================================
    // Shows or hides the panel and the top bar; the type switch shows only
    // while oversampling is on.
    void setVisibilityOfGuiParts (int visible);

    // While ctrl+alt (alt+command elsewhere) is held over one of the two
    // controls, their processing section is switched off and they are greyed;
    // releasing both keys switches it on again.
    void disableParam (juce::Component& a, juce::Component& b);
    void enableParam (juce::Component& a, juce::Component& b);

    // Stamps the version into the state.
    void checkVersionFromState();

    // Applies the theme and the meter display settings of the state (themes
    // live in PluginEditorSettings.cpp).
    void checkTheme();

    // Stores a theme option ("bright", "dark", "grey", "preset") in the state
    // and every preset file, and applies it.
    void chooseThemeOption (const juce::String& option);
    void setGlobalThemOption (const juce::String& option);

    // Stores the window's size in the "Default" preset, for new instances,
    // and in the current state.
    void setDefaultSize();

    // The about box over a blurred picture of the window.
    void openAboutBox();

    // Opens the settings menu at the mouse.
    void showSettingsMenu();
    // The menu's window while it is open, else null.
    juce::Component* getOpenMenu() const { return openMenu.getComponent(); }

    // Where the window may not grow beyond: the union of the displays' user
    // areas. Replaceable so tests can give any display; an empty query
    // restores the framework's.
    using DisplayAreaQuery = std::function<juce::Rectangle<int>()>;
    static void setDisplayAreaQuery (DisplayAreaQuery);
    static juce::Rectangle<int> displayArea();

    // The stored window size for the given display area: the base size when
    // nothing usable is stored, else the stored size within the limits.
    static juce::Point<int> storedWindowSize (const juce::var& width, const juce::var& height,
                                              juce::Rectangle<int> display);
    // The largest window for a display area, never below the base size.
    static juce::Point<int> maximumWindowSize (juce::Rectangle<int> display);

    static constexpr int baseWidth = 1167, baseHeight = 346;
    static constexpr float aspectRatio = 1167.0f / 346.0f;

    enum TimerIds
    {
        tickTimer = 0,    // 100 ms: sample rate, about box, the section gesture, preset re-sync, displays on or off
        handOverTimer = 2 // once, 1 s after opening or a preset load: the marker goes back to the processor
    };

    //==============================================================================
    K27GUI gui;
    LAFs::ButtonLAF menuButtonLAF { LAFs::ButtonLAF::menu, false, true };
    juce::ToggleButton menuButton;
    PluginProcessor& processor;
    juce::Image blurredSnapshot;
    juce::Colour veilColour { 0xff232323 };
    VersionWindowGui aboutBox;
    LAFs::ButtonLAF abSwitchLAF { LAFs::ButtonLAF::abSwitch, false, false };
    LAFs::ButtonLAF abCopyLAF { LAFs::ButtonLAF::abCopy, false, true };
    juce::ToggleButton abSwitch, abCopyButton;
    GuideDocuments documents;
    LAFs::ButtonLAF osButtonLAF { LAFs::ButtonLAF::oversampling, false, false };
    LAFs::SliderLAF osTypeSwitchLAF { LAFs::SliderLAF::oversamplingTypeSwitch, true };
    juce::ToggleButton osButton;
    juce::Slider osTypeSwitch;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> osButtonAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> osTypeAttachment;

    // What the menu's items do; replaceable, so tests can record them.
    SettingsMenuActions menuActions;
    // Rewrites the theme option and default size in the preset files; its
    // message hook reports a failed write (by default in a window the editor
    // closes when it goes).
    PresetFileEditor presetFiles;

    // Whether the mouse is over (or dragging) a control, for the section
    // gesture. Replaceable for tests; by default the framework's answer.
    std::function<bool (const juce::Component&)> isPointerOver;

private:
    void setUpWindowSize();
    void addTopBar();
    void placeTopBar();
    void updateForSampleRate();
    void applyAboutBoxRequest();
    void resynchroniseAfterPresetLoad();
    void handOverModifiedMarker();

    void switchAB();
    void copyAB();
    void fillMenuActions();

    // Reports a failed preset write in a small window, closed with the editor.
    void showFailure (const juce::String& title, const juce::String& message);

    // The menu window and the failure message while they are open; closed
    // with the editor.
    juce::Component::SafePointer<juce::Component> openMenu;
    OwnedWindows failureMessage;
    // Set once the first tick has shown the rate-dependent settings.
    bool rateShown = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginEditor)
};
