// Changing the theme while the window is open: afterwards every part of the
// window must look as it does in a window opened in the new theme, so no
// knob, button, LED, meter, face or background stays in the old one.

#include "EditorWindowTestSupport.h"

#include "laf/LafTestSupport.h"

#include <typeinfo>

namespace
{
    using P = PluginProcessor;

    // What a window shows once its timers have run and its looks are
    // attached. The block counter moves as while audio runs, so the clip
    // meter holds its reading however often this is called.
    juce::Image settledPicture (PluginEditor& e, PluginProcessor& p)
    {
        e.timerCallback (PluginEditor::tickTimer);
        for (int i = 0; i < 8; ++i, ++p.blockCounter)
            for (auto* c : std::initializer_list<juce::MultiTimer*> { &e.gui.inputMeterLeft, &e.gui.inputMeterRight,
                                                                      &e.gui.outputMeterLeft, &e.gui.outputMeterRight,
                                                                      &e.gui.gainReductionMeter, &e.gui.clipMeter,
                                                                      &e.gui.limiterMeter, &e.gui.grLimitLed,
                                                                      &e.gui.thresholdRingLed, &e.gui.o2RingLed })
                c->timerCallback (0);
        e.gui.timerCallback (K27GUI::panelTimer);

        laftest::render (e); // the first paints attach the looks
        return laftest::render (e);
    }

    // The visible parts of the window (the panel's children and the top
    // bar) whose pixels differ between the two pictures.
    juce::StringArray partsThatDiffer (PluginEditor& e, const juce::Image& shown, const juce::Image& expected)
    {
        juce::StringArray differing;
        const auto window = e.getLocalBounds();

        auto compare = [&] (juce::Component& part, juce::Rectangle<int> area, const juce::String& name)
        {
            area = area.getIntersection (window);
            if (! part.isVisible() || area.isEmpty())
                return;

            if (laftest::countDifferentPixels (shown.getClippedImage (area), expected.getClippedImage (area), 24) > 0)
                differing.add (name.isNotEmpty() ? name : juce::String (typeid (part).name()) + " at " + area.toString());
        };

        for (auto* child : e.gui.getChildren())
            compare (*child, child->getBounds() + e.gui.getPosition(), child->getName());

        for (auto* child : e.getChildren())
            if (child != &e.gui)
                compare (*child, child->getBounds(), child->getName().isNotEmpty() ? child->getName() : "top bar");

        // The rest: background and meter face.
        if (laftest::countDifferentPixels (shown, expected, 24) > 0 && differing.isEmpty())
            differing.add ("the window outside its controls");

        return differing;
    }

    class ThemeChangeTest : public EditorWindowTest
    {
    protected:
        // Settings that show as many themed parts as possible: both input EQ
        // bands on (mode switches and LEDs), automatic attack (its speed
        // knob), the limiter, a held gain-reduction limit and every meter
        // away from its floor.
        void setUpState (const juce::String& option, const juce::String& presetTheme)
        {
            newProcessor();
            setExtra (Globals::pThemeOpt, option);
            setExtra (Globals::pTheme, presetTheme);

            const std::pair<const juce::String*, float> values[] = {
                { &P::paramEQsRoutingSwitch, 1.0f }, { &P::paramInEQ1Button, 1.0f }, { &P::paramInEQ2Button, 1.0f },
                { &P::paramAutoAttackButton, 1.0f }, { &P::pBWLimiterBtn, 1.0f }, { &P::paramThreshold, -20.0f },
                { &P::paramO2Slider, 0.5f }, { &P::paramLinkButton, 1.0f }, { &P::paramExpanderButton, 1.0f },
            };
            for (auto& [id, value] : values)
                setParameter (*id, value);

            processor->inRmsLeft = -12.0f;
            processor->outRmsRight = -18.0f;
            processor->gainReductionDb = 6.0f;
            processor->clipperGainReduction = 3.0f;
            processor->limiterGainReduction = 2.0f;
            processor->grLimitReached = 1;
        }
    };
}

TEST_F (ThemeChangeTest, ChangingTheThemeWithTheWindowOpenRethemesEveryPartOfIt)
{
    const char* themes[] = { "bright", "dark", "grey" };
    const double switchValues[] = { 0.0, 1.0, 2.0 }; // the panel's switch: bright, dark, grey

    // The theme comes from the settings menu's option, or with the option
    // "preset" from the panel's per-preset switch.
    auto setUpTheme = [this, &themes] (bool perPreset, int theme)
    {
        setUpState (perPreset ? "preset" : themes[theme], perPreset ? themes[theme] : "bright");
    };

    auto change = [&themes, &switchValues] (PluginEditor& e, bool perPreset, int theme)
    {
        if (perPreset)
            e.gui.presetThemeSlider.setValue (switchValues[theme], juce::sendNotificationSync);
        else
            e.chooseThemeOption (themes[theme]);
    };

    for (bool perPreset : { false, true })
        for (int to = 0; to < 3; ++to)
        {
            setUpTheme (perPreset, to);
            const auto expected = settledPicture (openEditor(), *processor);

            for (int from = 0; from < 3; ++from)
            {
                if (from == to)
                    continue;

                SCOPED_TRACE (juce::String (perPreset ? "switch" : "menu") + ": " + themes[from] + " to " + themes[to]);
                setUpTheme (perPreset, from);
                auto& e = openEditor();
                const auto before = settledPicture (e, *processor);
                ASSERT_FALSE (partsThatDiffer (e, before, expected).isEmpty()) << "the themes look alike";

                change (e, perPreset, to);
                const auto after = settledPicture (e, *processor);
                EXPECT_EQ (partsThatDiffer (e, after, expected).joinIntoString (", "), "");
            }
        }
}
