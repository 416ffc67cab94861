/*
 * Draws toggle buttons from film strips chosen by button type and theme, and adds the momentary
 * and blinking behaviours. setupLAF loads the strip and picks the off and on frames.
 * drawToggleButton attaches to the button on its first paint and draws the frame for its toggle
 * state. mouseUp starts the release or blink timer, and timerCallback either flips the on picture
 * or switches the button off. The destructor detaches from the button.
 */
#include "laf/ButtonLAF.h"

#include "laf/EmbeddedImages.h"
#include "laf/FilmStrip.h"

namespace LAFs
{
    namespace
    {
        // Image of a type; the themed types pick by theme (0 dark, 2 grey,
        // anything else bright). -1: the type has no image.
        int imageOf (int type, int theme)
        {
            auto byTheme = [theme] (int dark, int bright, int grey)
            {
                // Example: grooveLed with theme 2 takes the grey image, and theme 1 or any other
                // value takes the bright one.
                return theme == 0 ? dark : (theme == 2 ? grey : bright);
            };

            switch (type)
            {
                case ButtonLAF::bypass:          return 27;
                case ButtonLAF::grooveLed:       return byTheme (77, 75, 79);
                case ButtonLAF::phaseFlip:       return 3;
                case ButtonLAF::wetPhaseFlip:    return 4;
                case ButtonLAF::sideChain:       return 9;
                case ButtonLAF::menu:            return 25;
                case ButtonLAF::modernVintage:   return 11;
                case ButtonLAF::rmsPeakText:     return 28;
                case ButtonLAF::roundPushButton: return byTheme (47, 46, 48);
                case ButtonLAF::delta:           return 30;
                case ButtonLAF::rmsPeakSlide:    return byTheme (50, 49, 50);
                case ButtonLAF::limiter:         return 31;
                case ButtonLAF::solo:            return 36;
                case ButtonLAF::vuInput:         return 86;
                case ButtonLAF::vuOutput:        return 87;
                case ButtonLAF::saveWindowSize:  return byTheme (106, 105, 106);
                case ButtonLAF::oversampling:    return 12;
                case ButtonLAF::abCopy:          return 26;
                case ButtonLAF::abSwitch:        return 24;
                case ButtonLAF::presetSave:      return 16;
                case ButtonLAF::presetSaveAs:    return 23;
                case ButtonLAF::presetPrevious:  return 17;
                case ButtonLAF::presetNext:      return 20;
                default:                         return -1;
            }
        }

        int frameCountOf (int type)
        {
            // The round push button strip has 3 frames and the A/B copy strip 4; every other strip
            // is cut into 2.
            return type == ButtonLAF::roundPushButton ? 3 : (type == ButtonLAF::abCopy ? 4 : 2);
        }
    }

    ButtonLAF::ButtonLAF (ButtonTypes newType, bool blink, bool isMomentary)
        : type (newType), blinkOnRelease (blink), momentary (isMomentary)
    {
        // The theme member still holds its default of 1 here, so the bright strips load first. A
        // later theme change takes effect only when setupLAF is called again.
        setupLAF (newType);
    }

    ButtonLAF::~ButtonLAF()
    {
        detach();
    }

    juce::Image ButtonLAF::frameOrNothing (int index) const
    {
        // An index outside the frames gives an invalid image, which drawToggleButton skips. A type
        // without an image therefore draws nothing.
        return juce::isPositiveAndBelow (index, frames.size()) ? frames.getReference (index) : juce::Image();
    }

    void ButtonLAF::setupLAF (ButtonTypes newType)
    {
        numFrames = frameCountOf (newType);
        const int image = imageOf (newType, theme);
        // A type with no image (-1) gets no frames at all.
        frames = image >= 0 ? FilmStrip::cut (EmbeddedImages::get (image), numFrames) : juce::Array<juce::Image>();
        offImage = frameOrNothing (0);
        onImage = frameOrNothing (1);
    }

    void ButtonLAF::changeImageOfLAF (ButtonTypes, int variant)
    {
        // Every type other than A/B copy keeps its pictures.
        if (type != abCopy)
            return;

        numFrames = 4;
        // The strip is reloaded with the current theme before picking the pair.
        frames = FilmStrip::cut (EmbeddedImages::get (imageOf (abCopy, theme)), numFrames);
        offImage = frameOrNothing (variant == 0 ? 0 : 2);
        onImage = frameOrNothing (variant == 0 ? 1 : 3);
    }

    void ButtonLAF::detach()
    {
        if (button == nullptr)
            return;

        button->removeMouseListener (this);
        button->removeListener (this);

        if (&button->getLookAndFeel() == static_cast<juce::LookAndFeel*> (this))
            button->setLookAndFeel (nullptr);

        // Clearing the pointer makes a second detach do nothing.
        button = nullptr;
    }

    void ButtonLAF::drawToggleButton (juce::Graphics& g, juce::ToggleButton& b, bool, bool)
    {
        // Attaching happens once, for the first button painted.
        if (firstPaint)
        {
            button = &b;
            b.addMouseListener (this, false);
            b.addListener (this);
            firstPaint = false;
        }

        // The image size and centre default to 0, so nothing is drawn until the owner sets them.
        drawnBounds = { imageCentreX - imageWidth * 0.5f, imageCentreY - imageHeight * 0.5f, imageWidth, imageHeight };

        const auto& image = b.getToggleState() ? onImage : offImage;
        if (image.isValid() && ! drawnBounds.isEmpty())
            g.drawImage (image, drawnBounds, juce::RectanglePlacement::stretchToFit);
    }

    void ButtonLAF::mouseUp (const juce::MouseEvent&)
    {
        // After release the button is switched off after releaseDelayMs, 300 ms by default.
        if (momentary)
            startTimer (releaseTimer, releaseDelayMs);

        if (blinkOnRelease)
        {
            // Each release restarts the blink from the on frame.
            blinkPhase = true;
            onImage = frameOrNothing (1);
            startTimer (blinkTimer, 500);
        }
    }

    void ButtonLAF::timerCallback (int timerID)
    {
        if (timerID == blinkTimer)
        {
            // Starting from blinkPhase true, the ticks show frame 0, then frame 1, and so on,
            // every 500 ms.
            onImage = frameOrNothing (blinkPhase ? 0 : 1);
            blinkPhase = ! blinkPhase;

            // An off button draws offImage: the blink changes nothing then.
            if (button != nullptr && type != 0 && button->getToggleState())
                button->repaint();
        }
        else if (timerID == releaseTimer)
        {
            // Silently: listeners and the parameter attachment are not told.
            if (button != nullptr)
                button->setToggleState (false, juce::dontSendNotification);

            // Stopping makes the release timer fire only once per release.
            stopTimer (releaseTimer);
        }
    }
}
