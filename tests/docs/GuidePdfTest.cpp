// The committed guides are PDFs that a reader opens, with their pages, and
// the dark version of the user guide is the dark one.

#include "GuideTestSupport.h"

#include <cmath>

namespace
{
    using namespace guidetest;

    // Relative luminance and contrast ratio of two colours, as the usual
    // readability threshold for text defines them.
    double luminance (juce::Colour c)
    {
        const auto linear = [] (float v) { return v <= 0.03928f ? v / 12.92 : std::pow ((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * linear (c.getFloatRed()) + 0.7152 * linear (c.getFloatGreen()) + 0.0722 * linear (c.getFloatBlue());
    }

    double contrast (juce::Colour a, juce::Colour b)
    {
        const auto la = luminance (a), lb = luminance (b);
        return (juce::jmax (la, lb) + 0.05) / (juce::jmin (la, lb) + 0.05);
    }

    // Every colour text is drawn in, as poppler reads the document's fonts
    // (pdftohtml lists one font entry per size, face and colour).
    juce::Array<juce::Colour> textColours (const juce::File& pdf)
    {
        const auto xml = run ({ "pdftohtml", "-xml", "-i", "-stdout", "-q", pdf.getFullPathName() });
        EXPECT_TRUE (xml.started && xml.exitCode == 0) << "pdftohtml could not read " << pdf.getFileName();

        juce::Array<juce::Colour> colours;
        for (int at = xml.output.indexOf ("<fontspec"); at >= 0; at = xml.output.indexOf (at + 1, "<fontspec"))
        {
            const auto colour = xml.output.substring (at).fromFirstOccurrenceOf ("color=\"#", false, false).substring (0, 6);
            colours.addIfNotAlreadyThere (juce::Colour::fromString ("ff" + colour));
        }
        return colours;
    }
}

TEST (GuidePdfTest, EachGuideOpensWithItsPages)
{
    // The page counts of the last rendering (scripts/render-guides.py prints them).
    struct Case { const char* file; int pages; };
    const Case cases[] = {
        { userGuide, 33 },
        { userGuideDark, 33 },
        { presetGuide, 5 },
    };

    for (const auto& c : cases)
    {
        const auto pdf = committed (c.file);
        ASSERT_TRUE (pdf.existsAsFile()) << c.file;
        EXPECT_EQ (pageCount (pdf), c.pages) << c.file;

        const auto info = run ({ "pdfinfo", pdf.getFullPathName() });
        EXPECT_TRUE (info.output.contains ("A4")) << c.file << ": " << info.output;
    }
}

TEST (GuidePdfTest, TheDarkVersionIsDarkAndThePrintVersionsAreLight)
{
    // The cover with its screenshot, and a page of text and tables.
    struct Case { const char* file; int page; bool dark; };
    const Case cases[] = {
        { userGuide, 1, false },
        { userGuide, 2, false },
        { userGuideDark, 1, true },
        { userGuideDark, 2, true },
        { presetGuide, 1, false },
    };

    for (const auto& c : cases)
    {
        const auto image = pageImage (committed (c.file), c.page);
        ASSERT_TRUE (image.isValid()) << c.file << " page " << c.page;
        const auto luminance = meanLuminance (image);

        if (c.dark)
            EXPECT_LT (luminance, 0.25) << c.file << " page " << c.page;
        else
            EXPECT_GT (luminance, 0.75) << c.file << " page " << c.page;
    }
}

TEST (GuidePdfTest, TextOnPaperIsDarkEnoughToRead)
{
    // Printed on white paper, every text colour of the print versions (body,
    // captions, page headers and numbers, the diagrams' notes and labels)
    // must stand out from the paper by at least 4.5 : 1.
    for (auto* file : { userGuide, presetGuide })
    {
        const auto colours = textColours (committed (file));
        ASSERT_FALSE (colours.isEmpty()) << file;

        for (auto colour : colours)
            EXPECT_GE (contrast (colour, juce::Colours::white), 4.5) << file << ": text in #" << colour.toDisplayString (false);
    }
}

TEST (GuidePdfTest, TheTwoVersionsOfTheUserGuideHaveTheSameText)
{
    const auto print = textOf (committed (userGuide), true);
    const auto dark = textOf (committed (userGuideDark), true);
    EXPECT_GT (print.length(), 20000);
    EXPECT_EQ (print, dark);
}
