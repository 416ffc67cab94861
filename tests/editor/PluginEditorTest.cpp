// The editor window: its size from the state, limits and aspect ratio, the
// top bar, painting, the rate-dependent settings, the section gesture, the
// host's parameter query, the re-synchronisation after a preset load and
// what it leaves behind when it closes.

#include "EditorWindowTestSupport.h"

#include "EditorTestSupport.h"
#include "editor/KeyState.h"
#include "editor/SettingsMenu.h"
#include "laf/EmbeddedImages.h"
#include "laf/LafTestSupport.h"
#include "tools/artwork/PanelLabels.h"

#include <cmath>
#include <limits>

namespace
{
    using P = PluginProcessor;

    // Compares the width with the height times the ratio. The allowance equals the ratio itself,
    // which is one pixel of height. For 1500 x 445 and a ratio of 1167/346 ≈ 3.373: 445 × 3.373 ≈
    // 1500.9, so the width is off by 0.9, well inside about 3.37.
    bool onAspectRatio (juce::Rectangle<int> r)
    {
        // Within the rounding of one pixel in either direction.
        return std::abs (r.getWidth() - r.getHeight() * PluginEditor::aspectRatio) <= PluginEditor::aspectRatio;
    }

    // Searches only the direct children and returns the first corner resizer found, or nullptr
    // when the editor has none.
    juce::ResizableCornerComponent* cornerResizerOf (juce::Component& c)
    {
        for (auto* child : c.getChildren())
            if (auto* corner = dynamic_cast<juce::ResizableCornerComponent*> (child))
                return corner;
        return nullptr;
    }

    // The editor's own painting, without its children.
    juce::Image paintOnly (PluginEditor& e)
    {
        // A transparent ARGB software image of the editor's size. Only `paint` is called on it, so
        // child components never appear in the result.
        juce::Image image (juce::Image::ARGB, e.getWidth(), e.getHeight(), true, juce::SoftwareImageType());
        juce::Graphics g (image);
        e.paint (g);
        return image;
    }

    // The largest per-channel difference, from 0 to 255. Alpha is not compared.
    int distance (juce::Colour a, juce::Colour b)
    {
        return juce::jmax (std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                           std::abs (a.getBlue() - b.getBlue()));
    }

    // The mean alpha over every pixel, on the 0–255 scale, so two renders can be compared by how
    // opaque they are overall.
    float averageAlpha (const juce::Image& image)
    {
        double sum = 0.0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                sum += image.getPixelAt (x, y).getAlpha();
        return (float) (sum / (image.getWidth() * image.getHeight()));
    }
}

//==============================================================================
TEST_F (EditorWindowTest, OpensAtTheStoredSizeWithinTheLimitsAndOnTheRatio)
{
    const auto nan = std::numeric_limits<double>::quiet_NaN();
    // Two screens besides the fixture's display. On 1920 x 1080 the limits are 1728 x 972. On 1280
    // x 720 the limit is below the base width, so the window cannot grow past 1167 x 346.
    const juce::Rectangle<int> xvfbScreen (0, 0, 1920, 1080), small (0, 0, 1280, 720);

    struct Case
    {
        const char* what;
        juce::var width, height;
        juce::Rectangle<int> screen;
        juce::Point<int> expected;
    };

    // A void var stands for a size never written; the loop skips `setExtra` for it, so the state
    // simply lacks that key.
    const juce::var missing; // not stored at all
    // Worked cases. 2334 x 692 on 1920 x 1080 is held to the width limit 1728, and its height
    // follows at 1728 / 3.373 ≈ 512. An off-ratio 2000 keeps its width, and its height becomes
    // 2000 / 3.373 ≈ 593. Likewise 1300 gives 385. Text, NaN, negatives, a lone width, infinity
    // and sizes below the base all fall back to 1167 x 346.
    const Case cases[] = {
        { "nothing stored", missing, missing, display, { 1167, 346 } },
        { "2334 x 692 on a large display", 2334, 692, display, { 2334, 692 } },
        { "2334 x 692 as stored text", "2334", "692", display, { 2334, 692 } },
        { "the same on a 1920 x 1080 display", 2334, 692, xvfbScreen, { 1728, 512 } },
        { "1750 x 519", "1750", "519", display, { 1750, 519 } },
        // The width stays; the height comes onto the ratio.
        { "off the ratio", 2000, 400, display, { 2000, 593 } },
        { "off the ratio the other way", 1300, 900, display, { 1300, 385 } },
        { "abc", "abc", "abc", display, { 1167, 346 } },
        { "NaN", nan, nan, display, { 1167, 346 } },
        { "NaN as text", "nan", "nan", display, { 1167, 346 } },
        { "-5", -5, -5, display, { 1167, 346 } },
        { "width only", 2334, missing, display, { 1167, 346 } },
        // The largest window of the display (2592 x 1620), on the ratio.
        { "1e20", 1.0e20, 1.0e20, display, { 2592, 768 } },
        { "1e20 as text", "1e20", "1e20", display, { 2592, 768 } },
        { "infinity", std::numeric_limits<double>::infinity(), 700, display, { 1167, 346 } },
        { "below the base size", 600, 178, display, { 1167, 346 } },
        { "a display too small for more", 2334, 692, small, { 1167, 346 } },
    };

    for (const auto& c : cases)
    {
        // A fresh processor for each case, so a size stored by one case cannot leak into the next.
        newProcessor();
        // The editor measures its limits against this screen when it opens.
        display = c.screen;
        if (! c.width.isVoid())
            setExtra (Globals::pWindowWidth, c.width);
        if (! c.height.isVoid())
            setExtra (Globals::pWindowHeight, c.height);

        // The local bounds start at 0,0, so their bottom-right corner is the window size itself.
        const auto bounds = openEditor().getLocalBounds();
        // The largest size for this case's screen, used to check that neither side passes it.
        const auto largest = PluginEditor::maximumWindowSize (c.screen);

        EXPECT_EQ (bounds.getBottomRight(), c.expected) << c.what;
        EXPECT_TRUE (onAspectRatio (bounds)) << c.what << ": " << bounds.toString();
        EXPECT_GE (bounds.getWidth(), 1167) << c.what;
        EXPECT_GE (bounds.getHeight(), 346) << c.what;
        EXPECT_LE (bounds.getWidth(), largest.x) << c.what;
        EXPECT_LE (bounds.getHeight(), largest.y) << c.what;
        // The panel must fill the editor exactly at whatever size it opened with.
        EXPECT_EQ (editor->gui.getBounds(), bounds) << c.what;
    }
}

TEST_F (EditorWindowTest, IsResizableByTheHostAndTheCornerWithinTheDisplayOnTheRatio)
{
    // A 1920 x 1080 screen gives limits of 1728 x 972, nine tenths of each side.
    display = { 0, 0, 1920, 1080 };
    auto& e = openEditor();

    EXPECT_TRUE (e.isResizable());
    auto* constrainer = e.getConstrainer();
    ASSERT_NE (constrainer, nullptr);
    EXPECT_EQ (constrainer->getMinimumWidth(), 1167);
    EXPECT_EQ (constrainer->getMinimumHeight(), 346);
    EXPECT_EQ (constrainer->getMaximumWidth(), 1728);
    EXPECT_EQ (constrainer->getMaximumHeight(), 972);
    // The ratio is held as the float quotient 1167/346, then widened to double. A double division
    // would differ in its last digits and fail the exact comparison.
    EXPECT_DOUBLE_EQ (constrainer->getFixedAspectRatio(), (double) (1167.0f / 346.0f)); // in single precision

    auto* corner = cornerResizerOf (e);
    ASSERT_NE (corner, nullptr);
    // The corner is 18 x 18, flush with the bottom-right of the base window.
    EXPECT_EQ (corner->getBounds(), juce::Rectangle<int> (1167 - 18, 346 - 18, 18, 18));

    // A host (or the corner) asking for any size gets one on the ratio inside the limits.
    for (auto asked : { juce::Rectangle<int> (0, 0, 1500, 445), { 0, 0, 1600, 300 }, { 0, 0, 4000, 2000 }, { 0, 0, 100, 100 } })
    {
        // The asked sizes are: on the ratio, too flat, too large and too small. Each must end on
        // the ratio and within 1728 x 972, with the panel filling the window.
        e.setBoundsConstrained (asked);
        const auto got = e.getLocalBounds();
        EXPECT_TRUE (onAspectRatio (got)) << asked.toString() << " -> " << got.toString();
        EXPECT_TRUE (juce::Rectangle<int> (0, 0, 1728, 972).contains (got)) << got.toString();
        EXPECT_EQ (e.gui.getBounds(), got);
        // The corner follows the right edge as the window changes size.
        EXPECT_EQ (corner->getRight(), got.getWidth());
    }
}

TEST_F (EditorWindowTest, TheCornerResizerLeavesTheWindowSizeButtonAndItsWordClearAtEverySize)
{
    // The artwork's placement of the word on the save-window-size button. `boxIn` places it inside
    // whatever rectangle the button occupies.
    const auto& word = *PanelArt::controlLabelOf ("saveWindowSizeButton");
    auto& e = openEditor();
    auto* corner = cornerResizerOf (e);
    ASSERT_NE (corner, nullptr);

    // The base size, sizes between, and the largest the test display allows.
    for (auto size : { juce::Point<int> (1167, 346), { 1774, 526 }, { 2304, 683 }, { 2592, 768 } })
    {
        SCOPED_TRACE (size.toString());
        // Every size is on the ratio. 2592 x 768 is the largest the fixture display allows, the
        // same size the 1e20 case opens at.
        e.setSize (size.x, size.y);
        ASSERT_EQ (e.gui.getBounds(), e.getLocalBounds());
        ASSERT_TRUE (corner->isVisible());
        ASSERT_EQ (corner->getBounds().getBottomRight(), size);

        const auto button = e.gui.saveWindowSizeButton.getBounds();
        // The word's box is worked out from the button's current bounds, so it moves and scales
        // with the button.
        const auto box = word.boxIn ({ (float) button.getX(), (float) button.getY(), (float) button.getWidth(), (float) button.getHeight() });
        const juce::Rectangle<float> wordArea (box.x, box.y, box.w, box.h);

        // The corner must touch neither the button nor its word, and the word must stay inside the
        // button.
        EXPECT_FALSE (corner->getBounds().intersects (button)) << button.toString();
        EXPECT_FALSE (corner->getBounds().toFloat().intersects (wordArea)) << wordArea.toString();
        EXPECT_TRUE (button.toFloat().contains (wordArea));
    }
}

TEST_F (EditorWindowTest, PlacesTheTopBarInTheDesignSpaceScaledToTheWindow)
{
    auto& e = openEditor();

    struct Case
    {
        juce::Component* control;
        juce::Rectangle<int> atBase, atDouble;
    };

    // Bounds at 1167 x 346 and at 2334 x 692. The larger bounds come from scaling design-space
    // positions, so they are not always exactly twice the base, as abCopyButton's x shows (802 →
    // 1605).
    const Case cases[] = {
        { &e.menuButton, { 1133, 3, 31, 19 }, { 2266, 6, 62, 38 } },
        { &e.abSwitch, { 752, 3, 48, 19 }, { 1504, 6, 96, 38 } },
        { &e.abCopyButton, { 802, 3, 32, 19 }, { 1605, 6, 64, 38 } },
        { &e.osButton, { 224, 3, 30, 19 }, { 448, 6, 60, 38 } },
        { &e.osTypeSwitch, { 256, 3, 23, 19 }, { 512, 6, 46, 38 } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.control->getBounds(), c.atBase) << c.control->getName();

    // Exactly twice the base size on both axes.
    e.setSize (2334, 692);
    for (const auto& c : cases)
        EXPECT_EQ (c.control->getBounds(), c.atDouble);

    // Each button's look draws over the button's whole box.
    EXPECT_FLOAT_EQ (e.menuButtonLAF.buttonWidth, 62.0f);
    // Each look takes its sizes from its control's doubled box. The menu button is 62 x 38, the
    // A/B switch's image centre is 48 (half of its 96 width), and the type switch is 46 wide.
    EXPECT_FLOAT_EQ (e.menuButtonLAF.imageHeight, 38.0f);
    EXPECT_FLOAT_EQ (e.abSwitchLAF.imageCentreX, 48.0f);
    EXPECT_TRUE (e.osButtonLAF.firstPaint);
    EXPECT_FLOAT_EQ (e.osTypeSwitchLAF.sliderWidth, 46.0f);

    // The about box: 0.6 x 0.8 of the window, centred.
    EXPECT_EQ (e.aboutBox.getBounds(), juce::Rectangle<int> (467, 70, 1400, 553));
}

TEST_F (EditorWindowTest, OversamplingControlsAreBoundToTheirParametersAndTheTypeShowsOnlyWhileOn)
{
    auto& e = openEditor();
    // One tick lets the editor read the parameters before the first checks.
    tick (e);
    EXPECT_FALSE (e.osButton.getToggleState());
    EXPECT_FALSE (e.osTypeSwitch.isVisible());

    // Clicking turns the oversampling parameter on, and that alone reveals the type switch.
    click (e.osButton);
    EXPECT_EQ (parameterValue (P::paramOversamplingButton), 1.0f);
    EXPECT_TRUE (e.osTypeSwitch.isVisible());

    // A synchronous notification pushes the value through the control's binding before the next
    // line reads the parameter.
    e.osTypeSwitch.setValue (2.0, juce::sendNotificationSync);
    EXPECT_EQ (parameterValue (P::paramOversamplingTypeSlider), 2.0f);

    // The host changes them: the controls follow.
    setParameter (P::paramOversamplingTypeSlider, 0.0f);
    // A change made on the host side reaches the switch without a tick.
    EXPECT_EQ (e.osTypeSwitch.getValue(), 0.0);
    // A second click turns oversampling off and hides the type switch again.
    click (e.osButton);
    EXPECT_EQ (parameterValue (P::paramOversamplingButton), 0.0f);
    EXPECT_FALSE (e.osTypeSwitch.isVisible());
}

TEST_F (EditorWindowTest, PaintsTheThemeBackgroundOverTheWholeWindow)
{
    // Set before opening, so the editor paints this theme from the start.
    setExtra (Globals::pThemeOpt, "grey");
    auto& e = openEditor();
    // A size other than the base, so a background drawn at its own size would not line up with the
    // samples.
    e.setSize (1500, 445);

    // The image this theme is expected to paint. It must load before any of its pixels are read.
    const auto background = EmbeddedImages::get (2);
    ASSERT_TRUE (background.isValid());
    const auto painted = paintOnly (e);

    // Stretched: each window pixel shows the background at the same fraction of its size.
    for (auto [fx, fy] : { std::pair { 0.1, 0.1 }, { 0.5, 0.5 }, { 0.93, 0.8 }, { 0.33, 0.95 }, { 0.7, 0.25 } })
    {
        // Samples the background at the same fractions as the window. For example, 0.5, 0.5 is the
        // centre of both.
        const auto expected = background.getPixelAt ((int) (fx * background.getWidth()), (int) (fy * background.getHeight()));
        const auto got = painted.getPixelAt ((int) (fx * 1500), (int) (fy * 445));
        // Up to 40 per channel, to allow for blending when the image is stretched.
        EXPECT_LE (distance (got, expected), 40) << fx << ", " << fy;
    }
}

//==============================================================================
TEST_F (EditorWindowTest, HDIsDimmedAbove96kHzAndTheLowestEQFrequencyFollowsOnlyARateChange)
{
    // 96 kHz is the highest rate at which HD is still shown at full strength.
    processor->setRateAndBufferSizeDetails (96000.0, 512);
    auto& e = openEditor();
    click (e.osButton);
    e.osTypeSwitch.setValue (2.0, juce::sendNotificationSync); // "HD"

    tick (e);
    // At 96 kHz HD stays undimmed, and the processor has recorded the rate.
    EXPECT_EQ (e.osTypeSwitchLAF.dimmedOpacity, 1.0f);
    EXPECT_EQ (processor->lastKnownSampleRate.load(), 96000);
    laftest::render (e.osTypeSwitch);
    const auto full = laftest::render (e.osTypeSwitch);
    // The reference render must carry visible content, or a halving could not be told apart from
    // nothing.
    ASSERT_GT (averageAlpha (full), 10.0f);

    // One hertz above 96 kHz is enough to dim HD to half opacity.
    processor->setRateAndBufferSizeDetails (96001.0, 512);
    tick (e);
    EXPECT_EQ (e.osTypeSwitchLAF.dimmedOpacity, 0.5f);
    const auto dimmed = laftest::render (e.osTypeSwitch);
    // Half opacity roughly halves the mean alpha, within 2 of the 0–255 scale.
    EXPECT_NEAR (averageAlpha (dimmed), 0.5f * averageAlpha (full), 2.0f);

    // The other positions are never dimmed.
    e.osTypeSwitch.setValue (1.0, juce::sendNotificationSync);
    // Position 1 is rendered while `dimmedOpacity` is still 0.5.
    const auto other = laftest::render (e.osTypeSwitch);
    // Rendering again at opacity 1 must give identical pixels, which shows the 0.5 never reached a
    // position other than HD.
    e.osTypeSwitchLAF.dimmedOpacity = 1.0f;
    EXPECT_EQ (laftest::countDifferentPixels (laftest::render (e.osTypeSwitch), other, 0), 0);

    // The band-1 knobs take the processor's lowest EQ frequency, at a rate change only.
    processor->eq1MinFrequency = 30;
    // Without a rate change, the tick leaves the knob's minimum at its earlier 15 and does not
    // pick up the new 30.
    tick (e);
    EXPECT_EQ (e.gui.paramInLowshelfBellFreqSlider.getMinimum(), 15.0);

    // The rate change to 44.1 kHz undims HD and applies the 30 Hz lowest frequency to all three
    // band-1 knobs, over 30–20000 with a skew of 0.5.
    processor->setRateAndBufferSizeDetails (44100.0, 512);
    tick (e);
    EXPECT_EQ (e.osTypeSwitchLAF.dimmedOpacity, 1.0f);
    for (auto* knob : { &e.gui.paramInLowshelfBellFreqSlider, &e.gui.paramScLowshelfBellFreqSlider,
                        &e.gui.tempLowshelfBellFreqSlider })
    {
        EXPECT_EQ (knob->getMinimum(), 30.0);
        EXPECT_EQ (knob->getMaximum(), 20000.0);
    }
    EXPECT_DOUBLE_EQ (e.gui.tempLowshelfBellFreqSlider.getSkewFactor(), 0.5);
}

TEST_F (EditorWindowTest, ANewWindowShowsHDDimmedAtOnceEvenWhenTheRateIsAlreadyKnown)
{
    // At 192 kHz the first window dims HD at its first tick.
    processor->setRateAndBufferSizeDetails (192000.0, 512);
    tick (openEditor());
    EXPECT_EQ (editor->osTypeSwitchLAF.dimmedOpacity, 0.5f);

    // Opening again replaces the editor. The processor already knows 192 kHz, so no rate change
    // follows, and the new window must still dim at its first tick.
    auto& reopened = openEditor();
    EXPECT_EQ (processor->lastKnownSampleRate.load(), 192000);
    tick (reopened);
    EXPECT_EQ (reopened.osTypeSwitchLAF.dimmedOpacity, 0.5f);
}

//==============================================================================
TEST_F (EditorWindowTest, CtrlAltOverASectionSwitchesItOffUntilBothKeysAreReleased)
{
    using M = juce::ModifierKeys;
    // The flags as plain ints, so the table can combine them with `|`.
    const int alt = M::altModifier, command = M::commandModifier, ctrl = M::ctrlModifier, shift = M::shiftModifier;

    auto& e = openEditor();
    juce::Component* hovered = nullptr;
    // Fakes the hover: the editor asks this function, which answers true only for the component
    // stored in `hovered`.
    e.isPointerOver = [&hovered] (const juce::Component& c) { return &c == hovered; };
    auto& clipper = e.gui.pClipperSldr;
    auto& release = e.gui.pClipperRlsSldr;

    struct Step
    {
        const char* what;
        int keys;
        juce::Component* over;
        bool clipperOn, highpassOn, o2On;
    };

    // On Linux command is ctrl: alt+command is ctrl+alt, and adding ctrl adds nothing.
    const bool ctrlIsCommand = ctrl == command;

    // A section goes off only while alt and command are both held over one of its knobs, and
    // either clipper knob counts. It stays off while either key remains down, even with the
    // pointer elsewhere, and comes back once both are up. Where ctrl is a separate key, adding it
    // stops the gesture. Moving from high-pass to O2 keeps high-pass off as well.
    const Step steps[] = {
        { "nothing held", 0, &release, true, true, true },
        { "alt alone", alt, &release, true, true, true },
        { "command alone", command, &release, true, true, true },
        { "alt+command away from the knobs", alt | command, &e.gui.paramThreshold, true, true, true },
        { "alt+command+ctrl over the release knob", alt | command | ctrl, &release, ! ctrlIsCommand, true, true },
        { "released", 0, &release, true, true, true },
        { "alt+command over the release knob", alt | command, &release, false, true, true },
        { "command released", alt, &release, false, true, true },
        { "alt released, command held", command, nullptr, false, true, true },
        { "both released", 0, nullptr, true, true, true },
        { "shift does not matter", alt | command | shift, &clipper, false, true, true },
        { "released again", shift, nullptr, true, true, true },
        { "over the high-pass knob", alt | command, &e.gui.paramHighpass, true, false, true },
        { "moving on to O2 keeps both off", alt | command, &e.gui.paramO2Slider, true, false, false },
        { "all back", 0, nullptr, true, true, true },
    };

    for (const auto& s : steps)
    {
        // The keys count as held only for this step; the scope ends with each pass of the loop.
        KeyState::ScopedHeld held { M (s.keys) };
        hovered = s.over;
        // The editor reads keys and hover on its tick, so nothing changes before this call.
        tick (e);

        EXPECT_EQ (processor->clipperEnabled.load(), s.clipperOn) << s.what;
        EXPECT_EQ (processor->highpassEnabled.load(), s.highpassOn) << s.what;
        EXPECT_EQ (processor->o2Enabled.load(), s.o2On) << s.what;

        // Both clipper knobs are greyed with their section.
        for (auto* knob : { &clipper, &release })
        {
            // Both clipper knobs are disabled and drawn at half alpha while their section is off.
            EXPECT_EQ (knob->isEnabled(), s.clipperOn) << s.what;
            EXPECT_NEAR (knob->getAlpha(), s.clipperOn ? 1.0f : 0.5f, 0.01f) << s.what;
        }
        EXPECT_NEAR (e.gui.paramHighpass.getAlpha(), s.highpassOn ? 1.0f : 0.5f, 0.01f) << s.what;
        EXPECT_NEAR (e.gui.paramO2Slider.getAlpha(), s.o2On ? 1.0f : 0.5f, 0.01f) << s.what;
    }
}

TEST_F (EditorWindowTest, TheHostLearnsTheParameterUnderTheMouse)
{
    auto& e = openEditor();

    // Maps an index to its parameter's id. Index -1 or any other out-of-range index reads a null
    // pointer from the array and gives "none".
    auto idAt = [this] (int index) -> juce::String
    {
        if (auto* p = dynamic_cast<juce::RangedAudioParameter*> (processor->getParameters()[index]))
            return p->paramID;
        return "none";
    };

    for (const auto* id : { "trshld", "cw_k27_linkper", "link", "clipper", "bypss", "schsw" })
    {
        // Looks the control up on the panel by its parameter id.
        auto* control = e.gui.findControl (id);
        ASSERT_NE (control, nullptr) << id;
        const int index = e.getControlParameterIndex (*control);
        EXPECT_EQ (idAt (index), id);
    }

    // The oversampling button lives on the editor, not on the panel, yet it still resolves.
    EXPECT_EQ (idAt (e.getControlParameterIndex (e.osButton)), "osbtn") << "named by the editor after its parameter";
    // Controls without a parameter, and the editor itself, answer -1.
    EXPECT_EQ (e.getControlParameterIndex (e.menuButton), -1);
    EXPECT_EQ (e.getControlParameterIndex (e.gui.meterResetButton), -1);
    EXPECT_EQ (e.getControlParameterIndex (e), -1);

    // A control's own part answers for the control.
    juce::Component part;
    // A bare child of the ratio knob answers with the knob's parameter. It is removed again before
    // it goes out of scope.
    e.gui.paramRatio.addChildComponent (part);
    EXPECT_EQ (idAt (e.getControlParameterIndex (part)), "ratio");
    e.gui.paramRatio.removeChildComponent (&part);
}

TEST_F (EditorWindowTest, StampsTheVersionIntoTheState)
{
    setExtra (Globals::pVersion, "1.0.0");
    openEditor();
    // Opening the editor writes its own version over the older one in the state.
    EXPECT_EQ (extra (Globals::pVersion), "2.2.2");
}

//==============================================================================
TEST_F (EditorWindowTest, APresetLoadedFromTheBarResynchronisesThePanelAtTheNextTick)
{
    // A preset with automatic attack, the input EQ in view, the dark theme and
    // the base window size stored in it.
    setParameter (P::paramAutoAttackButton, 1.0f);
    setParameter (P::paramEQsRoutingSwitch, 1.0f);
    setExtra (Globals::pThemeOpt, "preset");
    setExtra (Globals::pTheme, "dark");
    setExtra (Globals::pWindowWidth, 1167);
    setExtra (Globals::pWindowHeight, 346);
    juce::MemoryBlock blob;
    // The state, with these settings, is saved as a preset file in the folder the bar lists.
    processor->getStateInformation (blob);
    ASSERT_TRUE (presetFolder().getChildFile ("Alpha.Vorexpreset").replaceWithData (blob.getData(), blob.getSize()));

    // Back to the defaults, with the Default preset loaded.
    newProcessor();
    auto& e = openEditor();
    e.setSize (1500, 445);
    // The hand-over tick starts the processor's timer 0.
    tick (e, PluginEditor::handOverTimer);
    ASSERT_TRUE (processor->isTimerRunning (0));
    // With the defaults, the manual attack knob shows, not the automatic-speed one.
    EXPECT_TRUE (e.gui.paramAttackTime.isVisible());
    EXPECT_FALSE (e.gui.autoAttackSpeedRatioSlider.isVisible());

    auto& bar = e.gui.presetBar;
    // Two entries are listed, and id 2 selects the second.
    ASSERT_EQ (bar.presetBox.getNumItems(), 2);
    // Marks the selection as the user's, so choosing the entry loads the preset.
    bar.presetBoxLAF.changedByUser = 1;
    bar.presetBox.setSelectedId (2, juce::sendNotificationSync);
    ASSERT_EQ (parameterValue (P::paramAutoAttackButton), 1.0f) << "the preset was loaded";
    // The bar raises `presetChanged` and waits for the editor's tick to act on it.
    ASSERT_EQ (bar.presetChanged, 1);

    // Painting changes nothing.
    laftest::render (e);
    EXPECT_EQ (bar.presetChanged, 1);

    // The tick consumes the flag and re-reads the whole panel from the new state.
    tick (e);
    EXPECT_EQ (bar.presetChanged, 0);

    // No animation: the automatic-speed knob stands there already.
    EXPECT_TRUE (e.gui.autoAttackSpeedRatioSlider.isVisible());
    EXPECT_FALSE (e.gui.paramAttackTime.isVisible());
    EXPECT_FALSE (e.gui.tempAutoAttackSpeedRatioSlider.isVisible());
    // Neither the attack-swap animation nor the EQ-view animation starts after a load.
    EXPECT_FALSE (e.gui.isTimerRunning (K27GUI::attackSwapTimer));
    EXPECT_FALSE (e.gui.isTimerRunning (K27GUI::eqViewTimer));
    // Routing value 1 brings the input EQ's knobs into view instead of the sidechain's.
    EXPECT_TRUE (e.gui.paramInLowshelfBellFreqSlider.isVisible());
    EXPECT_FALSE (e.gui.paramScLowshelfBellFreqSlider.isVisible());

    // The preset's theme, and the window keeps its size.
    EXPECT_EQ (e.gui.theme, Globals::dark);
    // The dark theme comes from the preset, and the preset-theme control shows position 1.
    EXPECT_EQ (e.gui.presetThemeSlider.getValue(), 1.0);
    // The preset's stored 1167 x 346 is not applied. Instead the current 1500 x 445 is written
    // back into the state.
    EXPECT_EQ (e.getWidth(), 1500);
    EXPECT_EQ (extra (Globals::pWindowWidth), "1500");
    EXPECT_EQ (extra (Globals::pWindowHeight), "445");
    EXPECT_EQ (extra (Globals::pVersion), "2.2.2");

    // The editor's own changes within the second raise no modified marker.
    EXPECT_FALSE (processor->isTimerRunning (0));
    // Re-synchronising stops timer 0 and restarts the editor's hand-over timer, which opens a
    // window during which changes are not marked.
    EXPECT_TRUE (e.isTimerRunning (PluginEditor::handOverTimer));
    // A modification inside that window.
    processor->markModified();
    // The hand-over tick clears the modified flag and starts timer 0 again.
    tick (e, PluginEditor::handOverTimer);
    EXPECT_FALSE (processor->isModified());
    EXPECT_TRUE (processor->isTimerRunning (0));
    EXPECT_FALSE (e.isTimerRunning (PluginEditor::handOverTimer));
    // With nothing modified, the timer callback records "0" for the marker.
    processor->timerCallback (0);
    EXPECT_EQ (extra (Globals::pRedDotState), "0");
}

//==============================================================================
TEST_F (EditorWindowTest, ClosingLeavesTheProcessorRecordingTheMarkerWithEverySectionOn)
{
    using M = juce::ModifierKeys;

    struct Case
    {
        const char* what;
        // Prepares the open editor in a different way before it closes.
        std::function<void (PluginEditor&)> before;
    };

    const Case cases[] = {
        { "closed at once", [] (PluginEditor&) {} },
        { "closed after the hand-over", [] (PluginEditor& e) { tick (e, PluginEditor::handOverTimer); } },
        { "closed while the gesture is held", [] (PluginEditor& e)
          {
              // The pointer counts as over a knob of every section, so the held gesture switches
              // all three off.
              e.isPointerOver = [&e] (const juce::Component& c) { return &c == &e.gui.paramO2Slider || &c == &e.gui.pClipperSldr || &c == &e.gui.paramHighpass; };
              // The keys are held only inside this lambda, and the tick runs while they are held.
              // After it returns, no further tick runs before closing, so the sections stay off.
              KeyState::ScopedHeld held { M (M::altModifier | M::commandModifier) };
              tick (e);
          } },
        { "closed while re-synchronising", [] (PluginEditor& e)
          {
              tick (e, PluginEditor::handOverTimer);
              // Fires the panel's own hand-over timer directly.
              e.gui.timerCallback (K27GUI::handOverTimer); // the panel's is done too
              // Raising the flag and ticking puts the editor back into re-synchronisation, with
              // timer 0 stopped.
              e.gui.presetBar.presetChanged = 1;
              tick (e);
          } },
    };

    for (const auto& c : cases)
    {
        newProcessor();
        // Timer 0 stays stopped on a new processor until an editor hands over.
        EXPECT_FALSE (processor->isTimerRunning (0));
        auto& e = openEditor();
        c.before (e);
        // In the gesture case, O2 must really be off before closing, or the case would check
        // nothing.
        if (juce::String (c.what).contains ("gesture"))
        {
            ASSERT_FALSE (processor->o2Enabled.load());
        }

        // Closing must restart timer 0 at 400 ms and switch every section back on, whatever state
        // the editor was in.
        closeEditor();
        EXPECT_TRUE (processor->isTimerRunning (0)) << c.what;
        EXPECT_EQ (processor->getTimerInterval (0), 400) << c.what;
        EXPECT_TRUE (processor->highpassEnabled.load()) << c.what;
        EXPECT_TRUE (processor->o2Enabled.load()) << c.what;
        EXPECT_TRUE (processor->clipperEnabled.load()) << c.what;

        // The marker works again.
        setParameter (P::paramThreshold, -7.0f);
        // A threshold change followed by a timer callback must record "1", which shows marking
        // works again.
        processor->timerCallback (0);
        EXPECT_EQ (extra (Globals::pRedDotState), "1") << c.what;
    }
}

TEST_F (EditorWindowTest, OpensAndClosesTwentyTimesWithTimersRunningAndTheMenuOpen)
{
    auto& desktop = juce::Desktop::getInstance();
    // The desktop's component count before any window opens, to detect leftovers later.
    const int windowsBefore = desktop.getNumComponents();

    for (int round = 0; round < 20; ++round)
    {
        auto& e = openEditor();
        // Placed on the desktop and shown, so menus and message windows open as they would in a
        // host.
        e.addToDesktop (0);
        e.setVisible (true);
        // Three ticks of the editor's tick timer, then one panel-timer callback, so timers have
        // run before the close.
        tick (e, PluginEditor::tickTimer, 3);
        e.gui.timerCallback (K27GUI::panelTimer);

        // The conditions mix in: the about box in rounds 1, 3, 5…; a document warning in rounds 0,
        // 3, 6…; the hand-over in rounds 4, 9, 14 and 19; a save error in rounds 2, 6, 10, 14 and
        // 18.
        if (round % 2 == 1)
            e.menuActions.perform (SettingsMenu::about);
        if (round % 3 == 0)
            e.documents.displayDocument (e.documents.files[0], "File does not exist!");
        if (round % 5 == 4)
            tick (e, PluginEditor::handOverTimer);
        if (round % 4 == 2)
            e.presetFiles.showMessage ("Error whilst saving", "Couldn't write to the specified file!");

        click (e.menuButton);
        // The menu must actually be showing at the moment of closing.
        ASSERT_NE (e.getOpenMenu(), nullptr) << "round " << round;
        ASSERT_TRUE (e.getOpenMenu()->isShowing());
        auto* menu = e.getOpenMenu();

        // Pending asynchronous work runs before the close.
        editortest::runQueuedCallbacks();
        closeEditor();

        // The menu and the warning window went with the editor.
        editortest::runQueuedCallbacks();
        // Once queued deletions have run, no desktop component may still be the old menu. Its
        // pointer is only compared, never used.
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            EXPECT_NE (desktop.getComponent (i), menu);
        // Neither modal windows nor desktop windows may outlast the editor, and timer 0 runs again
        // after each close.
        EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0) << "round " << round;
        EXPECT_EQ (desktop.getNumComponents(), windowsBefore) << "round " << round;
        EXPECT_TRUE (processor->isTimerRunning (0));
    }
}
