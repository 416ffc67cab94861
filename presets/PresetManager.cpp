/*
 * Lists, orders and rewrites preset files. fillTheFileArray collects them, and the ordering steps
 * then shuffle the list they are given. Every on-disk change goes through rewrite: it reads a
 * state blob, turns it into XML, lets an edit run and writes the file back only when the encoded
 * bytes changed. storeIndex and the name step are such edits, and they use the list position or
 * the file name.
 */
#include "PresetManager.h"

#include "processor/Globals.h"
#include "processor/StateBlob.h"

juce::Array<juce::File> PresetManager::fillTheFileArray (juce::Array<juce::File> files) const
{
    // A missing folder returns the given list unchanged rather than failing.
    if (! presetFolder.isDirectory())
        return files;

    const auto pattern = "*" + Globals::PresetExtention;
    // Only the folder itself is searched, not its subfolders.
    auto found = presetFolder.findChildFiles (juce::File::findFiles, false, pattern);

    for (const auto& file : found)
        if (! file.getFileName().startsWithChar ('.') && ! file.isHidden())
            files.add (file);

    return files;
}

bool PresetManager::isDefaultPreset (const juce::File& file)
{
    return file.getFileName().equalsIgnoreCase ("Default" + Globals::PresetExtention);
}

juce::String PresetManager::presetNameOf (const juce::File& file)
{
    const auto name = file.getFileName();
    // A name no longer than the dropped suffix gives an empty preset name instead of a shortened
    // one.
    if (name.length() <= Globals::NumOfCharsToDropForPreset)
        return {};
    return name.dropLastCharacters (Globals::NumOfCharsToDropForPreset);
}

bool PresetManager::isSetting (const juce::XmlElement& child, const juce::String& key)
{
    // Both the tag and the id are compared without regard to case.
    return child.getTagName().equalsIgnoreCase (Globals::pEXTRATree)
        && child.getStringAttribute ("id").equalsIgnoreCase (key);
}

juce::Array<juce::File> PresetManager::pushTheDefaultToTop (juce::Array<juce::File> files) const
{
    for (int i = 0; i < files.size(); ++i)
    {
        if (isDefaultPreset (files.getReference (i)))
        {
            // The old first entry moves to position i, so it is sorted later like the rest; only
            // the first match is moved.
            files.swap (0, i);
            break;
        }
    }
    return files;
}

juce::Array<juce::File> PresetManager::sortThePresetsAlphabetically (juce::Array<juce::File> files) const
{
    // Entry 0 (the default preset) stays where it is.
    const int n = files.size();
    auto key = [] (const juce::File& f) { return f.getFileNameWithoutExtension(); };

    // This is a bubble sort over positions 1 to n-1. The n-1 entries after the first need n-2
    // passes. For example, with n = 4 there are two passes over the pairs (1,2) and (2,3). With
    // two or fewer entries nothing is compared.
    for (int pass = 0; pass < n - 2; ++pass)
        for (int j = 2; j < n; ++j)
            if (key (files.getReference (j - 1)).compareIgnoreCase (key (files.getReference (j))) >= 0)
                files.swap (j - 1, j);

    return files;
}

PresetManager::RewriteResult PresetManager::rewrite (const juce::File& file,
                                                     const std::function<void (juce::XmlElement&)>& change)
{
    juce::MemoryBlock original;
    // A missing or unreadable file counts as notAPreset, so callers treat it the same as a foreign
    // file.
    if (! file.existsAsFile() || ! file.loadFileAsData (original))
        return RewriteResult::notAPreset;

    auto xml = StateBlob::toXml (original.getData(), (int) original.getSize());
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (Globals::PluginNameInPresetFile))
        return RewriteResult::notAPreset; // not ours: leave it byte-identical

    // The edit works on the in-memory tree only; nothing touches the disk before the comparison
    // below.
    change (*xml);

    const auto updated = StateBlob::fromXml (*xml);
    // The re-encoded tree is compared with the original bytes, so an edit that sets values already
    // present causes no write.
    if (updated == original)
        return RewriteResult::unchanged;

    return StateBlob::writeFile (file, updated) ? RewriteResult::written : RewriteResult::failed;
}

void PresetManager::storeIndex (juce::XmlElement& root, int index, bool addWhenMissing)
{
    // The value goes through float to double so the attribute is written as a decimal number, not
    // as an integer.
    const auto value = (double) (float) index; // written as "3.0"
    bool found = false;

    for (auto* child : root.getChildIterator())
    {
        if (isSetting (*child, Globals::pPresetIndex))
        {
            child->setAttribute ("value", value);
            found = true;
        }
    }

    // With addWhenMissing false, a preset without a stored index keeps none.
    if (! found && addWhenMissing)
    {
        auto* entry = root.createNewChildElement (Globals::pEXTRATree);
        entry->setAttribute ("id", Globals::pPresetIndex);
        entry->setAttribute ("value", value);
    }
}

juce::Array<juce::File> PresetManager::parseAndChangeTheIndexNumOFPresets (juce::Array<juce::File> files) const
{
    for (int i = 0; i < files.size(); ++i)
    {
        // Each file's stored index becomes its position in this list, so this runs after sorting.
        // The rewrite results are ignored.
        rewrite (files.getReference (i), [i] (juce::XmlElement& root) { storeIndex (root, i, false); });
    }
    return files;
}

juce::Array<juce::File> PresetManager::setPresetNames (juce::Array<juce::File> files) const
{
    for (auto& file : files)
    {
        // The file reference is captured, so the lambda reads the name of the file being
        // rewritten.
        rewrite (file, [&file] (juce::XmlElement& root)
        {
            // The file name is the preset's name: a file copied or renamed
            // outside the plug-in still carries the name it was saved under,
            // and a state loaded from it must not claim to be that preset.
            const auto name = presetNameOf (file);
            bool found = false;

            for (auto* child : root.getChildIterator())
            {
                if (isSetting (*child, Globals::pPresetName))
                {
                    child->setAttribute ("value", name);
                    found = true;
                }
            }

            if (! found)
            {
                auto* entry = root.createNewChildElement (Globals::pEXTRATree);
                entry->setAttribute ("id", Globals::pPresetName);
                entry->setAttribute ("value", name);
            }
        });
    }
    return files;
}
