// Renders one window per theme with the skinned controls placed as on the
// editor's panel (design space, scale 1) and checks that every control draws,
// that the themes differ and that each window matches the picture committed
// in docs/screenshots (VOREX_GALLERY_DIR rewrites them, see ScreenshotCheck.h).

#include <gtest/gtest.h>

#include "common/TestEnvironment.h"
#include "laf/ButtonLAF.h"
#include "laf/CircleLEDComponent.h"
#include "laf/EQLEDComponent.h"
#include "laf/EmbeddedImages.h"
#include "laf/FilmStrip.h"
#include "laf/Fonts.h"
#include "laf/K27SoulSliderLAF.h"
#include "laf/LabelSliderLAF.h"
#include "laf/SliderLAF.h"
#include "LafTestSupport.h"
#include "ScreenshotCheck.h"

#include <array>
#include <memory>
#include <vector>

using LAFs::ButtonLAF;
using LAFs::SliderLAF;

namespace
{
    // A 2334 by 692 component that paints the backdrop, meters and strips itself and holds each
    // skinned control as a child, each with its own LAF.
    class Gallery : public juce::Component
    {
    public:
        // theme indexes three-entry tables, so it must be 0, 1 or 2; the test names these dark,
        // bright and grey.
        explicit Gallery (int themeToShow) : theme (themeToShow)
        {
            setSize (2334, 692);
            // The background, face and limit LED strip are picked per theme from these tables;
            // only theme 1 takes the other clip strip.
            const int backgrounds[] = { 1, 0, 2 };
            background = EmbeddedImages::get (backgrounds[theme]);
            const int faces[] = { 96, 93, 99 };
            face = EmbeddedImages::get (faces[theme]);
            needle = FilmStrip::cut (EmbeddedImages::get (103), 180); // the light needle of the black faces
            levels = FilmStrip::cut (EmbeddedImages::get (84), 65);
            peaks = FilmStrip::cut (EmbeddedImages::get (85), 33);
            clip = FilmStrip::cut (EmbeddedImages::get (theme == 1 ? 73 : 74), 100);
            limiterBar = FilmStrip::cut (EmbeddedImages::get (34), 99);
            const int grLimit[] = { 82, 81, 83 };
            grLimitLed = FilmStrip::cut (EmbeddedImages::get (grLimit[theme]), 2);

            // Knobs of the dynamics section and the EQ / output section.
            const std::array<float, 4> knobs[] = { { 83, 150.5f, 144, 170 }, { 341, 150.5f, 144, 170 }, { 601, 150.5f, 144, 170 },
                                       { 83, 452, 144, 170 }, { 341, 452, 144, 170 }, { 601, 452, 144, 170 },
                                       { 1596, 150.5f, 144, 170 }, { 1855, 150.5f, 144, 170 }, { 2113, 148, 144, 170 },
                                       { 2114.5f, 450, 144, 180 }, { 1596, 450, 144, 180 }, { 1855, 450, 144, 180 } };
            // Two level rings are centred at the given points. The knobs take their places from
            // the table above: left and top first, then width and height.
            addRing (153.3f, 207.0f, Globals::red, 0.7f);
            addRing (2184.0f, 207.0f, Globals::cyan, 0.45f);
            // value is raised by 0.06 before each knob uses it, so the first knob gets 0.21 and
            // the twelfth 0.87.
            double value = 0.15;
            for (auto& k : knobs)
                addSlider (SliderLAF::mainKnob, false, k, 1.0, value += 0.06);

            // Each slider entry gives left, top, width and height, then the range's top and the
            // value; fractions in the position are cut off, so 2002.5 becomes 2002.
            addSlider (SliderLAF::horizontalFader, false, { 974, 555, 202, 70 }, 1.0, 0.3);
            addSlider (SliderLAF::horizontalFader, false, { 1567, 310, 202, 70 }, 1.0, 0.5);
            addSlider (SliderLAF::horizontalFader, false, { 1827, 310, 202, 70 }, 1.0, 0.8);
            addSlider (SliderLAF::smallKnob, false, { 1169, 545, 114, 90 }, 1.0, 0.6);
            addSlider (SliderLAF::smallKnob, false, { 2002.5f, 444, 114, 90 }, 1.0, 1.0);
            addSlider (SliderLAF::smallKnob, false, { 229.5f, 148, 114, 90 }, 1.0, 0.2);
            addSlider (SliderLAF::trimScrew, false, { 1241, 557, 102, 65 }, 1.0, 0.9);
            addSlider (SliderLAF::trimScrew, false, { 49, 362, 102, 65 }, 1.0, 0.5);
            addSlider (SliderLAF::trimScrew, false, { 2196, 364, 102, 65 }, 1.0, 0.1);
            addSlider (SliderLAF::verticalFader, false, { 1313, 415, 81, 140 }, 1.0, 0.7);

            // Switches are stepped and most have a top above 1, so the value picks a position; for
            // example, the transformer switch ranges 0 to 4 and stands at 2.
            addSlider (SliderLAF::eqRoutingSwitch, true, { 2008, 152.5f, 96, 38 }, 1.0, 1.0);
            addSlider (SliderLAF::inEq1ModeSwitch, true, { 1513, 152.5f, 88, 38 }, 2.0, 0.0);
            addSlider (SliderLAF::inEq2ModeSwitch, true, { 1770, 152.5f, 88, 38 }, 2.0, 1.0);
            addSlider (SliderLAF::classSwitch, true, { 1520, 456.5f, 72, 38 }, 2.0, 1.0);
            addSlider (SliderLAF::classSwitch, true, { 1777, 456.5f, 72, 38 }, 2.0, 2.0);
            addSlider (SliderLAF::prePostSwitch, true, { 2075.5f, 611, 90, 36 }, 1.0, 0.0);
            addSlider (SliderLAF::prePostSwitch, true, { 2075.5f, 310, 90, 36 }, 1.0, 1.0);
            addSlider (SliderLAF::filterOrderSwitch, true, { 685.5f, 611, 98, 36 }, 1.0, 1.0);
            addSlider (SliderLAF::transformerSwitch, true, { 564, 6, 67, 38 }, 4.0, 2.0);
            addSlider (SliderLAF::clipperPositionSwitch, true, { 318, 6, 128, 38 }, 4.0, 1.0);
            addSlider (SliderLAF::midSideSwitch, true, { 2131, 6.5f, 74, 38 }, 2.0, 1.0);
            // The theme switch shows the gallery's own theme: theme 1 stands at 0, theme 0 at 1
            // and theme 2 at 2.
            addSlider (SliderLAF::themeSwitch, true, { 2282, 68, 30, 30 }, 2.0, theme == 1 ? 0.0 : (theme == 0 ? 1.0 : 2.0));

            // Each button entry gives its type, left, top, width, height and whether it starts on.
            const std::tuple<ButtonLAF::ButtonTypes, float, float, float, float, bool> buttons[] = {
                { ButtonLAF::bypass, 6, 6, 60, 38, false }, { ButtonLAF::delta, 70, 6, 58, 38, true },
                { ButtonLAF::phaseFlip, 132, 6, 58, 38, false }, { ButtonLAF::wetPhaseFlip, 194, 6, 58, 38, true },
                { ButtonLAF::sideChain, 256, 6, 58, 38, false }, { ButtonLAF::modernVintage, 632, 6, 65, 38, true },
                { ButtonLAF::limiter, 1701, 6, 75, 38, true }, { ButtonLAF::solo, 2209, 6, 36, 38, false },
                { ButtonLAF::roundPushButton, 423, 123, 172, 155, true }, { ButtonLAF::roundPushButton, 683, 123, 172, 155, false },
                { ButtonLAF::roundPushButton, 165, 428, 172, 155, false }, { ButtonLAF::roundPushButton, 424, 428, 172, 155, true },
                { ButtonLAF::roundPushButton, 682, 428, 172, 155, false }, { ButtonLAF::roundPushButton, 1268, 529, 172, 155, true },
                { ButtonLAF::roundPushButton, 1471, 214, 172, 155, true }, { ButtonLAF::roundPushButton, 1727, 214, 172, 155, false },
                { ButtonLAF::grooveLed, 182, 589, 79, 79, true }, { ButtonLAF::grooveLed, 308, 589, 79, 79, false },
                { ButtonLAF::rmsPeakText, 1124, 119, 69, 37, true }, { ButtonLAF::rmsPeakSlide, 1131, 370, 91, 34, false },
                { ButtonLAF::vuInput, 862, 597, 50, 35, false }, { ButtonLAF::vuOutput, 1408, 597, 50, 35, true },
                { ButtonLAF::saveWindowSize, 2222, 660, 70, 32, false },
                // Editor and preset-bar buttons, shown in the preset bar's stretch.
                { ButtonLAF::menu, 850, 6, 62, 38, false }, { ButtonLAF::oversampling, 916, 6, 60, 38, true },
                { ButtonLAF::abSwitch, 980, 6, 96, 38, true }, { ButtonLAF::abCopy, 1080, 6, 64, 38, false },
                { ButtonLAF::presetPrevious, 1150, 6, 22, 38, false }, { ButtonLAF::presetNext, 1176, 6, 22, 38, true },
                { ButtonLAF::presetSave, 1202, 6, 56, 38, false }, { ButtonLAF::presetSaveAs, 1262, 6, 56, 38, true },
            };
            for (auto& [type, x, y, w, h, on] : buttons)
                addButton (type, x, y, w, h, on);

            // Bars are placed by their centre, unlike the sliders and buttons: 1834, 24 with a 104
            // by 34 size puts the top left at 1782, 7.
            addBar (std::make_unique<LabelSliderLAF> (" dB"), 1834, 24, 104, 34, -12.0, 0.0, -3.2);
            addBar (std::make_unique<LabelSliderLAF> (" ms"), 1946.5f, 24, 104, 34, 1.0, 500.0, 120.0);
            addBar (std::make_unique<K27SoulSliderLAF>(), 755, 24, 108, 38, 0.0, 100.0, 43.0);

            // Two EQ LEDs, one on and one off, each 79 pixels square and centred; the one at 2037,
            // 134.5 lands at 1998, 95.
            for (auto [x, type, on] : { std::tuple<float, EQLEDComponent::EQTypes, EQLEDComponent::States> { 2037.0f, EQLEDComponent::inputEq, EQLEDComponent::on },
                                        { 2074.5f, EQLEDComponent::sideChainEq, EQLEDComponent::off } })
            {
                auto led = std::make_unique<EQLEDComponent>();
                led->setBounds (middle (x, 134.5f, 79, 79));
                led->setup ((Globals::Theme) theme, type, on);
                addAndMakeVisible (*led);
                controls.push_back (std::move (led));
            }
        }

        ~Gallery() override
        {
            // Every slider and button points to one of the LAFs, so the controls go first and none
            // outlives its look-and-feel.
            controls.clear(); // before the look-and-feels they use
        }

        void paint (juce::Graphics& g) override
        {
            // The background is stretched over the whole gallery, and the face goes at a fixed
            // spot in design space.
            g.drawImage (background, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
            g.drawImage (face, { 991.0f, 85.0f, 338.0f, 339.0f }, juce::RectanglePlacement::stretchToFit);
            // Frame indices are fixed, so every theme shows the needle, clip, bar and LED in the
            // same state.
            FilmStrip::draw (g, needle, 70, { 1036.0f, 179.0f, 260.0f, 118.0f });
            FilmStrip::draw (g, clip, 55, { 1002.5f, 331.3f, 315.0f, 34.6f });
            FilmStrip::draw (g, limiterBar, 40, { 2006.0f, 7.0f, 109.0f, 34.0f });
            // The limiter readout is drawn by hand on the bar, in green and narrowed to 65 percent
            // width.
            g.setColour (juce::Colours::limegreen);
            g.setFont (Fonts::plain (29.0f).withHorizontalScale (0.65f));
            g.drawText ("4.6", juce::Rectangle<int> (2006, 7, 109, 34), juce::Justification::centred);
            FilmStrip::draw (g, grLimitLed, 1, { 975.0f, 586.0f, 87.0f, 87.0f });

            // Each meter is a centre x and a level frame. It is drawn 34 wide around x, so 861
            // starts at 844, and every peak strip shows frame 26.
            const float meters[][2] = { { 861, 43 }, { 880, 50 }, { 1439, 38 }, { 1458, 55 } };
            for (auto& [x, frame] : meters)
            {
                FilmStrip::draw (g, levels, (int) frame, { x - 17.0f, 145.5f, 34.0f, 464.0f });
                FilmStrip::draw (g, peaks, 26, { x - 17.0f, 145.5f, 34.0f, 464.0f });
            }
        }

        // Raw pointers into controls, in the order they were added; the test renders each one
        // alone, and they stay valid while the gallery lives.
        std::vector<juce::Component*> skinnedControls;

    private:
        // Turns a centre and size into a rectangle. Position and halves are both cut to whole
        // numbers, so a centre of 134.5 with height 79 gives a top of 95.
        static juce::Rectangle<int> middle (float x, float y, int w, int h)
        {
            return { (int) x - w / 2, (int) y - h / 2, w, h };
        }

        // Sizes are truncated first. By default the image spans the slider's width, centred across
        // and at 0.42 of the height, and the switch statement changes the width and vertical
        // centre per type.
        void addSlider (SliderLAF::SliderTypes type, bool stepped, std::array<float, 4> r, double maximum, double value)
        {
            auto laf = std::make_unique<SliderLAF> (type, stepped);
            laf->theme = theme;
            laf->setupLAF (type);

            const float sw = (float) (int) r[2], sh = (float) (int) r[3];
            float iw = sw, cy = 0.42f * sh, cx = 0.5f * sw;
            switch (type)
            {
                // For example, a 102 by 65 trim screw gets an image 30.6 wide, centred 18.85 down.
                case SliderLAF::trimScrew:       iw = 0.3f * sw; cy = 0.29f * sh; break;
                case SliderLAF::smallKnob:       iw = 0.5f * sw; cy = 0.33f * sh; break;
                case SliderLAF::horizontalFader: cy = 0.5f * sh; break;
                case SliderLAF::verticalFader:   iw = 0.6666667f * sw; cy = 0.46f * sh; break;
                case SliderLAF::themeSwitch: case SliderLAF::transformerSwitch: case SliderLAF::clipperPositionSwitch:
                case SliderLAF::midSideSwitch: case SliderLAF::oversamplingTypeSwitch:
                    cy = 0.5f * sh; break;
                case SliderLAF::inEq1ModeSwitch: case SliderLAF::inEq2ModeSwitch: case SliderLAF::scEq1ModeSwitch:
                case SliderLAF::scEq2ModeSwitch: case SliderLAF::eqRoutingSwitch: case SliderLAF::classSwitch:
                case SliderLAF::filterOrderSwitch: case SliderLAF::prePostSwitch:
                    iw = 0.5f * sw; cy = 0.5f * sh; break;
                case SliderLAF::mainKnob:
                default: break;
            }

            // The image height is always the full slider height, whatever the type.
            laf->sliderWidth = sw;
            laf->sliderHeight = sh;
            laf->imageWidth = iw;
            laf->imageHeight = sh;
            laf->imageCentreX = cx;
            laf->imageCentreY = cy;

            // A step size of 0 gives a continuous range from 0 to maximum.
            auto slider = std::make_unique<juce::Slider>();
            slider->setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
            slider->setRange (0.0, maximum, 0.0);
            slider->setValue (value, juce::dontSendNotification);
            slider->setLookAndFeel (laf.get());
            slider->setBounds ((int) r[0], (int) r[1], (int) sw, (int) sh);
            addAndMakeVisible (*slider);
            // The slider goes into skinnedControls, its LAF into lafs, and ownership of the slider
            // into controls.
            skinnedControls.push_back (slider.get());
            lafs.push_back (std::move (laf));
            controls.push_back (std::move (slider));
        }

        void addButton (ButtonLAF::ButtonTypes type, float x, float y, float w, float h, bool on)
        {
            // Gallery buttons never blink or act as momentary.
            auto laf = std::make_unique<ButtonLAF> (type, false, false);
            laf->theme = theme;
            laf->setupLAF (type);
            // rmsPeakText is drawn at two thirds of its size: 69 by 37 gives an image about 46 by
            // 24.7, still centred at 34.5, 18.5.
            const float scale = type == ButtonLAF::rmsPeakText ? 0.6666667f : 1.0f;
            laf->buttonWidth = (float) (int) w;
            laf->buttonHeight = (float) (int) h;
            laf->imageWidth = (float) (int) w * scale;
            laf->imageHeight = (float) (int) h * scale;
            laf->imageCentreX = (float) (int) w * 0.5f;
            laf->imageCentreY = (float) (int) h * 0.5f;

            auto button = std::make_unique<juce::ToggleButton>();
            button->setToggleState (on, juce::dontSendNotification);
            button->setLookAndFeel (laf.get());
            button->setBounds ((int) x, (int) y, (int) w, (int) h);
            addAndMakeVisible (*button);
            skinnedControls.push_back (button.get());
            lafs.push_back (std::move (laf));
            controls.push_back (std::move (button));
        }

        // Bars get a size and range but no theme or setupLAF call, and their size is stored as
        // whole numbers.
        void addBar (std::unique_ptr<BarSliderLAF> laf, float x, float y, int w, int h, double lo, double hi, double value)
        {
            laf->sliderWidth = w;
            laf->sliderHeight = h;
            auto slider = std::make_unique<juce::Slider>();
            slider->setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
            slider->setRange (lo, hi, 0.0);
            slider->setValue (value, juce::dontSendNotification);
            slider->setLookAndFeel (laf.get());
            slider->setBounds (middle (x, y, w, h));
            addAndMakeVisible (*slider);
            skinnedControls.push_back (slider.get());
            lafs.push_back (std::move (laf));
            controls.push_back (std::move (slider));
        }

        void addRing (float x, float y, Globals::CircleColour colour, float value)
        {
            // The ring's getter returns a fixed value, and one direct timerCallback call stands in
            // for a running timer before the first render.
            auto ring = std::make_unique<CircleLEDComponent> ([value] { return value; }, Globals::bright, colour);
            ring->setKnobTheme ((Globals::Theme) theme);
            ring->timerCallback (0);
            ring->setBounds (middle (x, y, 200, 180));
            addAndMakeVisible (*ring);
            skinnedControls.push_back (ring.get());
            // Rings own no LAF, so nothing goes into lafs.
            controls.push_back (std::move (ring));
        }

        int theme;
        juce::Image background, face;
        juce::Array<juce::Image> needle, levels, peaks, clip, limiterBar, grLimitLed;
        // lafs is declared before controls, so on destruction the controls go first even without
        // the destructor's clear.
        std::vector<std::unique_ptr<juce::LookAndFeel>> lafs;
        std::vector<std::unique_ptr<juce::Component>> controls;
    };

}

TEST (ControlGallery, EveryControlDrawsInEveryThemeAndTheThemesDiffer)
{
    // One shot per theme, kept so the themes can be compared afterwards.
    juce::Image shots[3];
    const char* names[] = { "dark", "bright", "grey" };

    for (int theme = 0; theme < 3; ++theme)
    {
        SCOPED_TRACE (names[theme]);
        Gallery gallery (theme);
        laftest::render (gallery); // first paints attach and settle the text boxes
        shots[theme] = laftest::render (gallery);

        // Each control is rendered alone and must not be blank; a failure names the control's
        // bounds.
        for (auto* control : gallery.skinnedControls)
            EXPECT_FALSE (laftest::isBlank (laftest::render (*control))) << "control at " << control->getBounds().toString();

        // The second shot of each theme is checked against its committed picture, named
        // gallery-dark.png and so on.
        EXPECT_TRUE (screenshots::matchesCommitted (shots[theme], juce::String ("gallery-") + names[theme] + ".png"));
    }

    // Every pair of themes must differ, with threshold 24, in more than half the pixels; for a
    // 2334 by 692 shot that is more than 807,564 of 1,615,128.
    const int pixels = shots[0].getWidth() * shots[0].getHeight();
    EXPECT_GT (laftest::countDifferentPixels (shots[0], shots[1], 24), pixels / 2);
    EXPECT_GT (laftest::countDifferentPixels (shots[0], shots[2], 24), pixels / 2);
    EXPECT_GT (laftest::countDifferentPixels (shots[1], shots[2], 24), pixels / 2);
}
