#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "laf/OwnedWindows.h"

#include <array>
#include <functional>

// The user and preset guides (PDF files in the product's guide folders) and
// their opening: with the system's viewer when the file is there, else a
// small "WARNING" window with a message.
//
// Guides are always opened as documents, never run, even when a file with a
// guide's name happens to be executable. The warning windows are closed with
// this object, so an editor that owns it leaves none behind.
class GuideDocuments
{
public:
    GuideDocuments();
    ~GuideDocuments();

    static constexpr int numDocuments = 20;

    // The guide files: user guides 0 to 13 (dark versions first), preset
    // guides 14 to 19. Filled by defineFileLocations().
    std::array<juce::File, numDocuments> files;

    void defineFileLocations();

    // Opens the file with the system's viewer, or shows `message` in the
    // warning window when it is missing or a folder.
    void displayDocument (const juce::File& file, const juce::String& message);

    // Replaceable so that tests record what would open. By default the
    // system's viewer and a tracked warning window.
    std::function<bool (const juce::File& document)> openDocument;
    std::function<void (const juce::String& message)> showWarning;

    // Hands the document to the system's viewer as a file URL: on Linux
    // xdg-open, started directly (no shell) and detached; elsewhere the
    // framework's URL launch. Returns false when no viewer could be started.
    static bool openWithSystemViewer (const juce::File& document);

    // The 300 x 200 "WARNING" window: dark grey, the message centred in
    // white smoke, closed by escape, resizable, centred on the screen.
    static void setUpWarningWindow (juce::DialogWindow::LaunchOptions& options, const juce::String& message);

    // Launches the warning window and keeps track of it until it is closed.
    juce::DialogWindow* launchWarningWindow (const juce::String& message);

    // The warning windows still open, and closing them.
    juce::Array<juce::DialogWindow*> getOpenWindows() const;
    void closeWindows();

private:
    OwnedWindows windows;

    JUCE_DECLARE_NON_COPYABLE (GuideDocuments)
};
