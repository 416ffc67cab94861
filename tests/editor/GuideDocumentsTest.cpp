/*
 * Tests of GuideDocuments, which holds the user and preset guide files under the product's folder
 * and either opens a guide or shows a warning window. The fixture points the documents folder at a
 * temporary root and replaces openDocument and showWarning with recorders, so menu actions are
 * judged by what they opened or warned. Tests that build their own GuideDocuments instead reach
 * the system viewer through PATH and open real warning windows, whose deletion needs the queued
 * message-thread callbacks to run.
 */
#include <gtest/gtest.h>

#include "EditorTestSupport.h"
#include "common/TestEnvironment.h"
#include "editor/GuideDocuments.h"
#include "editor/SettingsMenuActions.h"
#include "laf/LafTestSupport.h"

#include <cstdlib>

namespace
{
    using editortest::runQueuedCallbacks;

    // Sets an environment variable for the lifetime of this object.
    struct ScopedEnvironment
    {
        // The previous value is read with an empty default before being overwritten, and the
        // destructor writes it back, so a change lasts only for the object's scope.
        ScopedEnvironment (const char* n, const juce::String& value)
            : name (n), previous (juce::SystemStats::getEnvironmentVariable (n, {}))
        {
            setenv (name, value.toRawUTF8(), 1);
        }

        ~ScopedEnvironment() { setenv (name, previous.toRawUTF8(), 1); }

        const char* name;
        juce::String previous;
    };

    // Writes a /bin/sh script with Unix line endings and makes it executable, creating its folder
    // first. Failures are recorded by EXPECT, but the file is returned anyway.
    juce::File writeScript (const juce::File& file, const juce::String& body)
    {
        file.getParentDirectory().createDirectory();
        EXPECT_TRUE (file.replaceWithText ("#!/bin/sh\n" + body + "\n", false, false, "\n"));
        EXPECT_TRUE (file.setExecutePermission (true));
        return file;
    }

    // Waits for a process started elsewhere to leave its file behind.
    bool waitForFile (const juce::File& file, int timeoutMs)
    {
        // Polls every 10 ms against the millisecond counter and returns false once the deadline
        // passes with the file still absent.
        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
        while (! file.existsAsFile())
        {
            if (juce::Time::getMillisecondCounter() > deadline)
                return false;
            juce::Thread::sleep (10);
        }
        return true;
    }
}

class GuideDocumentsTest : public ::testing::Test
{
protected:
    // The hooks record instead of acting: an opened file is noted by its path relative to the
    // product folder and reported as opened, and a warning is noted by its text.
    GuideDocumentsTest()
    {
        documents.openDocument = [this] (const juce::File& file)
        {
            opened.add (file.getRelativePathFrom (productFolder()));
            return true;
        };
        documents.showWarning = [this] (const juce::String& message) { warnings.add (message); };
    }

    juce::File productFolder() const { return root.getChildFile ("Corvane Works/K27 Vorex"); }

    // Members are built in declaration order, so documents is constructed once scopedRoot is in
    // place, and its file paths fall under root.
    juce::File root { vorex::test::makeTempFolder ("documents") };
    vorex::test::ScopedDocumentsFolder scopedRoot { root };
    GuideDocuments documents;
    juce::StringArray opened, warnings;
};

TEST_F (GuideDocumentsTest, TheGuidesLieInTheProductsGuideFolders)
{
    const char* expected[GuideDocuments::numDocuments] = {
        "User Guides/K27 Vorex User Guide-ZH_D.pdf",     "User Guides/K27 Vorex User Guide-EN_D.pdf",
        "User Guides/K27 Vorex User Guide-DE_D.pdf",     "User Guides/K27 Vorex User Guide-ES_D.pdf",
        "User Guides/K27 Vorex User Guide-IT_D.pdf",     "User Guides/K27 Vorex User Guide-JA_D.pdf",
        "User Guides/K27 Vorex User Guide-FR_D.pdf",     "User Guides/K27 Vorex User Guide-ZH.pdf",
        "User Guides/K27 Vorex User Guide-EN.pdf",       "User Guides/K27 Vorex User Guide-DE.pdf",
        "User Guides/K27 Vorex User Guide-ES.pdf",       "User Guides/K27 Vorex User Guide-IT.pdf",
        "User Guides/K27 Vorex User Guide-JA.pdf",       "User Guides/K27 Vorex User Guide-FR.pdf",
        "Preset Guides/K27 Vorex Preset Guide-EN.pdf",   "Preset Guides/K27 Vorex Preset Guide-DE.pdf",
        "Preset Guides/K27 Vorex Preset Guide-ES.pdf",   "Preset Guides/K27 Vorex Preset Guide-IT.pdf",
        "Preset Guides/K27 Vorex Preset Guide-JA.pdf",   "Preset Guides/K27 Vorex Preset Guide-FR.pdf",
    };

    // files is indexed by guide number: the seven user guides with _D, then the seven without,
    // then six preset guides.
    for (int i = 0; i < GuideDocuments::numDocuments; ++i)
        EXPECT_EQ (documents.files[(size_t) i], productFolder().getChildFile (expected[i])) << i;
}

TEST_F (GuideDocumentsTest, EachMenuItemOpensItsGuideOrWarnsWhenItIsMissing)
{
    // Some guides are there; the Italian preset guide's name is taken by a folder.
    for (int index : { 0, 7, 8, 10, 13, 14, 18 })
    {
        // Guides 0, 7, 8, 10, 13, 14 and 18 become small files. Guide 17 is made a folder, so its
        // path exists but is not a file.
        ASSERT_TRUE (documents.files[(size_t) index].getParentDirectory().createDirectory());
        ASSERT_TRUE (documents.files[(size_t) index].replaceWithText ("%PDF-1.4"));
    }
    ASSERT_TRUE (documents.files[17].createDirectory());

    SettingsMenuActions actions;
    // The menu action passes a guide index and the warning text, and displayDocument decides
    // whether to open the guide or warn.
    actions.openDocument = [this] (int index, const juce::String& message)
    {
        documents.displayDocument (documents.files[(size_t) index], message);
    };

    struct Case { int id; const char* opens; const char* warns; };
    // In these rows id n opens files[n - 3]; for example, id 17 opens guide 14, the English preset
    // guide. The warning text comes with the id, so ids 19 and 20 both lack their guide yet warn
    // differently. The folder at guide 17 counts as missing.
    const Case cases[] = {
        { 3, "User Guides/K27 Vorex User Guide-ZH_D.pdf", nullptr },
        { 4, nullptr, "File does not exist!" },
        { 9, nullptr, "File does not exist!" },
        { 10, "User Guides/K27 Vorex User Guide-ZH.pdf", nullptr },
        { 11, "User Guides/K27 Vorex User Guide-EN.pdf", nullptr },
        { 12, nullptr, "File does not exist!" },
        { 13, "User Guides/K27 Vorex User Guide-ES.pdf", nullptr },
        { 14, nullptr, "File does not exist!" },
        { 16, "User Guides/K27 Vorex User Guide-FR.pdf", nullptr },
        { 17, "Preset Guides/K27 Vorex Preset Guide-EN.pdf", nullptr },
        { 19, nullptr, "File does not exist!" },
        { 20, nullptr, "Coming Soon!" },
        { 21, "Preset Guides/K27 Vorex Preset Guide-JA.pdf", nullptr },
        { 22, nullptr, "Coming Soon!" },
    };

    for (const auto& c : cases)
    {
        opened.clear();
        warnings.clear();
        actions.perform (c.id);
        EXPECT_EQ (opened, c.opens != nullptr ? juce::StringArray (c.opens) : juce::StringArray()) << "id " << c.id;
        EXPECT_EQ (warnings, c.warns != nullptr ? juce::StringArray (c.warns) : juce::StringArray()) << "id " << c.id;
    }
}

TEST_F (GuideDocumentsTest, TheSystemViewerGetsAFileUrlAndAnExecutableGuideNeverRuns)
{
    const auto scratch = vorex::test::makeTempFolder ("viewer");
    const auto record = scratch.getChildFile ("opened.txt");
    const auto ran = scratch.getChildFile ("guide-ran");

    // A stand-in viewer that notes its arguments, and a guide that is really
    // a program.
    writeScript (scratch.getChildFile ("bin/xdg-open"),
                 "printf '%s\\n' \"$@\" > '" + record.getFullPathName() + ".part' && mv '"
                     + record.getFullPathName() + ".part' '" + record.getFullPathName() + "'");
    // The guide at files[8] is itself an executable script that would create the guide-ran file if
    // it were run.
    const auto guide = writeScript (documents.files[8], "touch '" + ran.getFullPathName() + "'");

    {
        // Putting the script's bin folder first on PATH makes it the xdg-open the real
        // GuideDocuments finds; PATH is restored when the block ends.
        ScopedEnvironment path ("PATH", scratch.getChildFile ("bin").getFullPathName() + ":/usr/bin:/bin");
        GuideDocuments real;
        real.displayDocument (real.files[8], "File does not exist!");
    }

    // The script writes to a .part file and renames it, so once the record exists it holds every
    // argument. Exactly one is expected: the guide's file URL, with spaces written as %20.
    ASSERT_TRUE (waitForFile (record, 10000));
    const auto arguments = juce::StringArray::fromLines (record.loadFileAsString().trimEnd());
    ASSERT_EQ (arguments.size(), 1);
    EXPECT_EQ (arguments[0], juce::URL (guide).toString (false));
    EXPECT_TRUE (arguments[0].startsWith ("file:///"));
    EXPECT_TRUE (arguments[0].contains ("K27%20Vorex%20User%20Guide-EN.pdf"));

    juce::Thread::sleep (200); // time enough for a wrongly started guide to leave its mark
    EXPECT_FALSE (ran.exists());

    // Without a viewer on the path nothing is started at all.
    ScopedEnvironment path ("PATH", scratch.getChildFile ("empty").getFullPathName());
    // With PATH holding only an empty folder, no viewer can be found, so openWithSystemViewer
    // reports false.
    EXPECT_FALSE (GuideDocuments::openWithSystemViewer (guide));
    EXPECT_FALSE (ran.exists());
}

TEST_F (GuideDocumentsTest, TheWarningWindowShowsTheMessageCentredOnDarkGrey)
{
    juce::DialogWindow::LaunchOptions options;
    GuideDocuments::setUpWarningWindow (options, "File does not exist!");
    EXPECT_EQ (options.dialogTitle, "WARNING");
    EXPECT_EQ (options.dialogBackgroundColour, juce::Colours::darkgrey);
    EXPECT_EQ (options.componentToCentreAround, nullptr); // centred on the screen
    EXPECT_TRUE (options.escapeKeyTriggersCloseButton);
    EXPECT_TRUE (options.useNativeTitleBar);
    EXPECT_TRUE (options.resizable);
    ASSERT_TRUE (options.content.willDeleteObject());
    auto* content = dynamic_cast<juce::Label*> (options.content.get());
    ASSERT_NE (content, nullptr);
    EXPECT_EQ (content->getWidth(), 300);
    EXPECT_EQ (content->getHeight(), 200);

    GuideDocuments real;
    real.openDocument = [] (const juce::File&) { return true; };
    // files[19] is not created in this test, so the call shows the warning in a real window on the
    // desktop.
    real.displayDocument (real.files[19], "Coming Soon!");

    const auto windows = real.getOpenWindows();
    ASSERT_EQ (windows.size(), 1);
    auto* window = windows[0];
    EXPECT_EQ (window->getName(), "WARNING");
    EXPECT_EQ (window->getBackgroundColour(), juce::Colours::darkgrey);
    EXPECT_TRUE (window->isOnDesktop());
    EXPECT_TRUE (window->isResizable());

    auto* label = dynamic_cast<juce::Label*> (window->getContentComponent());
    ASSERT_NE (label, nullptr);
    EXPECT_EQ (label->getText(), "Coming Soon!");
    EXPECT_EQ (label->getJustificationType(), juce::Justification::centred);
    EXPECT_EQ (label->findColour (juce::Label::textColourId), juce::Colours::whitesmoke);

    // Centred on the screen.
    const auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    EXPECT_LE (window->getScreenBounds().getCentre().getDistanceFrom (screen.getCentre()), 40);

    // The message is drawn in white smoke, in the middle of the window.
    const auto area = label->getLocalBounds();
    juce::Image image (juce::Image::ARGB, area.getWidth(), area.getHeight(), true);
    {
        juce::Graphics g (image);
        g.fillAll (window->getBackgroundColour());
        label->paintEntireComponent (g, false);
    }
    juce::Rectangle<int> text;
    // Every pixel brighter than 0.9 joins the box. The whitesmoke text passes and the dark grey
    // background does not, so the box bounds the drawn message.
    for (int y = 0; y < area.getHeight(); ++y)
        for (int x = 0; x < area.getWidth(); ++x)
            if (image.getPixelAt (x, y).getBrightness() > 0.9f)
                text = text.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : text.getUnion ({ x, y, 1, 1 });
    ASSERT_FALSE (text.isEmpty());
    EXPECT_NEAR (text.getCentreX(), area.getCentreX(), 3);
    EXPECT_NEAR (text.getCentreY(), area.getCentreY(), 3);
    EXPECT_GT (text.getWidth(), 40);

    // Escape closes it; the window then deletes itself and is no longer tracked.
    EXPECT_TRUE (static_cast<juce::Component*> (window)->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    runQueuedCallbacks();
    EXPECT_TRUE (real.getOpenWindows().isEmpty());
}

TEST_F (GuideDocumentsTest, WindowsStillOpenAreClosedWithTheirOwner)
{
    // SafePointers turn null when their window is deleted, so they show which windows the owner
    // destroyed when its scope ended.
    juce::Component::SafePointer<juce::DialogWindow> first, second, closedByUser;
    const int topLevelBefore = juce::Desktop::getInstance().getNumComponents();

    {
        GuideDocuments real;
        closedByUser = real.launchWarningWindow ("File does not exist!");
        first = real.launchWarningWindow ("File does not exist!");
        second = real.launchWarningWindow ("Coming Soon!");
        ASSERT_EQ (real.getOpenWindows().size(), 3);

        // Deleting one window directly must drop it from the owner's list, leaving two for the
        // owner to close.
        delete closedByUser.getComponent(); // as if closed by the user
        EXPECT_EQ (real.getOpenWindows().size(), 2);
    }

    EXPECT_EQ (first.getComponent(), nullptr);
    EXPECT_EQ (second.getComponent(), nullptr);
    // Once the queued callbacks have run, the desktop must hold as many top-level components as
    // before the owner existed.
    runQueuedCallbacks();
    EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), topLevelBefore);
}
