/*
 * Tests the combo-box look-and-feel. The popup options grow their column count with the number of
 * items, up to 9. The box and popup draw in the current scheme colours. Drawing a popup item, but
 * not the popup background, raises changedByUser. Two helpers support the tests: one renders a
 * single item into an image for pixel checks, and one switches the look-and-feel to the dark
 * scheme.
 */
#include <gtest/gtest.h>

#include "laf/PComboBoxLAF.h"

namespace
{
    // Draws one item with active set and no ticked state, submenu, shortcut, icon or custom colour
    // into a transparent 120x22 image, so a test can sample its pixels.
    juce::Image drawItem (PComboBoxLAF& laf, bool highlighted, bool separator = false, const juce::String& text = {})
    {
        juce::Image image (juce::Image::ARGB, 120, 22, true);
        juce::Graphics g (image);
        laf.drawPopupMenuItem (g, { 0, 0, 120, 22 }, separator, true, highlighted, false, false, text, {}, nullptr, nullptr);
        return image;
    }

    void useDarkScheme (PComboBoxLAF& laf)
    {
        // Dark scheme: the background takes the second scheme colour and highlighted text the
        // first. In the tests below this gives a 0xff797979 background and 0xffc9c9c9 text.
        laf.backgroundColour = laf.backgroundColours[1];
        laf.highlightedTextColour = laf.backgroundColours[0];
    }
}

TEST (PComboBoxLAF, PopupColumnsGrowWithThePresetsUpToTheMaximum)
{
    struct Case
    {
        int items, minColumns;
    };
    // Expected minimum columns: 5 and 19 items give 1, 45 give 3, and 179 and 200 both give the
    // maximum of 9.
    for (const auto& c : { Case { 5, 1 }, Case { 19, 1 }, Case { 45, 3 }, Case { 179, 9 }, Case { 200, 9 } })
    {
        PComboBoxLAF laf;
        juce::ComboBox box;
        juce::Label label;
        box.setSize (225, 19);
        label.setSize (200, 17);
        for (int i = 1; i <= c.items; ++i)
            box.addItem ("p" + juce::String (i), i);
        // Selected id 2 must come back as the item that must be visible, while the initially
        // selected id stays 0.
        box.setSelectedId (2, juce::dontSendNotification);

        const auto options = laf.getOptionsForComboBoxPopupMenu (box, label);
        EXPECT_EQ (options.getMinimumNumColumns(), c.minColumns) << c.items << " items";
        EXPECT_EQ (options.getMaximumNumColumns(), 9) << c.items << " items";
        EXPECT_LE (options.getMinimumNumColumns(), options.getMaximumNumColumns());
        // The popup is at least as wide as the box (225) and its rows are as tall as the label
        // (17).
        EXPECT_EQ (options.getMinimumWidth(), 225);
        EXPECT_EQ (options.getStandardItemHeight(), 17);
        EXPECT_EQ (options.getTargetComponent(), &box);
        EXPECT_EQ (options.getItemThatMustBeVisible(), 2);
        EXPECT_EQ (options.getInitiallySelectedItemId(), 0);
        EXPECT_EQ (options.getPreferredPopupDirection(), juce::PopupMenu::Options::PopupDirection::downwards);
        // Asking for the options also copies the look-and-feel's background colour into the box.
        EXPECT_EQ (box.findColour (juce::ComboBox::backgroundColourId), laf.backgroundColour);
    }
}

TEST (PComboBoxLAF, TheBoxIsFilledInTheSchemeColourWithBlackText)
{
    for (const bool dark : { false, true })
    {
        PComboBoxLAF laf;
        if (dark)
            useDarkScheme (laf);

        juce::ComboBox box;
        box.setSize (200, 20);
        juce::Image image (juce::Image::ARGB, 200, 20, true);
        juce::Graphics g (image);
        laf.drawComboBox (g, 200, 20, false, 0, 0, 200, 20, box);

        // The centre of the box shows the scheme background: 0xffc9c9c9 for light, 0xff797979 for
        // dark.
        EXPECT_EQ (image.getPixelAt (100, 10), juce::Colour (dark ? 0xff797979 : 0xffc9c9c9));
        EXPECT_EQ (box.findColour (juce::ComboBox::textColourId), juce::Colours::black);

        // The arrow sits 5 pixels further right than the standard one.
        EXPECT_NE (image.getPixelAt (185, 13), image.getPixelAt (100, 10));
    }
}

TEST (PComboBoxLAF, PopupItemsUseTheSchemeAndMarkTheMenuAsOpened)
{
    PComboBoxLAF laf;
    useDarkScheme (laf);
    // Drawing the menu background leaves changedByUser at 0. The first drawn item sets it to 1.
    EXPECT_EQ (laf.changedByUser, 0);

    juce::Image background (juce::Image::ARGB, 30, 30, true);
    {
        juce::Graphics g (background);
        laf.drawPopupMenuBackground (g, 30, 30);
    }
    EXPECT_EQ (background.getPixelAt (15, 15), juce::Colour (0xff797979));
    EXPECT_EQ (laf.changedByUser, 0);

    const auto separator = drawItem (laf, false, true);
    EXPECT_EQ (laf.changedByUser, 1);
    // The separator row has a black corner, while the area above its line stays in the scheme
    // background.
    EXPECT_EQ (separator.getPixelAt (0, 0), juce::Colours::black);
    EXPECT_EQ (separator.getPixelAt (60, 3), juce::Colour (0xff797979));

    const auto plain = drawItem (laf, false);
    // A plain item is black at its bottom-right corner and shows the scheme background inside.
    EXPECT_EQ (plain.getPixelAt (119, 21), juce::Colours::black);
    EXPECT_EQ (plain.getPixelAt (115, 11), juce::Colour (0xff797979));

    laf.setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colours::blue);
    // Eight wide glyphs give enough solid pixels that some match the highlighted-text colour
    // exactly, despite antialiased edges.
    const auto highlighted = drawItem (laf, true, false, "MMMMMMMM");
    EXPECT_EQ (highlighted.getPixelAt (115, 11), juce::Colours::blue);

    int textPixels = 0;
    for (int y = 0; y < highlighted.getHeight(); ++y)
        for (int x = 0; x < highlighted.getWidth(); ++x)
            textPixels += highlighted.getPixelAt (x, y) == juce::Colour (0xffc9c9c9) ? 1 : 0;
    EXPECT_GT (textPixels, 0);
}
