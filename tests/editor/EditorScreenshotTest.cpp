// Pictures of the whole editor window as a host shows it, at the design size:
// in each theme with its meters showing a signal, and with the about box open.
// Checks that every theme draws its own window with the controls on it, that
// the about box lies over a blurred picture of the window, and that each
// picture matches the one committed in docs/screenshots (VOREX_GALLERY_DIR
// rewrites them, see laf/ScreenshotCheck.h).

#include "EditorWindowTestSupport.h"

#include "editor/SettingsMenu.h"
#include "laf/EmbeddedImages.h"
#include "laf/LafTestSupport.h"
#include "laf/ScreenshotCheck.h"

namespace
{
    using P = PluginProcessor;

    // What the processor publishes while a loud stereo signal is being
    // compressed, clipped and limited, as fixed values, so the meters show
    // the same thing on every run.
    void publishASignal (PluginProcessor& p)
    {
        p.setRateAndBufferSizeDetails (48000.0, 512);
        p.prepareToPlay (48000.0, 512);

        p.inRmsLeft = -9.5f;
        p.inRmsRight = -11.0f;
        p.outRmsLeft = -12.5f;
        p.outRmsRight = -14.0f;
        p.inPeakHoldLeft = 0.7f;
        p.inPeakHoldRight = 0.56f;
        p.outPeakHoldLeft = 0.5f;
        p.outPeakHoldRight = 0.4f;
        p.gainReductionDb = 9.3f;
        p.clipperGainReduction = 1.6f;
        p.limiterGainReduction = 0.8f;
        p.grLimitReached = 0;
    }

    int differingPixelsIn (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
    {
        return laftest::countDifferentPixels (a.getClippedImage (area), b.getClippedImage (area), 24);
    }
}

TEST_F (EditorWindowTest, ScreenshotsOfTheWholeWindowInEachThemeAndWithTheAboutBox)
{
    struct Shot
    {
        const char* option;
        int background;
        juce::Image picture;
    };
    Shot shots[] = { { "bright", 0, {} }, { "dark", 1, {} }, { "grey", 2, {} } };

    for (auto& shot : shots)
    {
        SCOPED_TRACE (shot.option);
        // As the VST3 wrapper makes it, so the about box names the format.
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_VST3);
        newProcessor();
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        setExtra (Globals::pThemeOpt, shot.option);
        setParameter (P::paramThreshold, -24.0f);
        setParameter (P::paramRatio, 4.0f);
        setParameter (P::paramO2Slider, 40.0f);
        setParameter (P::paramOversamplingButton, 1.0f);
        setParameter (P::paramBypassButton, 0.0f);
        publishASignal (*processor);

        auto& e = openEditor();
        e.setSize (2334, 692);
        tick (e);
        settleMeters (e.gui, 80);

        laftest::render (e); // first paints attach the looks
        shot.picture = laftest::render (e);
        EXPECT_TRUE (screenshots::matchesCommitted (shot.picture, juce::String ("editor-") + shot.option + ".png"));

        // The theme's background with the controls on it: the threshold
        // knob, the meter face and the top bar's menu button are drawn.
        // What the window paints under its children: the background over black.
        juce::Image background (juce::Image::ARGB, 2334, 692, true, juce::SoftwareImageType());
        {
            juce::Graphics g (background);
            g.fillAll (juce::Colours::black);
            g.drawImageAt (EmbeddedImages::get (shot.background), 0, 0);
        }
        for (auto* control : std::initializer_list<juce::Component*> { &e.gui.paramThreshold, &e.gui.gainReductionMeter,
                                                                       &e.menuButton, &e.osTypeSwitch, &e.abSwitch })
            EXPECT_GT (differingPixelsIn (shot.picture, background, control->getBounds()), control->getWidth())
                << control->getName() << " at " << control->getBounds().toString();

        // Away from the controls the background shows as it is.
        const juce::Rectangle<int> freeStrip (200, 380, 60, 6);
        EXPECT_EQ (differingPixelsIn (shot.picture, background, freeStrip), 0);
    }

    const int pixels = shots[0].picture.getWidth() * shots[0].picture.getHeight();
    EXPECT_GT (laftest::countDifferentPixels (shots[0].picture, shots[1].picture, 24), pixels / 4);
    EXPECT_GT (laftest::countDifferentPixels (shots[1].picture, shots[2].picture, 24), pixels / 4);
    EXPECT_GT (laftest::countDifferentPixels (shots[0].picture, shots[2].picture, 24), pixels / 4);

    // The about box over the (grey) window.
    auto& e = *editor;
    e.menuActions.perform (SettingsMenu::about);
    tick (e);
    const auto about = laftest::render (e);
    EXPECT_TRUE (screenshots::matchesCommitted (about, "editor-about.png"));

    const auto box = e.aboutBox.getBounds();
    EXPECT_EQ (box, juce::Rectangle<int> (467, 70, 1400, 553));
    EXPECT_GT (differingPixelsIn (about, shots[2].picture, box), box.getWidth() * box.getHeight() / 2);

    // Outside the box the window is blurred and veiled: close to the sharp
    // picture on average, but without its hard edges.
    const juce::Rectangle<int> left (0, 0, box.getX(), 692);
    auto averageBrightness = [] (const juce::Image& image, juce::Rectangle<int> area)
    {
        double sum = 0.0;
        for (int y = area.getY(); y < area.getBottom(); y += 3)
            for (int x = area.getX(); x < area.getRight(); x += 3)
                sum += image.getPixelAt (x, y).getBrightness();
        return sum / ((area.getWidth() / 3) * (area.getHeight() / 3));
    };
    EXPECT_NEAR (averageBrightness (about, left), averageBrightness (shots[2].picture, left), 0.1);
    EXPECT_GT (differingPixelsIn (about, shots[2].picture, left), 0);
}
