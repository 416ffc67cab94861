#include "PresetManagerGui.h"

#include "presets/PresetManager.h"
#include "processor/Globals.h"
#include "processor/PluginProcessor.h"
#include "processor/StateBlob.h"

namespace
{
    const juce::String invalidTree = "Invalid Tree!!";

    bool isExtra (const juce::ValueTree& child)
    {
        return child.getType().toString().equalsIgnoreCase (Globals::pEXTRATree);
    }

    bool hasExtra (const juce::ValueTree& state)
    {
        for (const auto& child : state)
            if (isExtra (child))
                return true;
        return false;
    }

    // The first EXTRA child holding the preset name, or an invalid tree.
    juce::ValueTree presetNameEntry (const juce::ValueTree& state)
    {
        for (const auto& child : state)
            if (isExtra (child) && child.getProperty ("id").toString() == Globals::pPresetName)
                return child;
        return {};
    }
}

//==============================================================================
PresetManagerGui::PresetManagerGui (PluginProcessor& p)
    : juce::AudioProcessorEditor (p),
      processor (p)
{
    useFrameworkDialogs();

    for (auto [button, laf] : buttonsWithLooks())
    {
        laf->releaseDelayMs = 100;
        button->setLookAndFeel (laf);
        addAndMakeVisible (*button);
        button->addListener (this);
    }

    presetBox.onChange = [this] { presetMenuChanged(); };
    presetBox.setLookAndFeel (&presetBoxLAF);
    presetBox.addListener (this);
    presetBoxLAF.setColour (juce::ComboBox::arrowColourId, juce::Colours::black);
    presetBox.setTextWhenNothingSelected ("\t  Default");
    presetBox.setJustificationType (juce::Justification::left);
    addAndMakeVisible (presetBox);

    presetFolder = processor.getPresetFolder();

    scanPresets();
    startTimer (0, dotTimerMs);
}

PresetManagerGui::~PresetManagerGui()
{
    stopTimer (0);
    chooser.reset();
    dialogs.closeAll();

    presetBox.removeListener (this);
    presetBox.setLookAndFeel (nullptr);

    for (auto& entry : buttonsWithLooks())
    {
        entry.first->removeListener (this);
        entry.first->setLookAndFeel (nullptr);
    }
}

std::array<std::pair<juce::ToggleButton*, LAFs::ButtonLAF*>, 4> PresetManagerGui::buttonsWithLooks()
{
    return { { { &saveButton, &saveButtonLAF },
               { &saveAsButton, &saveAsButtonLAF },
               { &previousButton, &previousButtonLAF },
               { &nextButton, &nextButtonLAF } } };
}

void PresetManagerGui::useFrameworkDialogs()
{
    showMessage = [this] (const juce::String& title, const juce::String& message)
    {
        dialogs.showAlert (title, message, juce::MessageBoxIconType::WarningIcon, { juce::translate ("OK") }, this);
    };

    askToConfirm = [this] (const juce::String& title, const juce::String& message, std::function<void (bool)> onAnswer)
    {
        dialogs.showAlert (title, message, juce::MessageBoxIconType::QuestionIcon,
                           { juce::translate ("Replace"), juce::translate ("Cancel") }, this,
                           [onAnswer] (int result) { onAnswer (result == 1); });
    };

    chooseFileToSave = [this] (std::function<void (const juce::File&)> onChosen)
    {
        chooser = std::make_unique<juce::FileChooser> (juce::translate ("Save Current Preset"), presetFolder,
                                                       "*" + Globals::PresetExtention);

        juce::Component::SafePointer<PresetManagerGui> safe (this);
        chooser->launchAsync (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles,
                              [safe, onChosen] (const juce::FileChooser& fc)
                              {
                                  if (safe != nullptr)
                                      onChosen (fc.getResult());
                              });
    };
}

juce::Array<juce::AlertWindow*> PresetManagerGui::getOpenDialogs() const
{
    return dialogs.getOpen<juce::AlertWindow>();
}

//==============================================================================
void PresetManagerGui::resized()
{
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();
    const auto h = (int) (19.0f * height / designHeight);

    auto place = [&] (juce::Component& c, float x, float w)
    {
        c.setBounds ((int) (x * width / designWidth), 0, (int) (w * width / designWidth), h);
    };

    place (saveButton, 0.0f, 28.0f);
    place (previousButton, 30.0f, 13.0f);
    place (presetBox, 45.0f, 225.0f);
    place (nextButton, 272.0f, 13.0f);
    place (saveAsButton, 287.0f, 28.0f);

    for (auto [button, laf] : buttonsWithLooks())
    {
        laf->buttonWidth = laf->imageWidth = (float) button->getWidth();
        laf->buttonHeight = laf->imageHeight = (float) button->getHeight();
        laf->imageCentreX = laf->imageWidth / 2.0f;
        laf->imageCentreY = laf->imageHeight / 2.0f;
        laf->firstPaint = true;
    }
}

void PresetManagerGui::paintOverChildren (juce::Graphics& g)
{
    if ((bool) processor.getEXTRAState (Globals::pRedDotState, Globals::pEXTRATree))
    {
        const auto diameter = (float) getWidth() / 50.0f;
        g.setColour (juce::Colours::red);
        g.fillEllipse (0.0f, 0.0f, diameter, diameter);
    }
}

void PresetManagerGui::timerCallback (int timerID)
{
    if (timerID != 0)
        return;

    // Compares and records the same thing, the stored marker, so an
    // unchanged dot asks for no repaint.
    const int stored = (int) processor.getEXTRAState (Globals::pRedDotState, Globals::pEXTRATree);
    if (stored != shownRedDot)
    {
        shownRedDot = stored;
        repaint();
    }
}

//==============================================================================
void PresetManagerGui::scanPresets()
{
    rescan (juce::sendNotificationAsync);
}

void PresetManagerGui::rescan (juce::NotificationType notification)
{
    repaint();

    const auto& manager = processor.presetManager;
    auto list = manager.fillTheFileArray ({});
    list = manager.pushTheDefaultToTop (list);
    list = manager.sortThePresetsAlphabetically (list);
    list = manager.parseAndChangeTheIndexNumOFPresets (list);
    list = manager.setPresetNames (list);

    presetBox.clear (juce::dontSendNotification);
    for (int i = 0; i < list.size(); ++i)
        presetBox.addItem (PresetManager::presetNameOf (list.getReference (i)), i + 1);

    presetFiles = list;

    // The box's change stores the index of what it selects.
    const int k = findStoredPreset (list);
    const auto name = k >= 0 ? PresetManager::presetNameOf (list.getReference (k)) : juce::String();
    presetBox.setText (name, notification);
    presetBox.setSelectedId (presetBox.getItemId (k), notification);

    // Without a notification the box's own change callback does not run.
    if (notification == juce::dontSendNotification)
        presetMenuChanged();
}

int PresetManagerGui::findStoredPreset (const juce::Array<juce::File>& list)
{
    const int index = (int) processor.getEXTRAState (Globals::pPresetIndex, Globals::pEXTRATree);
    const bool indexListed = juce::isPositiveAndBelow (index, list.size());

    juce::String name;
    {
        const juce::ScopedLock lock (processor.getStateLock());
        if (auto entry = presetNameEntry (processor.apvts.state); entry.isValid())
            name = entry.getProperty ("value").toString();
    }

    // States saved before the name was stored have only the index.
    if (name.isEmpty())
        return indexListed ? index : -1;

    // The index is a position in the list as it was: a preset added, removed
    // or renamed since moves others onto it, so the name decides.
    if (indexListed && PresetManager::presetNameOf (list.getReference (index)) == name)
        return index;

    for (int i = 0; i < list.size(); ++i)
        if (PresetManager::presetNameOf (list.getReference (i)) == name)
            return i;

    return -1; // gone: show none rather than another preset that Save would overwrite
}

void PresetManagerGui::clearRedDot()
{
    processor.setEXTRAState (0, Globals::pRedDotState, Globals::pEXTRATree);
    processor.clearModified();
}

void PresetManagerGui::setPresetNameIntoParameters (juce::String name)
{
    const juce::ScopedLock lock (processor.getStateLock());
    auto state = processor.apvts.state;

    if (! hasExtra (state))
        return;

    auto entry = presetNameEntry (state);
    if (! entry.isValid())
    {
        entry = juce::ValueTree (Globals::pEXTRATree);
        state.appendChild (entry, &processor.undoManager);
    }

    entry.setProperty ("id", Globals::pPresetName, &processor.undoManager);
    entry.setProperty ("value", name, &processor.undoManager);
}

void PresetManagerGui::restorePresetName (const juce::var& previousName)
{
    if (! previousName.isVoid())
    {
        setPresetNameIntoParameters (previousName.toString());
        return;
    }

    const juce::ScopedLock lock (processor.getStateLock());
    if (auto added = presetNameEntry (processor.apvts.state); added.isValid())
        processor.apvts.state.removeChild (added, &processor.undoManager);
}

juce::String PresetManagerGui::storedPresetName()
{
    const juce::ScopedLock lock (processor.getStateLock());
    const auto& state = processor.apvts.state;

    if (! hasExtra (state))
        return "Empty";

    const auto entry = presetNameEntry (state);
    return entry.isValid() ? entry.getProperty ("value").toString() : juce::String ("false");
}

//==============================================================================
void PresetManagerGui::buttonClicked (juce::Button* button)
{
    if (button == &saveButton)
        save();
    else if (button == &saveAsButton)
        askUserToSavePreset();
    else if (button == &previousButton)
        step (-1);
    else if (button == &nextButton)
        step (1);
}

void PresetManagerGui::save()
{
    // Saves over the file the box shows, as listed by the scan that filled it.
    const int index = presetBox.getSelectedItemIndex();
    if (! juce::isPositiveAndBelow (index, presetFiles.size()))
    {
        askUserToSavePreset();
        return;
    }

    if (writeCurrentState (presetFiles.getReference (index), presetBox.getItemText (index)))
        presetChanged = 1;

    repaint();
}

bool PresetManagerGui::writeCurrentState (const juce::File& target, const juce::String& name)
{
    // What a failed write must put back (the name also after a copy saved
    // outside the preset folder).
    const auto previousRedDot = processor.getEXTRAState (Globals::pRedDotState, Globals::pEXTRATree);
    const bool previousMarker = processor.isModified();
    juce::var previousName;
    {
        const juce::ScopedLock lock (processor.getStateLock());
        if (auto entry = presetNameEntry (processor.apvts.state); entry.isValid())
            previousName = entry.getProperty ("value");
    }

    // The saved file carries its name and no modified marker.
    setPresetNameIntoParameters (name);
    clearRedDot();

    juce::MemoryBlock blob;
    processor.getStateInformation (blob);

    if (StateBlob::writeFile (target, blob))
    {
        // A copy saved outside the preset list is no preset the bar can show:
        // the state keeps the name it had, so that it is never recalled as a
        // namesake in the folder and saved over it.
        if (! processor.presetManager.fillTheFileArray ({}).contains (target))
            restorePresetName (previousName);

        return true;
    }

    restorePresetName (previousName);

    if (previousRedDot.toString() != invalidTree)
        processor.setEXTRAState (previousRedDot, Globals::pRedDotState, Globals::pEXTRATree);
    if (previousMarker)
        processor.markModified();

    showMessage (juce::translate ("Error whilst saving"), juce::translate ("Couldn't write to the specified file!"));
    return false;
}

//==============================================================================
PresetManagerGui::SaveName PresetManagerGui::makePresetFileName (const juce::String& typedName)
{
    auto name = typedName;
    if (name.endsWithIgnoreCase (Globals::PresetExtention))
        name = name.dropLastCharacters (Globals::PresetExtention.length());

    if (name.trim().isEmpty())
        return { {}, juce::translate ("Please enter a name for the preset.") };

    if (name.containsAnyOf ("/\\"))
        return { {}, juce::translate ("A preset name cannot contain \"/\" or \"\\\".") };

    // Also refuses "." and "..", and keeps presets from becoming hidden files.
    if (name.startsWithChar ('.'))
        return { {}, juce::translate ("A preset name cannot start with a dot.") };

    return { name + Globals::PresetExtention, {} };
}

void PresetManagerGui::askUserToSavePreset()
{
    repaint();

    juce::Component::SafePointer<PresetManagerGui> safe (this);
    chooseFileToSave ([safe] (const juce::File& chosen)
    {
        if (safe != nullptr && chosen != juce::File())
            safe->saveAs (chosen);
    });
}

void PresetManagerGui::saveAs (const juce::File& chosen)
{
    const auto checked = makePresetFileName (chosen.getFileName());
    if (checked.problem.isNotEmpty())
    {
        showMessage (juce::translate ("Preset not saved"), checked.problem);
        return;
    }

    const auto target = chosen.getParentDirectory().getChildFile (checked.fileName);
    const auto name = PresetManager::presetNameOf (target);

    if (target.exists())
    {
        juce::Component::SafePointer<PresetManagerGui> safe (this);
        askToConfirm (juce::translate ("Replace preset?"),
                      juce::translate ("A preset named \"NAME\" already exists there. Do you want to replace it?")
                          .replace ("NAME", name),
                      [safe, target, name] (bool confirmed)
                      {
                          if (confirmed && safe != nullptr)
                              safe->saveAsConfirmed (target, name);
                      });
        return;
    }

    saveAsConfirmed (target, name);
}

void PresetManagerGui::saveAsConfirmed (const juce::File& target, const juce::String& name)
{
    if (! writeCurrentState (target, name))
        return;

    // A quiet rescan: a change notification here would load whatever the
    // old stored index now points at.
    rescan (juce::dontSendNotification);

    // Only the very file just written counts, not a namesake in the folder.
    const int i = presetFiles.indexOf (target);
    if (i < 0)
        return;

    // A state without a stored index (as after loading a preset that has
    // none) wrote a file without one, and the rescan adds none: the new
    // preset gets its position as the others have.
    PresetManager::rewrite (target, [i] (juce::XmlElement& root) { PresetManager::storeIndex (root, i, true); });

    juce::MemoryBlock bytes;
    if (target.loadFileAsData (bytes))
        loadFile (bytes);

    processor.setEXTRAState (i, Globals::pPresetIndex, Globals::pEXTRATree);
    processor.infoDumpPending = true;
    selectQuietly (i + 1);
    clearRedDot();
    presetChanged = 1;
}

//==============================================================================
void PresetManagerGui::step (int delta)
{
    const int id = presetBox.getSelectedId();
    const int target = id + delta;

    const bool possible = delta < 0 ? id > 1 : id < presetBox.getNumItems();
    if (! possible)
        return;

    presetBoxLAF.changedByUser = 1;

    // Selected without a notification so the preset loads once, here.
    selectQuietly (target);
    comboBoxChanged (&presetBox);
}

void PresetManagerGui::selectQuietly (int itemId)
{
    presetBox.setSelectedId (itemId, juce::dontSendNotification);
    presetMenuChanged();
}

void PresetManagerGui::comboBoxChanged (juce::ComboBox* box)
{
    if (box != &presetBox)
        return;

    // Acts on the file the box shows, as listed by the scan that filled it.
    const int index = presetBox.getSelectedItemIndex();
    juce::MemoryBlock bytes;

    const bool readable = juce::isPositiveAndBelow (index, presetFiles.size())
                       && presetFiles.getReference (index).loadFileAsData (bytes);

    if (presetBoxLAF.changedByUser == 0)
    {
        // Not chosen by the user (the recall of the scan): the index follows
        // the box, nothing is loaded.
        if (readable)
        {
            processor.setEXTRAState (index, Globals::pPresetIndex, Globals::pEXTRATree);
            showStoredPresetName();
        }
    }
    else if (readable && loadFile (bytes))
    {
        clearRedDot();
        presetChanged = 1;

        // The chosen file is the preset, whatever name and position it
        // stores (a copy or a renamed file stores another preset's): the
        // state takes its own, so the box below stays on it and Save and
        // a reopened project find this very file.
        processor.setEXTRAState (index, Globals::pPresetIndex, Globals::pEXTRATree);
        setPresetNameIntoParameters (PresetManager::presetNameOf (presetFiles.getReference (index)));
        showStoredPresetName();
    }
    else if (index >= 0)
    {
        // A file gone since the scan, another plug-in's state or a damaged
        // one loads nothing: the settings, their red dot and the stored
        // preset stay, and the box goes back to that preset without a
        // change notification, which would load it from its file over the
        // unsaved changes.
        showCurrentPreset();
    }

    repaint();
}

void PresetManagerGui::showStoredPresetName()
{
    // The box selects the item of that name, or shows the text alone.
    const auto text = storedPresetName();
    if (! text.equalsIgnoreCase ("false"))
        presetBox.setText (text, juce::sendNotificationAsync);
}

void PresetManagerGui::showCurrentPreset()
{
    const int k = findStoredPreset (presetFiles);
    const auto name = k >= 0 ? PresetManager::presetNameOf (presetFiles.getReference (k)) : juce::String();
    presetBox.setText (name, juce::dontSendNotification);
    selectQuietly (presetBox.getItemId (k));
}

void PresetManagerGui::presetMenuChanged()
{
    // Choosing the item that is already selected changes nothing in the box,
    // so that item alone reloads through its own action.
    juce::Component::SafePointer<PresetManagerGui> safe (this);
    const int selected = presetBox.getSelectedId();

    for (juce::PopupMenu::MenuItemIterator it (*presetBox.getRootMenu(), true); it.next();)
    {
        auto& item = it.getItem();
        if (item.itemID != 0 && item.itemID == selected)
            item.action = [safe]
            {
                if (safe != nullptr)
                    safe->comboBoxChanged (&safe->presetBox);
            };
        else
            item.action = nullptr;
    }
}

bool PresetManagerGui::loadFile (const juce::MemoryBlock& bytes)
{
    // A refused blob (not a state of this plug-in) leaves the tree in place.
    const juce::ScopedLock lock (processor.getStateLock());
    const auto before = processor.apvts.state;
    processor.setStateInformation (bytes.getData(), (int) bytes.getSize());
    return processor.apvts.state != before;
}
