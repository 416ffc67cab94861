#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// Helpers for the look-and-feel tests: render a component off screen, compare
// what it drew with a film-strip frame, make mouse events and count repaints.
namespace laftest
{
    inline juce::Image render (juce::Component& c)
    {
        juce::Image image (juce::Image::ARGB, juce::jmax (1, c.getWidth()), juce::jmax (1, c.getHeight()), true,
                           juce::SoftwareImageType());
        juce::Graphics g (image);
        c.paintEntireComponent (g, true);
        return image;
    }

    // Largest difference of any premultiplied channel between the area of
    // `drawn` at `origin` and the whole of `expected`.
    inline int maxDifference (const juce::Image& drawn, juce::Point<int> origin, const juce::Image& expected)
    {
        const juce::Image::BitmapData a (drawn, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData b (expected, juce::Image::BitmapData::readOnly);
        int worst = 0;

        for (int y = 0; y < expected.getHeight(); ++y)
            for (int x = 0; x < expected.getWidth(); ++x)
            {
                const auto* p = (const juce::PixelARGB*) a.getPixelPointer (origin.x + x, origin.y + y);
                const auto* q = (const juce::PixelARGB*) b.getPixelPointer (x, y);
                worst = juce::jmax (worst, std::abs ((int) p->getAlpha() - (int) q->getAlpha()),
                                    std::abs ((int) p->getRed() - (int) q->getRed()));
                worst = juce::jmax (worst, std::abs ((int) p->getGreen() - (int) q->getGreen()),
                                    std::abs ((int) p->getBlue() - (int) q->getBlue()));
            }

        return worst;
    }

    // Pixels that differ noticeably between two images of the same size.
    inline int countDifferentPixels (const juce::Image& a, const juce::Image& b, int threshold = 16)
    {
        const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData db (b, juce::Image::BitmapData::readOnly);
        int count = 0;

        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
            {
                const auto* p = (const juce::PixelARGB*) da.getPixelPointer (x, y);
                const auto* q = (const juce::PixelARGB*) db.getPixelPointer (x, y);
                const int d = juce::jmax (std::abs ((int) p->getAlpha() - (int) q->getAlpha()),
                                          std::abs ((int) p->getRed() - (int) q->getRed()),
                                          std::abs ((int) p->getGreen() - (int) q->getGreen()),
                                          std::abs ((int) p->getBlue() - (int) q->getBlue()));
                if (d > threshold)
                    ++count;
            }

        return count;
    }

    inline bool isBlank (const juce::Image& image)
    {
        const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (((const juce::PixelARGB*) data.getPixelPointer (x, y))->getAlpha() != 0)
                    return false;
        return true;
    }

    inline juce::MouseEvent mouseEvent (juce::Component& c, juce::ModifierKeys mods, int clicks = 1)
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, mods,
                                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                 juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                 juce::MouseInputSource::defaultTiltY, &c, &c, now, {}, now, clicks, false);
    }

    inline juce::ModifierKeys leftButton (int extra = 0)  { return juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | extra); }
    inline juce::ModifierKeys rightButton (int extra = 0) { return juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier | extra); }

    // Counts the repaint requests a visible component makes: the framework
    // hands every request to the component's cached image first.
    struct RepaintCounter : juce::CachedComponentImage
    {
        explicit RepaintCounter (std::shared_ptr<int> counter) : count (std::move (counter)) {}

        void paint (juce::Graphics&) override {}
        bool invalidateAll() override { ++*count; return false; }
        bool invalidate (const juce::Rectangle<int>&) override { ++*count; return false; }
        void releaseResources() override {}

        std::shared_ptr<int> count;
    };

    inline std::shared_ptr<int> countRepaints (juce::Component& c)
    {
        auto counter = std::make_shared<int> (0);
        c.setVisible (true);
        c.setCachedComponentImage (new RepaintCounter (counter));
        *counter = 0; // attaching asks for one repaint itself
        return counter;
    }

    // Paints a text editor's background through the look-and-feel three
    // times, as while a value is typed, and returns the repaints the second
    // and third paint asked for.
    inline int repaintsFromRepeatedEditorPaints (juce::LookAndFeel& laf, juce::TextEditor& editor)
    {
        auto repaints = countRepaints (editor);
        juce::Image canvas (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);
        juce::Graphics g (canvas);

        laf.fillTextEditorBackground (g, editor.getWidth(), editor.getHeight(), editor);
        const int afterFirst = *repaints;
        laf.fillTextEditorBackground (g, editor.getWidth(), editor.getHeight(), editor);
        laf.fillTextEditorBackground (g, editor.getWidth(), editor.getHeight(), editor);
        return *repaints - afterFirst;
    }
}
