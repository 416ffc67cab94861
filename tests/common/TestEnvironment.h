#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>

namespace vorex::test
{
    // The per-program temporary folder that TestMain creates; tests make their
    // own subfolders below it.
    inline juce::File testRoot()
    {
        return juce::File (juce::SystemStats::getEnvironmentVariable ("VOREX_TEST_ROOT", {}));
    }

    // A fresh, empty folder below the test root, unique per call.
    inline juce::File makeTempFolder (const juce::String& name)
    {
        auto folder = testRoot().getChildFile (name + "-" + juce::String (juce::Random::getSystemRandom().nextInt64()));
        folder.deleteRecursively();
        folder.createDirectory();
        return folder;
    }

    // Points the documents-folder override at the given folder for the
    // lifetime of this object (restores the previous value afterwards).
    struct ScopedDocumentsFolder
    {
        explicit ScopedDocumentsFolder (const juce::File& folder)
            : previous (juce::SystemStats::getEnvironmentVariable ("K27_VOREX_DOCUMENTS_DIR", {}))
        {
            setenv ("K27_VOREX_DOCUMENTS_DIR", folder.getFullPathName().toRawUTF8(), 1);
        }

        ~ScopedDocumentsFolder()
        {
            setenv ("K27_VOREX_DOCUMENTS_DIR", previous.toRawUTF8(), 1);
        }

        juce::String previous;
    };
}
