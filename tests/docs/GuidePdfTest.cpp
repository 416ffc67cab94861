// The committed guides are PDFs that a reader opens, with their pages, and
// the dark version of the user guide is the dark one.

#include "GuideTestSupport.h"

namespace
{
    using namespace guidetest;
}

TEST (GuidePdfTest, EachGuideOpensWithItsPages)
{
    // The page counts of the last rendering (scripts/render-guides.py prints them).
    struct Case { const char* file; int pages; };
    const Case cases[] = {
        { userGuide, 22 },
        { userGuideDark, 22 },
        { presetGuide, 4 },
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

TEST (GuidePdfTest, TheTwoVersionsOfTheUserGuideHaveTheSameText)
{
    const auto print = textOf (committed (userGuide), true);
    const auto dark = textOf (committed (userGuideDark), true);
    EXPECT_GT (print.length(), 20000);
    EXPECT_EQ (print, dark);
}
