#pragma once

// The committed guides and the tools that read them: poppler's pdfinfo,
// pdftotext and pdftoppm, run as child processes.

#include "common/TestEnvironment.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

namespace guidetest
{
    inline juce::File sourceFolder() { return juce::File (VOREX_SOURCE_DIR); }
    inline juce::File guidesFolder() { return sourceFolder().getChildFile ("docs/guides"); }

    inline const char* userGuide = "K27 Vorex User Guide-EN.pdf";
    inline const char* userGuideDark = "K27 Vorex User Guide-EN_D.pdf";
    inline const char* presetGuide = "K27 Vorex Preset Guide-EN.pdf";

    inline juce::File committed (const char* name) { return guidesFolder().getChildFile (name); }

    struct Run
    {
        bool started = false;
        int exitCode = -1;
        juce::String output; // standard output, and with `withErrors` standard error too
    };

    // Runs a program to its end (at most `timeoutMs`) and keeps what it printed.
    inline Run run (const juce::StringArray& arguments, bool withErrors = false, int timeoutMs = 60000)
    {
        Run result;
        juce::ChildProcess process;
        result.started = process.start (arguments, juce::ChildProcess::wantStdOut | (withErrors ? juce::ChildProcess::wantStdErr : 0));
        if (! result.started)
            return result;

        result.output = process.readAllProcessOutput();
        if (process.waitForProcessToFinish (timeoutMs))
            result.exitCode = (int) process.getExitCode();
        else
            process.kill();
        return result;
    }

    // The page count pdfinfo reads from the file, or -1 when it cannot read it.
    inline int pageCount (const juce::File& pdf)
    {
        const auto info = run ({ "pdfinfo", pdf.getFullPathName() });
        if (! info.started || info.exitCode != 0)
            return -1;

        for (const auto& line : juce::StringArray::fromLines (info.output))
            if (line.startsWith ("Pages:"))
                return line.fromFirstOccurrenceOf (":", false, false).trim().getIntValue();
        return -1;
    }

    // The text of the whole document; `layout` keeps table rows on their lines.
    inline juce::String textOf (const juce::File& pdf, bool layout)
    {
        const auto out = vorex::test::makeTempFolder ("text").getChildFile ("guide.txt");
        juce::StringArray arguments { "pdftotext", "-enc", "UTF-8" };
        if (layout)
            arguments.add ("-layout");
        arguments.addArray ({ pdf.getFullPathName(), out.getFullPathName() });

        const auto result = run (arguments);
        EXPECT_TRUE (result.started && result.exitCode == 0) << "pdftotext could not read " << pdf.getFileName();
        return out.loadFileAsString();
    }

    // One page rendered small, as poppler draws it.
    inline juce::Image pageImage (const juce::File& pdf, int page)
    {
        const auto folder = vorex::test::makeTempFolder ("page");
        const auto stem = folder.getChildFile ("page");
        const auto result = run ({ "pdftoppm", "-f", juce::String (page), "-l", juce::String (page), "-r", "24",
                                   "-png", "-singlefile", pdf.getFullPathName(), stem.getFullPathName() });
        EXPECT_TRUE (result.started && result.exitCode == 0) << "pdftoppm could not render " << pdf.getFileName();
        return juce::ImageFileFormat::loadFrom (folder.getChildFile ("page.png"));
    }

    // Mean luminance of an image, 0 (black) to 1 (white).
    inline double meanLuminance (const juce::Image& image)
    {
        double sum = 0.0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto c = image.getPixelAt (x, y);
                sum += 0.2126 * c.getFloatRed() + 0.7152 * c.getFloatGreen() + 0.0722 * c.getFloatBlue();
            }
        return sum / juce::jmax (1, image.getWidth() * image.getHeight());
    }
}
