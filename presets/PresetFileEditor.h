#pragma once

#include <juce_core/juce_core.h>

#include "presets/PresetManager.h"

#include <functional>

// Changes the settings that live in the preset files themselves: the default
// window size in the "Default" preset, from which every new instance starts,
// and the theme option, which every preset carries.
//
// Each file is rewritten whole through a temporary file and a rename, and
// only when it is a readable preset of this plug-in; any other file stays
// byte-identical. A failed write is reported once per call through
// showMessage.
class PresetFileEditor
{
public:
    explicit PresetFileEditor (const PresetManager& manager);

    enum class Outcome
    {
        written,
        unchanged,       // the file already held the size
        noDefaultPreset, // nothing to write to
        notAPreset,      // unreadable or not ours: left as it was
        failed           // reported; the old file is still in place
    };

    // Stores width and height in the "Default" preset (the file named exactly
    // so, else the one named so in other letter case). Missing entries are
    // added with this size too.
    Outcome setDefaultSize (int width, int height);

    struct Summary
    {
        int written = 0, unchanged = 0, skipped = 0, failed = 0;
    };

    // Stores the theme option in every preset file of the folder, adding the
    // entry where a file has none.
    Summary setGlobalThemOption (const juce::String& option);

    // The "Default" preset of a list, or an invalid file when there is none.
    static juce::File findDefaultPreset (const juce::Array<juce::File>& files);

    // Shows a failed write to the user; the framework's asynchronous message
    // box by default.
    std::function<void (const juce::String& title, const juce::String& message)> showMessage;

private:
    void reportFailedWrites (const juce::StringArray& fileNames);

    const PresetManager& manager;

    JUCE_DECLARE_NON_COPYABLE (PresetFileEditor)
};
