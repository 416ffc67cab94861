// The state the host stores: the parameter tree with its EXTRA settings,
// the A/B slots, the start-up preset and the hand-over of the modified marker.
#include "PluginProcessor.h"

#include "Globals.h"
#include "MessageThreadCheck.h"
#include "StateBlob.h"

namespace
{
    // One value for both failures of getEXTRAState, so a missing tree and a missing key look the
    // same to a caller.
    const juce::String invalidTree = "Invalid Tree!!";
}

//==============================================================================
void PluginProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // juce::CriticalSection is re-entrant, which loadStartupPreset relies on when it calls this
    // method and setStateInformation while already holding stateLock.
    const juce::ScopedLock lock (stateLock);

    const auto state = apvts.copyState(); // flushes the parameter values under the tree's lock
    // When createXml fails, destData keeps whatever it held before.
    if (const auto xml = state.createXml())
        destData = StateBlob::fromXml (*xml);
}

void PluginProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const juce::ScopedLock lock (stateLock);

    const auto xml = StateBlob::toXml (data, sizeInBytes);
    // The root tag is compared ignoring case; bytes that are no blob, or a root of another name,
    // leave the live state untouched.
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (Globals::PluginNameInPresetFile))
        return;

    auto loaded = juce::ValueTree::fromXml (*xml);
    if (! loaded.isValid())
        return;

    // A root written in another letter case still loads, but the live tree
    // keeps its own type so later saves and lookups see "Vorex".
    if (loaded.getType().toString() != Globals::PluginNameInPresetFile)
    {
        juce::ValueTree renamed (Globals::PluginNameInPresetFile);
        renamed.copyPropertiesAndChildrenFrom (loaded, nullptr);
        loaded = renamed;
    }

    // A parameter the blob does not mention keeps its current value (the
    // framework would otherwise reset it to its default).
    for (const auto& id : parameterIDs)
    {
        // Only direct children of the root are searched, by their "id" property, whatever their
        // type.
        if (! loaded.getChildWithProperty ("id", id).isValid())
        {
            juce::ValueTree child ("PARAM");
            child.setProperty ("id", id, nullptr);
            if (auto* parameter = apvts.getParameter (id))
                child.setProperty ("value", parameter->convertFrom0to1 (parameter->getValue()), nullptr);
            loaded.appendChild (child, nullptr);
        }
    }

    apvts.replaceState (loaded);
}

juce::var PluginProcessor::getEXTRAState (juce::String key, juce::String tree)
{
    const juce::ScopedLock lock (stateLock);

    // getChildWithName compares the type exactly, while the loop below ignores case, so a tree
    // stored in another letter case is reported as missing here.
    if (tree.isEmpty() || ! apvts.state.getChildWithName (tree).isValid())
        return invalidTree;

    // Returns the first top-level child whose type and id both match, ignoring case.
    for (const auto& child : apvts.state)
        if (child.getType().toString().equalsIgnoreCase (tree)
            && child.getProperty ("id").toString().equalsIgnoreCase (key))
            return child.getProperty ("value");

    return invalidTree;
}

void PluginProcessor::setEXTRAState (juce::var value, juce::String key, juce::String tree)
{
    // Checked before the lock is taken; an empty tree name stores nothing.
    if (tree.isEmpty())
        return;

    const juce::ScopedLock lock (stateLock);

    bool matched = false;
    // ValueTree is a shared handle, so setProperty on this copy writes into the live tree; every
    // matching entry is updated, which keeps duplicates equal.
    for (auto child : apvts.state)
    {
        if (child.getType().toString().equalsIgnoreCase (tree)
            && child.getProperty ("id").toString().equalsIgnoreCase (key))
        {
            child.setProperty ("value", value, &undoManager);
            matched = true;
        }
    }

    // With no match, a new entry is appended at the root, so the next getEXTRAState for the same
    // pair finds it.
    if (! matched)
    {
        juce::ValueTree entry (tree);
        entry.setProperty ("id", key, &undoManager);
        entry.setProperty ("value", value, &undoManager);
        apvts.state.appendChild (entry, &undoManager);
    }
}

//==============================================================================
void PluginProcessor::loadStartupPreset()
{
    const juce::ScopedLock lock (stateLock);

    presetFileList = presetManager.fillTheFileArray ({});

    const bool hasDefault = std::any_of (presetFileList.begin(), presetFileList.end(),
                                         [] (const juce::File& f) { return PresetManager::isDefaultPreset (f); });
    // Without a default preset, the state held right now is saved as the default.
    if (! hasDefault)
    {
        const auto defaultFile = presetManager.presetFolder.getChildFile ("Default" + Globals::PresetExtention);
        juce::MemoryBlock defaults;
        getStateInformation (defaults);

        // Listed only when it really was written.
        if (StateBlob::writeFile (defaultFile, defaults))
            presetFileList.add (defaultFile);
    }

    // Each pass takes and returns the whole list, so the order of these four calls decides which
    // file the stored preset index points at.
    presetFileList = presetManager.pushTheDefaultToTop (presetFileList);
    presetFileList = presetManager.sortThePresetsAlphabetically (presetFileList);
    presetFileList = presetManager.parseAndChangeTheIndexNumOFPresets (presetFileList);
    presetFileList = presetManager.setPresetNames (presetFileList);

    const int index = (int) getEXTRAState (Globals::pPresetIndex, Globals::pEXTRATree);
    // An index outside the list gives an empty file, and nothing is loaded.
    const auto file = juce::isPositiveAndBelow (index, presetFileList.size()) ? presetFileList[index] : juce::File();

    juce::MemoryBlock bytes;
    // A missing, unreadable or empty file leaves the state and both A/B slots as they were.
    if (file != juce::File() && file.loadFileAsData (bytes) && bytes.getSize() > 0)
    {
        setStateInformation (bytes.getData(), (int) bytes.getSize());
        // Both slots start out as the loaded preset, and slot 0 is made current.
        getStateInformation (abStates[0]);
        getStateInformation (abStates[1]);
        abIndex = 0;
    }
}

//==============================================================================
// Timer 0 records the modified marker (see timerCallback).
void PluginProcessor::takeOverModifiedMarker()
{
    MessageThreadCheck::check ("takeOverModifiedMarker");
    // Timer 0 stays stopped until handBackModifiedMarker or resumeModifiedMarker starts it again.
    stopTimer (0);
}

void PluginProcessor::handBackModifiedMarker()
{
    MessageThreadCheck::check ("handBackModifiedMarker");
    // The marker is cleared before timer 0 runs again at 400 ms.
    clearModified();
    startTimer (0, 400);
}

void PluginProcessor::resumeModifiedMarker()
{
    MessageThreadCheck::check ("resumeModifiedMarker");
    // Only a stopped timer is started, so repeated calls do not restart the 400 ms interval.
    if (! isTimerRunning (0))
        startTimer (0, 400);
}
