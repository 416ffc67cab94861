#include <gtest/gtest.h>

#include "editor/VersionWindowGui.h"
#include "laf/EmbeddedImages.h"
#include "laf/LafTestSupport.h"
#include "processor/ProcessorFixture.h"

#include <cmath>
#include <regex>

namespace
{
    bool isWhite (const juce::Colour& c)
    {
        return c.getAlpha() > 230 && c.getRed() > 230 && c.getGreen() > 230 && c.getBlue() > 230;
    }

    // The area of an image holding white pixels, empty when there is none.
    juce::Rectangle<int> whiteArea (const juce::Image& image, juce::Rectangle<int> within)
    {
        juce::Rectangle<int> area;
        for (int y = within.getY(); y < within.getBottom(); ++y)
            for (int x = within.getX(); x < within.getRight(); ++x)
                if (isWhite (image.getPixelAt (x, y)))
                    area = area.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1)
                                          : area.getUnion ({ x, y, 1, 1 });
        return area;
    }

    int channelDistance (juce::Colour a, juce::Colour b)
    {
        return juce::jmax (std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                           std::abs (a.getBlue() - b.getBlue()), std::abs (a.getAlpha() - b.getAlpha()));
    }
}

class AboutBoxTest : public ProcessorTest
{
protected:
    AboutBoxTest()
    {
        processor.wrapperTypeName = "VST3";
        processor.osName = "Linux";
        box.setBounds (VersionWindowGui::boundsInEditor (1167, 346));
    }

    PluginProcessor processor;
    VersionWindowGui box { processor };
};

TEST_F (AboutBoxTest, SitsAtSixTenthsByEightTenthsOfTheWindowCentred)
{
    struct Case { int w, h; juce::Rectangle<int> expected; };
    const Case cases[] = {
        { 1167, 346, { 233, 35, 700, 276 } },
        { 2334, 692, { 467, 70, 1400, 553 } },
        { 1500, 445, { 300, 44, 900, 356 } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (VersionWindowGui::boundsInEditor (c.w, c.h), c.expected) << c.w << " x " << c.h;

    // The link is centred on the lower edge and reaches below it.
    EXPECT_EQ (box.link.getBounds(), juce::Rectangle<int> (140, 246, 420, 33));
    EXPECT_GT (box.link.getBottom(), box.getHeight());
}

TEST_F (AboutBoxTest, ItsTextNamesTheVersionBuildDateFormatAndSystem)
{
    EXPECT_EQ (box.version, "2.2.2");
    EXPECT_TRUE (std::regex_match (box.buildDate.toStdString(),
                                   std::regex ("(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) [ 123][0-9] 20[0-9]{2}")))
        << box.buildDate;

    EXPECT_EQ (box.getInfoText(), "K27 Vorex v2.2.2\n\nBuild date: " + box.buildDate + "\n\nVST3 plug-in for Linux");

    // The system name is cut to seven characters; a shorter one is shown whole.
    processor.osName = "Windows 10";
    processor.wrapperTypeName = "Standalone";
    EXPECT_TRUE (box.getInfoText().endsWith ("\nStandalone plug-in for Windows"));

    // The real processor names the system it runs on.
    PluginProcessor fresh;
    EXPECT_TRUE (VersionWindowGui (fresh).getInfoText().endsWith (" plug-in for Linux"));
}

TEST_F (AboutBoxTest, DrawsItsDarkBackgroundTheLogoAndTheTextOnTheRight)
{
    const auto image = laftest::render (box);
    const int w = box.getWidth(), h = box.getHeight();

    // The rounded corner stays clear; the background is black at 0.8.
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);
    const auto background = image.getPixelAt ((int) (0.47 * w), 10);
    EXPECT_NEAR (background.getAlpha(), 204, 2);
    EXPECT_EQ (background.getRed(), 0);

    // The logo fills the square centred at (0.3 w, 0.5 h), side 0.3 w: along
    // its middle row each pixel is the logo's pixel over the background.
    const auto logo = EmbeddedImages::get (45);
    ASSERT_TRUE (logo.isValid());
    const double left = 0.15 * w, side = 0.3 * w;
    for (double across : { 0.01, 0.04, 0.35, 0.5, 0.65, 0.96, 0.99 })
    {
        const auto source = logo.getPixelAt ((int) (across * logo.getWidth()), logo.getHeight() / 2);
        const auto expected = juce::Colours::black.withAlpha ((juce::uint8) 204).overlaidWith (source);
        const auto drawn = image.getPixelAt ((int) (left + across * side), h / 2);
        EXPECT_LE (channelDistance (drawn, expected), 40) << "at " << across << " of the logo";
    }

    // The text starts at the middle and is centred vertically.
    const auto text = whiteArea (image, { w / 2 - 20, 0, w / 2 + 20, h - 40 });
    ASSERT_FALSE (text.isEmpty());
    EXPECT_GE (text.getX(), w / 2);
    EXPECT_LE (text.getX(), w / 2 + 6);
    EXPECT_NEAR (text.getCentreY(), h / 2, 12);
    // Five lines of a 16.56 pixel font, two of them empty.
    EXPECT_GT (text.getHeight(), 60);
    EXPECT_LT (text.getHeight(), 5 * 20);

    // The last line is the format: another format draws other pixels there,
    // and only there.
    processor.wrapperTypeName = "LV2";
    const auto other = laftest::render (box);
    const auto lastLine = juce::Rectangle<int> (w / 2, text.getBottom() - 18, w / 2, 18);
    const auto firstLines = juce::Rectangle<int> (w / 2, text.getY(), w / 2, text.getHeight() - 25);
    EXPECT_GT (laftest::countDifferentPixels (image.getClippedImage (lastLine), other.getClippedImage (lastLine)), 20);
    EXPECT_EQ (laftest::countDifferentPixels (image.getClippedImage (firstLines), other.getClippedImage (firstLines)), 0);
}

TEST_F (AboutBoxTest, AClickClosesItUnlessItLandsOnTheLink)
{
    const auto onLogo = juce::Point<int> ((int) (0.3 * box.getWidth()), box.getHeight() / 2);
    const auto onLink = box.link.getBounds().getCentre().withY (box.getHeight() - 5);
    const auto onLinkBelowTheBox = box.link.getBounds().getCentre().withY (box.getHeight() + 5);
    const auto outsideTheBox = juce::Point<int> (-30, 20);

    EXPECT_FALSE (box.closeUnlessOnLink (onLogo)); // not shown: nothing to close
    EXPECT_EQ (box.shown, 0);

    box.shown = 1;
    EXPECT_FALSE (box.closeUnlessOnLink (onLink));
    EXPECT_EQ (box.shown, 1);

    struct Case { const char* where; juce::Point<int> position; };
    for (const auto& c : { Case { "logo", onLogo }, Case { "link's clipped part", onLinkBelowTheBox },
                           Case { "blurred window", outsideTheBox } })
    {
        box.shown = 1;
        EXPECT_TRUE (box.closeUnlessOnLink (c.position)) << c.where;
        EXPECT_EQ (box.shown, 0) << c.where;
    }
}

namespace
{
    // Black on the left half, white on the right; notes what the about box
    // asked for while it was being pictured.
    struct HalfAndHalf : juce::Component
    {
        explicit HalfAndHalf (const VersionWindowGui& b) : box (b) { setOpaque (true); }

        void paint (juce::Graphics& g) override
        {
            shownWhilePainted = box.shown;
            g.fillAll (juce::Colours::black);
            g.setColour (juce::Colours::white);
            g.fillRect (getLocalBounds().withTrimmedLeft (getWidth() / 2));
        }

        const VersionWindowGui& box;
        int shownWhilePainted = -1;
    };

    // Share of a one-dimensional 7-tap Gaussian (radius 3) that lies at or
    // right of `edge` for a pixel at x.
    double gaussianShareRightOf (int x, int edge)
    {
        double inside = 0.0, total = 0.0;
        for (int d = -3; d <= 3; ++d)
        {
            const double weight = std::exp (-(d * d) / 18.0);
            total += weight;
            if (x + d >= edge)
                inside += weight;
        }
        return inside / total;
    }
}

TEST_F (AboutBoxTest, OpensOverAGaussianBlurOfTheWindowPicturedBeforeItShows)
{
    HalfAndHalf window (box);
    window.setSize (60, 20);

    const auto blurred = box.openOver (window);
    EXPECT_EQ (window.shownWhilePainted, 0);
    EXPECT_EQ (box.shown, 1);
    ASSERT_EQ (blurred.getBounds(), window.getLocalBounds());

    // Across the edge at x = 30 each pixel is the 7 x 7 kernel's share of white.
    for (int x = 24; x < 36; ++x)
        EXPECT_NEAR (blurred.getPixelAt (x, 10).getRed(), 255.0 * gaussianShareRightOf (x, 30), 2.0) << "x = " << x;

    // Away from the edge nothing changes; the picture itself stays sharp.
    EXPECT_EQ (blurred.getPixelAt (10, 10).getRed(), 0);
    EXPECT_EQ (blurred.getPixelAt (50, 10).getRed(), 255);
    EXPECT_EQ (window.createComponentSnapshot (window.getLocalBounds()).getPixelAt (29, 10).getRed(), 0);

    // An empty window gives an empty picture, not a fault.
    window.setSize (0, 0);
    EXPECT_FALSE (box.openOver (window).isValid());
}
