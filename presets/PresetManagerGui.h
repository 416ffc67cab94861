#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "laf/ButtonLAF.h"
#include "laf/OwnedWindows.h"
#include "laf/PComboBoxLAF.h"

#include <array>
#include <functional>
#include <memory>

class PluginProcessor;

// The preset bar: a combo box listing the preset files, save, save as,
// previous and next, and a red dot while the state differs from the last
// loaded or saved preset.
class PresetManagerGui : public juce::AudioProcessorEditor,
                         public juce::Button::Listener,
                         public juce::ComboBox::Listener,
                         public juce::PopupMenu,
                         public juce::MultiTimer
{
public:
    explicit PresetManagerGui (PluginProcessor& processor);
    ~PresetManagerGui() override;

    void mouseMove (const juce::MouseEvent&) override {}
    void mouseEnter (const juce::MouseEvent&) override {}
    void mouseExit (const juce::MouseEvent&) override {}
    void mouseDown (const juce::MouseEvent&) override {}
    void mouseDrag (const juce::MouseEvent&) override {}
    void mouseUp (const juce::MouseEvent&) override {}
    void mouseDoubleClick (const juce::MouseEvent&) override {}
    void paint (juce::Graphics&) override {}
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;
    void buttonClicked (juce::Button* button) override;
    void comboBoxChanged (juce::ComboBox* box) override;
    void timerCallback (int timerID) override;

    // Rebuilds the list, the combo box and its selection from the folder.
    void scanPresets();
    void clearRedDot();
    void setPresetNameIntoParameters (juce::String name);

    // The file name a typed preset name is saved under, or the reason it is
    // refused. Names never leave the folder they are saved in.
    struct SaveName
    {
        juce::String fileName;
        juce::String problem; // empty when the name is usable
    };
    static SaveName makePresetFileName (const juce::String& typedName);

    // Message boxes and the save dialog go through these, so that they can
    // be answered without a modal loop or a native window. Each defaults to
    // the framework's asynchronous version.
    std::function<void (const juce::String& title, const juce::String& message)> showMessage;
    std::function<void (const juce::String& title, const juce::String& message,
                        std::function<void (bool confirmed)> onAnswer)> askToConfirm;
    std::function<void (std::function<void (const juce::File& chosen)> onChosen)> chooseFileToSave;

    // The framework's message and question boxes this bar has opened and that
    // are still open; they are closed with the bar, so none outlives the
    // editor (or the plug-in's code, when the host unloads it).
    juce::Array<juce::AlertWindow*> getOpenDialogs() const;

    // Timer 0 looks at the stored marker this often and repaints the dot.
    static constexpr int dotTimerMs = 1000;

    int shownRedDot = -1;
    juce::ComboBox presetBox;
    int presetChanged = 0;

    LAFs::ButtonLAF saveButtonLAF { LAFs::ButtonLAF::ButtonTypes::presetSave, false, true };
    LAFs::ButtonLAF saveAsButtonLAF { LAFs::ButtonLAF::ButtonTypes::presetSaveAs, true, true };
    LAFs::ButtonLAF previousButtonLAF { LAFs::ButtonLAF::ButtonTypes::presetPrevious, true, true };
    LAFs::ButtonLAF nextButtonLAF { LAFs::ButtonLAF::ButtonTypes::presetNext, true, true };

    PluginProcessor& processor;

    juce::ToggleButton saveButton, saveAsButton, previousButton, nextButton;
    PComboBoxLAF presetBoxLAF;
    juce::File presetFolder;
    juce::Array<juce::File> presetFiles;
    std::unique_ptr<juce::FileChooser> chooser;

    float designWidth = 315.0f;
    float designHeight = 19.0f;

private:
    void rescan (juce::NotificationType notification);

    // The list entry of the preset the state was loaded from or saved as:
    // the one with its stored name, else (no name stored) its stored index;
    // -1 when it is not listed.
    int findStoredPreset (const juce::Array<juce::File>& list);
    void askUserToSavePreset();
    void saveAs (const juce::File& chosen);
    void saveAsConfirmed (const juce::File& target, const juce::String& name);
    bool writeCurrentState (const juce::File& target, const juce::String& name);
    void save();
    void step (int delta);
    void selectQuietly (int itemId);
    void presetMenuChanged();
    // True when the bytes replaced the state.
    bool loadFile (const juce::MemoryBlock& bytes);
    juce::String storedPresetName();
    void showStoredPresetName();
    // Shows the preset the state was loaded from or saved as, as the scan
    // does, without a change notification.
    void showCurrentPreset();
    void restorePresetName (const juce::var& previousName);

    void useFrameworkDialogs();
    std::array<std::pair<juce::ToggleButton*, LAFs::ButtonLAF*>, 4> buttonsWithLooks();

    // The framework's boxes opened by this bar, closed with it.
    OwnedWindows dialogs;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetManagerGui)
};
