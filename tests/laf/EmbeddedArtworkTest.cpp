// The embedded artwork against the image table: every image is there, has
// its exact size and frame layout, its frames can be told apart, and the
// themed variants of one picture differ clearly.

#include <gtest/gtest.h>

#include "laf/EmbeddedImages.h"
#include "laf/FilmStrip.h"
#include "laf/ImageTable.h"
#include "LafTestSupport.h"

#include <map>

TEST (EmbeddedArtwork, EveryTableImageIsEmbeddedWithItsSizeAndFrameLayout)
{
    for (auto& entry : ImageTable::entries())
    {
        SCOPED_TRACE ("image " + std::to_string (entry.number) + ": " + entry.what);
        auto image = EmbeddedImages::get (entry.number);

        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (entry.width, image.getWidth());
        EXPECT_EQ (entry.height, image.getHeight());
        EXPECT_EQ (entry.frameHeight, image.getHeight() / entry.frames);

        // Only the three-frame shape switches keep one spare row.
        const int spare = (entry.width == 44 && entry.height == 58) ? 1 : 0;
        EXPECT_EQ (spare, image.getHeight() % entry.frames);
    }
}

TEST (EmbeddedArtwork, NumbersOutsideTheTableGiveNoImage)
{
    EXPECT_EQ (nullptr, ImageTable::find (7));
    EXPECT_FALSE (EmbeddedImages::get (7).isValid());
    EXPECT_FALSE (EmbeddedImages::get (-1).isValid());
    EXPECT_FALSE (EmbeddedImages::get (1000).isValid());
}

TEST (EmbeddedArtwork, RepeatedLoadsShareOneDecodedImage)
{
    auto first = EmbeddedImages::get (60);
    auto second = EmbeddedImages::get (60);
    EXPECT_EQ (first.getPixelData(), second.getPixelData());
}

TEST (EmbeddedArtwork, NeighbouringFramesOfEveryStripDiffer)
{
    for (auto& entry : ImageTable::entries())
    {
        if (entry.frames < 2)
            continue;

        SCOPED_TRACE ("image " + std::to_string (entry.number) + ": " + entry.what);
        auto frames = FilmStrip::cut (EmbeddedImages::get (entry.number), entry.frames);
        ASSERT_EQ (entry.frames, frames.size());

        for (int i = 1; i < frames.size(); ++i)
            EXPECT_GT (laftest::countDifferentPixels (frames[i - 1], frames[i], 8), 0) << "frames " << i - 1 << " and " << i;
    }
}

TEST (EmbeddedArtwork, ThemedVariantsOfAPictureDifferClearly)
{
    // Entries of one picture share their description; compare each themed
    // pair frame by frame over the first frame.
    std::map<std::string, std::vector<const ImageTable::Entry*>> groups;
    for (auto& entry : ImageTable::entries())
        if (entry.theme != ImageTable::anyTheme)
            groups[entry.what].push_back (&entry);

    int pairs = 0;
    for (auto& [what, entries] : groups)
        for (size_t i = 0; i < entries.size(); ++i)
            for (size_t j = i + 1; j < entries.size(); ++j)
            {
                if (entries[i]->theme == entries[j]->theme)
                    continue;

                SCOPED_TRACE (what + ": images " + std::to_string (entries[i]->number) + " and " + std::to_string (entries[j]->number));
                auto a = FilmStrip::cut (EmbeddedImages::get (entries[i]->number), entries[i]->frames)[0];
                auto b = FilmStrip::cut (EmbeddedImages::get (entries[j]->number), entries[j]->frames)[0];

                if (a.getWidth() != b.getWidth())
                    b = b.rescaled (a.getWidth(), a.getHeight());

                // At least 2 % of the pixels visibly different.
                EXPECT_GT (laftest::countDifferentPixels (a, b, 24), a.getWidth() * a.getHeight() / 50);
                ++pairs;
            }

    EXPECT_GT (pairs, 20);
}
