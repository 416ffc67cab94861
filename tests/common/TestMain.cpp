// Test entry point shared by every test program.
//
// Before the framework starts, HOME and the documents-folder override point at
// a fresh temporary folder, so no test can touch a real user's files. The
// folder is removed when the program ends.

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

    // Hosts run with SIGPIPE ignored, so a write to a closed socket (the
    // display connection, a loaded plug-in's message queue while it shuts
    // down) fails as a write instead of ending the process; so do the tests.
    std::signal (SIGPIPE, SIG_IGN);

    std::string pattern = (std::filesystem::temp_directory_path() / "vorex-test-XXXXXX").string();
    if (mkdtemp (pattern.data()) == nullptr)
        return 2;

    const std::filesystem::path root (pattern);
    std::filesystem::create_directories (root / "home");
    std::filesystem::create_directories (root / "documents");
    setenv ("HOME", (root / "home").c_str(), 1);
    setenv ("K27_VOREX_DOCUMENTS_DIR", (root / "documents").c_str(), 1);
    setenv ("VOREX_TEST_ROOT", root.c_str(), 1);

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
    }

    std::error_code ignored;
    std::filesystem::remove_all (root, ignored);
    return result;
}
