#pragma once

#include <juce_core/juce_core.h>

#include "presets/PresetManager.h"
#include "processor/StateBlob.h"

namespace vorex::test
{
    // A file's bytes, to check that it was or was not rewritten.
    inline juce::MemoryBlock bytesOf (const juce::File& file)
    {
        juce::MemoryBlock bytes;
        file.loadFileAsData (bytes);
        return bytes;
    }

    // The values of every entry of a setting in a preset file, in file order.
    inline juce::StringArray valuesOf (const juce::File& file, const juce::String& key)
    {
        juce::StringArray values;
        if (auto xml = StateBlob::readFile (file))
            for (auto* child : xml->getChildIterator())
                if (PresetManager::isSetting (*child, key))
                    values.add (child->getStringAttribute ("value"));
        return values;
    }
}
