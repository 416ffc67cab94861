#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// Turns the preset folder into the ordered preset list the rest of the
// program indexes by position: "Default" first, the others sorted by name,
// and every preset's stored index and name in agreement with the list and
// its file name.
//
// Every operation takes the list by value and returns the result, so callers
// chain them: fillTheFileArray, pushTheDefaultToTop,
// sortThePresetsAlphabetically, then parseAndChangeTheIndexNumOFPresets and
// setPresetNames where the files are to be rewritten.
class PresetManager
{
public:
    PresetManager() = default;
    explicit PresetManager (juce::File folder) : presetFolder (std::move (folder)) {}

    // Appends the preset files directly in the folder. Hidden files are
    // ignored (left on disk, never listed).
    juce::Array<juce::File> fillTheFileArray (juce::Array<juce::File> files) const;

    // Moves the "Default" preset (any letter case) to the front.
    juce::Array<juce::File> pushTheDefaultToTop (juce::Array<juce::File> files) const;

    // Sorts every entry after the first by name, ignoring case.
    juce::Array<juce::File> sortThePresetsAlphabetically (juce::Array<juce::File> files) const;

    // Updates each preset's stored index (where it has one) to its position.
    juce::Array<juce::File> parseAndChangeTheIndexNumOFPresets (juce::Array<juce::File> files) const;

    // Makes each preset's stored name its file name: adds it where there is
    // none and corrects it where the file was copied or renamed.
    juce::Array<juce::File> setPresetNames (juce::Array<juce::File> files) const;

    // True when the file name is "Default" plus the preset extension, any case.
    static bool isDefaultPreset (const juce::File& file);

    // The preset's name: the file name without the preset extension.
    static juce::String presetNameOf (const juce::File& file);

    // True when a child of a preset's root is the EXTRA setting `key`
    // (tag and key in any letter case, as the processor reads them).
    static bool isSetting (const juce::XmlElement& child, const juce::String& key);

    // Sets every stored index of a preset's root to `index`; adds one when
    // there is none and `addWhenMissing` is set.
    static void storeIndex (juce::XmlElement& root, int index, bool addWhenMissing);

    // What became of a preset file handed to rewrite().
    enum class RewriteResult
    {
        notAPreset, // unreadable, not a state blob, or another root: left byte-identical
        unchanged,  // the edit changed no byte, so nothing was written
        written,
        failed      // the old file is still in place
    };

    // Reads a preset file, lets `change` edit its tree, and rewrites the file
    // whole (temporary file and rename) only when its root is the plug-in's
    // and the bytes differ.
    static RewriteResult rewrite (const juce::File& file, const std::function<void (juce::XmlElement& root)>& change);

    juce::File presetFolder;
};
