/*
 * Writes window-size and theme settings into the preset files on disk. Each write goes through
 * PresetManager::rewrite with a small edit that uses setSetting. Each RewriteResult becomes an
 * Outcome, or a count in a Summary. The names of files that failed are gathered and passed once to
 * reportFailedWrites, which sends them to showMessage.
 */
#include "PresetFileEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include "processor/Globals.h"

namespace
{
    // Sets every entry of the setting; adds one when the file has none.
    void setSetting (juce::XmlElement& root, const juce::String& key, const juce::String& value)
    {
        // Every matching entry is updated, not only the first, so a file with duplicate entries
        // ends up with one value in all of them.
        bool found = false;

        for (auto* child : root.getChildIterator())
        {
            if (PresetManager::isSetting (*child, key))
            {
                child->setAttribute ("value", value);
                found = true;
            }
        }

        if (! found)
        {
            // The new entry is appended as the last child of the root, with the same tag, id and
            // value layout that isSetting matches.
            auto* entry = root.createNewChildElement (Globals::pEXTRATree);
            entry->setAttribute ("id", key);
            entry->setAttribute ("value", value);
        }
    }

    // Window sizes are stored with one decimal place, as 1500.0.
    juce::String sizeText (int pixels)
    {
        // For example, 1500 becomes "1500.0" and 800 becomes "800.0".
        return juce::String ((double) pixels, 1);
    }
}

PresetFileEditor::PresetFileEditor (const PresetManager& m)
    : manager (m)
{
    // The default can be replaced after construction; reportFailedWrites does nothing when it is
    // set to null.
    showMessage = [] (const juce::String& title, const juce::String& message)
    {
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, message,
                                                juce::translate ("OK"));
    };
}

juce::File PresetFileEditor::findDefaultPreset (const juce::Array<juce::File>& files)
{
    const auto exactName = "Default" + Globals::PresetExtention;
    juce::File otherCase;

    for (const auto& file : files)
    {
        // An exact match returns at once, even when a case-variant came earlier in the list.
        if (file.getFileName() == exactName)
            return file;

        if (PresetManager::isDefaultPreset (file))
            otherCase = file; // the last one listed
    }

    return otherCase;
}

PresetFileEditor::Outcome PresetFileEditor::setDefaultSize (int width, int height)
{
    // A missing or empty folder gives an empty list, so findDefaultPreset returns an invalid file
    // and nothing is written.
    const auto target = findDefaultPreset (manager.fillTheFileArray ({}));
    if (target == juce::File())
        return Outcome::noDefaultPreset;

    // Both sizes are set in one edit, so the file is read and written only once.
    const auto result = PresetManager::rewrite (target, [width, height] (juce::XmlElement& root)
    {
        setSetting (root, Globals::pWindowWidth, sizeText (width));
        setSetting (root, Globals::pWindowHeight, sizeText (height));
    });

    switch (result)
    {
        case PresetManager::RewriteResult::written:    return Outcome::written;
        case PresetManager::RewriteResult::unchanged:  return Outcome::unchanged;
        case PresetManager::RewriteResult::notAPreset: return Outcome::notAPreset;
        // Only a failed write falls through to the report below.
        case PresetManager::RewriteResult::failed:     break;
    }

    reportFailedWrites ({ target.getFileName() });
    return Outcome::failed;
}

PresetFileEditor::Summary PresetFileEditor::setGlobalThemOption (const juce::String& option)
{
    Summary summary;
    juce::StringArray failedFiles;

    // Each file is handled on its own, and a failure does not stop the loop.
    for (const auto& file : manager.fillTheFileArray ({}))
    {
        const auto result = PresetManager::rewrite (file, [&option] (juce::XmlElement& root)
        {
            setSetting (root, Globals::pThemeOpt, option);
        });

        switch (result)
        {
            case PresetManager::RewriteResult::written:    ++summary.written; break;
            case PresetManager::RewriteResult::unchanged:  ++summary.unchanged; break;
            case PresetManager::RewriteResult::notAPreset: ++summary.skipped; break;
            case PresetManager::RewriteResult::failed:
                ++summary.failed;
                failedFiles.add (file.getFileName());
                break;
        }
    }

    // One message lists every file that failed, one name per line.
    if (! failedFiles.isEmpty())
        reportFailedWrites (failedFiles);

    return summary;
}

void PresetFileEditor::reportFailedWrites (const juce::StringArray& fileNames)
{
    if (showMessage != nullptr)
        showMessage (juce::translate ("Error whilst saving"),
                     juce::translate ("Couldn't write to the specified file!") + "\n\n" + fileNames.joinIntoString ("\n"));
}
