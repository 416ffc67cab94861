#pragma once

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>

// The pictures the screenshot tests render are compared with their committed
// copies in docs/screenshots, so a control drawn in the wrong theme, moved or
// missing fails the test. Running the tests with VOREX_GALLERY_DIR set to a
// folder is the deliberate switch that writes the pictures there instead
// (VOREX_GALLERY_DIR=docs/screenshots rewrites the committed ones).
namespace screenshots
{
    // Rendering is deterministic on one machine; the tolerance absorbs
    // rounding of antialiased edges between builds. A pixel differs when one
    // channel is off by more than channelTolerance; a picture matches while
    // no more than one pixel in allowedFraction differs.
    constexpr int channelTolerance = 16;
    constexpr int allowedFraction = 20000;

    inline juce::File rewriteFolder()
    {
        const auto named = juce::SystemStats::getEnvironmentVariable ("VOREX_GALLERY_DIR", {});
        return named.isNotEmpty() ? juce::File::getCurrentWorkingDirectory().getChildFile (named) : juce::File();
    }

    inline bool rewriting() { return rewriteFolder() != juce::File(); }

    inline juce::File committedFolder()
    {
        return juce::File (VOREX_SOURCE_DIR).getChildFile ("docs/screenshots");
    }

    inline bool writePng (const juce::Image& image, const juce::File& file)
    {
        file.deleteFile();
        juce::FileOutputStream out (file);
        return out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
    }

    struct Difference
    {
        int pixels = 0;             // beyond the channel tolerance
        int worst = 0;              // largest channel difference
        juce::Rectangle<int> area;  // around every differing pixel
        juce::Image picture;        // differing pixels in red over a faded copy
    };

    inline Difference differenceBetween (const juce::Image& shown, const juce::Image& expected)
    {
        Difference d;
        d.picture = juce::Image (juce::Image::ARGB, shown.getWidth(), shown.getHeight(), true, juce::SoftwareImageType());
        const juce::Image::BitmapData a (shown, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData b (expected, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData out (d.picture, juce::Image::BitmapData::writeOnly);

        for (int y = 0; y < shown.getHeight(); ++y)
            for (int x = 0; x < shown.getWidth(); ++x)
            {
                const auto p = a.getPixelColour (x, y), q = b.getPixelColour (x, y);
                const int most = juce::jmax (std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                             std::abs (p.getBlue() - q.getBlue()), std::abs (p.getAlpha() - q.getAlpha()));
                d.worst = juce::jmax (d.worst, most);

                if (most > channelTolerance)
                {
                    ++d.pixels;
                    d.area = d.area.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : d.area.getUnion ({ x, y, 1, 1 });
                    out.setPixelColour (x, y, juce::Colours::red);
                }
                else
                {
                    out.setPixelColour (x, y, q.withMultipliedAlpha (0.3f));
                }
            }

        return d;
    }

    // Compares a rendered picture with the committed file of that name, or
    // writes it when rewriting. A mismatch leaves the rendered picture and a
    // picture of the difference in the system's temporary folder.
    inline ::testing::AssertionResult matchesCommitted (const juce::Image& shown, const juce::String& fileName)
    {
        if (rewriting())
        {
            const auto folder = rewriteFolder();
            if (folder.createDirectory() && writePng (shown, folder.getChildFile (fileName)))
                return ::testing::AssertionSuccess() << "rewritten";
            return ::testing::AssertionFailure() << "cannot write " << folder.getChildFile (fileName).getFullPathName();
        }

        const auto committed = committedFolder().getChildFile (fileName);
        const auto expected = juce::ImageFileFormat::loadFrom (committed);
        if (! expected.isValid())
            return ::testing::AssertionFailure() << "no committed picture " << committed.getFullPathName();

        if (expected.getBounds() != shown.getBounds())
            return ::testing::AssertionFailure() << fileName << ": rendered " << shown.getBounds().toString()
                                                 << ", committed " << expected.getBounds().toString();

        const auto d = differenceBetween (shown, expected.convertedToFormat (juce::Image::ARGB));
        const int allowed = shown.getWidth() * shown.getHeight() / allowedFraction;
        if (d.pixels <= allowed)
            return ::testing::AssertionSuccess();

        const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("vorex-screenshot-differences");
        folder.createDirectory();
        const auto rendered = folder.getChildFile (fileName);
        const auto marked = folder.getChildFile (fileName.upToLastOccurrenceOf (".", false, false) + "-difference.png");
        writePng (shown, rendered);
        writePng (d.picture, marked);

        return ::testing::AssertionFailure() << fileName << ": " << d.pixels << " pixels differ from the committed picture (at most "
                                             << allowed << " may), by up to " << d.worst << ", within " << d.area.toString()
                                             << "; rendered: " << rendered.getFullPathName()
                                             << ", difference: " << marked.getFullPathName();
    }
}
