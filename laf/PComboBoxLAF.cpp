/*
 * Paints the preset combo box and its popup menu in backgroundColour, with black text, outlines
 * and arrows, and sets the popup's column count from the number of items. Drawing any popup item
 * sets changedByUser to 1. Opening the popup also copies backgroundColour into the box's own
 * background colour.
 */
#include "PComboBoxLAF.h"

void PComboBoxLAF::drawPopupMenuBackground (juce::Graphics& g, int, int)
{
    g.fillAll (backgroundColour);
}

void PComboBoxLAF::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area,
                                      bool isSeparator, bool isActive, bool isHighlighted, bool isTicked,
                                      bool hasSubMenu, const juce::String& text, const juce::String& shortcutKeyText,
                                      const juce::Drawable* icon, const juce::Colour*)
{
    // Every item, separators included, is first filled with the background colour and framed with
    // a one-pixel black line.
    g.setColour (backgroundColour);
    g.fillRect (area);
    g.setColour (juce::Colours::black);
    g.drawRect (juce::Rectangle<int> (0, 0, area.getWidth(), area.getHeight()), 1);

    if (isSeparator)
    {
        auto r = area.reduced (5, 0);
        // This moves the separator to the vertical middle. For a 9-pixel area, round(4.0) removes
        // 4 rows, so the line sits on the fifth row.
        r.removeFromTop (juce::roundToInt ((float) r.getHeight() * 0.5f - 0.5f));

        // The separator uses the menu text colour at alpha 0x4c, roughly 30% opacity.
        g.setColour (findColour (juce::PopupMenu::textColourId).withAlpha ((juce::uint8) 0x4c));
        g.fillRect (r.removeFromTop (1));
    }
    else
    {
        auto r = area.reduced (1);

        // Only an active item shows the highlight. A disabled item is drawn in black at half
        // opacity even under the mouse.
        if (isHighlighted && isActive)
        {
            g.setColour (findColour (juce::PopupMenu::highlightedBackgroundColourId));
            g.fillRect (r);
            g.setColour (highlightedTextColour);
        }
        else
        {
            g.setColour (juce::Colours::black.withMultipliedAlpha (isActive ? 1.0f : 0.5f));
        }

        // The side margin is 5 pixels, or a twentieth of the width for items narrower than 100
        // pixels.
        r.reduce (juce::jmin (5, area.getWidth() / 20), 0);

        auto font = getPopupMenuFont();
        const auto maxFontHeight = (float) r.getHeight();

        // The font shrinks to fit the row but never grows.
        if (font.getHeight() > maxFontHeight)
            font.setHeight (maxFontHeight);

        g.setFont (font);

        // The left column for an icon or tick is the text height less 5, clamped to the row width.
        // For a 25-pixel text area it is 20 pixels wide.
        const auto iconWidth = juce::jlimit (0, r.getWidth(), juce::roundToInt (maxFontHeight) - 5);
        auto iconArea = r.removeFromLeft (iconWidth).toFloat();

        if (icon != nullptr)
        {
            icon->drawWithin (g, iconArea, juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, 1.0f);
            // An icon also pushes the text right by half the row height; a tick does not.
            r.removeFromLeft (juce::roundToInt (maxFontHeight * 0.5f));
        }
        else if (isTicked)
        {
            auto tick = getTickShape (1.0f);
            // The tick is scaled into the icon column, narrowed by a fifth of its width on each
            // side.
            g.fillPath (tick, tick.getTransformToScaleToFit (iconArea.reduced (iconArea.getWidth() / 5, 0), true));
        }

        if (hasSubMenu)
        {
            // The submenu arrow is a right-pointing chevron 0.6 of the font ascent tall, cut from
            // the right end of the text area.
            const auto arrowH = 0.6f * getPopupMenuFont().getAscent();
            const auto x = (float) r.removeFromRight ((int) arrowH).getX();
            const auto halfH = (float) r.getCentreY();

            juce::Path path;
            path.startNewSubPath (x, halfH - arrowH * 0.5f);
            path.lineTo (x + arrowH * 0.6f, halfH);
            path.lineTo (x, halfH + arrowH * 0.5f);
            g.strokePath (path, juce::PathStrokeType (2.0f));
        }

        // These 3 pixels keep the text off the right edge, or off the arrow when there is one.
        r.removeFromRight (3);
        g.drawFittedText (text, r, juce::Justification::centredLeft, 1);

        if (shortcutKeyText.isNotEmpty())
        {
            // Shortcut text uses the same area as the label at 75% height, right-justified.
            auto f2 = font;
            f2.setHeight (f2.getHeight() * 0.75f);
            f2.setHorizontalScale (0.95f);
            g.setFont (f2);
            g.drawText (shortcutKeyText, r, juce::Justification::centredRight, true);
        }
    }

    // Drawing an item means the popup is open in front of the user.
    changedByUser = 1;
}

void PComboBoxLAF::drawComboBox (juce::Graphics& g, int width, int height, bool,
                                 int, int, int, int, juce::ComboBox& box)
{
    // Square corners inside a property panel's choice component, 3-pixel rounded corners
    // elsewhere.
    const auto cornerSize = box.findParentComponentOfClass<juce::ChoicePropertyComponent>() != nullptr ? 0.0f : 3.0f;
    const juce::Rectangle<int> boxBounds (0, 0, width, height);

    g.setColour (backgroundColour);
    g.fillRoundedRectangle (boxBounds.toFloat(), cornerSize);

    // Every paint forces black text on the box, whatever colour it had before.
    box.setColour (juce::ComboBox::textColourId, juce::Colours::black);

    g.setColour (box.findColour (juce::ComboBox::outlineColourId));
    // The half-pixel inset puts the one-pixel outline on whole pixels inside the bounds.
    g.drawRoundedRectangle (boxBounds.toFloat().reduced (0.5f, 0.5f), cornerSize, 1.0f);

    // Integer halving comes first, so a 25-pixel-high box centres the arrow on 12.
    const auto h2 = (float) (height / 2);
    juce::Path path;
    // The arrow is a V spanning width-22 to width-8, with its tip 5 pixels below the ends at
    // width-15.
    path.startNewSubPath ((float) width - 22.0f, h2 - 2.0f);
    path.lineTo ((float) width - 15.0f, h2 + 3.0f);
    path.lineTo ((float) width - 8.0f, h2 - 2.0f);

    // When the box is disabled, the arrow fades to 0.2 opacity.
    g.setColour (box.findColour (juce::ComboBox::arrowColourId).withAlpha (box.isEnabled() ? 0.9f : 0.2f));
    g.strokePath (path, juce::PathStrokeType (2.0f));
}

juce::PopupMenu::Options PComboBoxLAF::getOptionsForComboBoxPopupMenu (juce::ComboBox& box, juce::Label& label)
{
    // A new backgroundColour reaches the box's own background colour each time the popup opens.
    box.setColour (juce::ComboBox::backgroundColourId, backgroundColour);

    // One more column per 20 presets, but never more columns than allowed.
    const auto columns = juce::jmin (maxPopupColumns, box.getNumItems() / 20 + 1);

    // Example: 45 items give 45/20+1 = 3 columns, while 200 items give 11, held to 9. The popup
    // opens downwards, at least as wide as the box, with the selected item visible and rows as
    // tall as the label.
    return juce::PopupMenu::Options().withTargetComponent (&box)
                                     .withItemThatMustBeVisible (box.getSelectedId())
                                     .withMinimumWidth (box.getWidth())
                                     .withMinimumNumColumns (columns)
                                     .withMaximumNumColumns (maxPopupColumns)
                                     .withStandardItemHeight (label.getHeight())
                                     .withPreferredPopupDirection (juce::PopupMenu::Options::PopupDirection::downwards);
}
