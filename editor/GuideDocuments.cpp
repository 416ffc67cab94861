/*
 * Maps a fixed table of guide kinds and file-name endings to files in the user-guide and
 * preset-guide folders. A guide is opened through replaceable callbacks: openDocument when the
 * file exists, showWarning otherwise. By default these are the system viewer and a tracked dialog.
 * On Linux and BSD the viewer is xdg-open found on PATH, started by a double fork and execve;
 * elsewhere the file URL goes to the framework's URL launch. The destructor closes any warning
 * windows still open.
 */
#include "GuideDocuments.h"

#include "processor/Globals.h"

#if JUCE_LINUX || JUCE_BSD
 #include <cerrno>
 #include <string>
 #include <sys/wait.h>
 #include <unistd.h>
 #include <vector>
extern char** environ;
#endif

namespace
{
    // One table row: which folder and name prefix to use, and the ending of the file name.
    struct Guide
    {
        bool presetGuide;
        const char* suffix;
    };

    // Menu item n opens document n - 3.
    constexpr std::array<Guide, GuideDocuments::numDocuments> guides { {
        { false, "ZH_D.pdf" }, { false, "EN_D.pdf" }, { false, "DE_D.pdf" }, { false, "ES_D.pdf" },
        { false, "IT_D.pdf" }, { false, "JA_D.pdf" }, { false, "FR_D.pdf" },
        { false, "ZH.pdf" },   { false, "EN.pdf" },   { false, "DE.pdf" },   { false, "ES.pdf" },
        { false, "IT.pdf" },   { false, "JA.pdf" },   { false, "FR.pdf" },
        { true, "EN.pdf" },    { true, "DE.pdf" },    { true, "ES.pdf" },    { true, "IT.pdf" },
        { true, "JA.pdf" },    { true, "FR.pdf" },
    } };

   #if JUCE_LINUX || JUCE_BSD
    juce::File findProgramOnPath (const juce::String& name)
    {
        // An unset PATH falls back to a default list of system folders.
        const auto path = juce::SystemStats::getEnvironmentVariable ("PATH", "/usr/local/bin:/usr/bin:/bin");

        for (const auto& folder : juce::StringArray::fromTokens (path, ":", {}))
        {
            if (! juce::File::isAbsolutePath (folder))
                continue; // a relative entry would depend on the host's working folder

            const auto candidate = juce::File (folder).getChildFile (name);
            // Only an existing file that this process may execute counts, and the first such
            // folder on PATH wins.
            if (candidate.existsAsFile() && access (candidate.getFullPathName().toRawUTF8(), X_OK) == 0)
                return candidate;
        }

        // An empty File tells the caller that nothing was found.
        return {};
    }

    // Starts the program with exactly these arguments, without a shell, in a
    // process of its own that the host never has to reap. Only async-signal-
    // safe calls run between fork and exec.
    bool launchDetached (const juce::StringArray& arguments)
    {
        // The strings and the argv array are built before fork, so the child allocates nothing.
        // storage must outlive argv, whose pointers point into it.
        std::vector<std::string> storage;
        for (const auto& a : arguments)
            storage.emplace_back (a.toStdString());

        std::vector<char*> argv;
        for (auto& s : storage)
            argv.push_back (s.data());
        argv.push_back (nullptr);

        // Also read before fork. A failing sysconf (-1) is raised to 3, so the loop closes
        // nothing; huge limits are capped at 65536.
        const long maxDescriptor = juce::jlimit (3L, 65536L, sysconf (_SC_OPEN_MAX));

        const pid_t child = fork();
        if (child < 0)
            return false;

        if (child == 0)
        {
            // The intermediate child starts a new session, forks the viewer and exits at once. The
            // viewer is then no longer a child of the host, so the host never waits for it.
            setsid();

            if (fork() == 0)
            {
                // The viewer gets none of the host's files, devices or sockets.
                for (long fd = 3; fd < maxDescriptor; ++fd)
                    close ((int) fd);

                // execve does not search PATH, so argv[0] must be the full path found earlier;
                // exit code 127 marks a failed exec.
                execve (argv[0], argv.data(), environ);
                _exit (127);
            }

            _exit (0);
        }

        int status = 0;
        // Waits only for the intermediate child, retrying when a signal interrupts the wait.
        while (waitpid (child, &status, 0) < 0)
            if (errno != EINTR)
                return false;

        // Success means the intermediate child exited with 0.
        return WIFEXITED (status) && WEXITSTATUS (status) == 0;
    }
   #endif
}

GuideDocuments::GuideDocuments()
{
    openDocument = [] (const juce::File& document) { return openWithSystemViewer (document); };
    // This callback captures this, so it must not run after the object is destroyed.
    showWarning = [this] (const juce::String& message) { launchWarningWindow (message); };

    defineFileLocations();
}

GuideDocuments::~GuideDocuments()
{
    closeWindows();
}

void GuideDocuments::defineFileLocations()
{
    for (size_t i = 0; i < guides.size(); ++i)
    {
        const auto& guide = guides[i];
        // Each name is the fixed prefix for its kind followed by the row's suffix, and files[i]
        // matches row i of the table.
        files[i] = guide.presetGuide
                       ? Globals::getPresetGuideFolder().getChildFile (juce::String ("K27 Vorex Preset Guide-") + guide.suffix)
                       : Globals::getUserGuideFolder().getChildFile (juce::String ("K27 Vorex User Guide-") + guide.suffix);
    }
}

void GuideDocuments::displayDocument (const juce::File& file, const juce::String& message)
{
    // existsAsFile is false for a folder, so a folder gets the warning as well.
    if (file.existsAsFile())
    {
        // An emptied callback makes the call do nothing.
        if (openDocument != nullptr)
            openDocument (file);
        return;
    }

    if (showWarning != nullptr)
        showWarning (message);
}

bool GuideDocuments::openWithSystemViewer (const juce::File& document)
{
    // A file URL is opened by the viewer for its type; a plain path that
    // happens to be executable would be run.
    const auto url = juce::URL (document).toString (false);

   #if JUCE_LINUX || JUCE_BSD
    const auto opener = findProgramOnPath ("xdg-open");
    // If xdg-open is not on PATH, nothing is started.
    if (opener == juce::File())
        return false;

    return launchDetached ({ opener.getFullPathName(), url });
   #else
    return juce::URL (url).launchInDefaultBrowser();
   #endif
}

void GuideDocuments::setUpWarningWindow (juce::DialogWindow::LaunchOptions& options, const juce::String& message)
{
    auto label = std::make_unique<juce::Label>();
    label->setText (message, juce::dontSendNotification);
    label->setJustificationType (juce::Justification::centred);
    label->setColour (juce::Label::textColourId, juce::Colours::whitesmoke);
    label->setSize (300, 200);

    options.dialogTitle = "WARNING";
    options.dialogBackgroundColour = juce::Colours::darkgrey;
    // The options take ownership of the label; release hands the pointer over so the unique_ptr
    // does not delete it here.
    options.content.setOwned (label.release());
    options.componentToCentreAround = nullptr; // centred on the screen
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = true;
    options.resizable = true;
}

juce::DialogWindow* GuideDocuments::launchWarningWindow (const juce::String& message)
{
    juce::DialogWindow::LaunchOptions options;
    setUpWarningWindow (options, message);
    auto* window = options.launchAsync();
    // The window is recorded so that getOpenWindows and closeWindows can reach it later.
    windows.add (window);
    return window;
}

juce::Array<juce::DialogWindow*> GuideDocuments::getOpenWindows() const
{
    return windows.getOpen<juce::DialogWindow>();
}

void GuideDocuments::closeWindows()
{
    windows.closeAll();
}
