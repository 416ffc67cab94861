// Construction, destruction and lookups of the main panel. Layout is in
// K27GUILayout.cpp, what the panel does while it lives in K27GUIBehaviour.cpp.
#include "editor/K27GUI.h"

#include "editor/K27GUIControlTable.h"
#include "laf/K27SoulSliderLAF.h"
#include "laf/LabelSliderLAF.h"
#include "processor/PluginProcessor.h"

namespace
{
    using Stage = MeterSources::Stage;
    using Channel = MeterSources::Channel;
    using Row = K27GUI::ControlRow;

    // row.member holds pointers to members of the panel; std::visit applies whichever one the row
    // carries to gui, so every child, whatever its concrete type, comes back as a plain
    // juce::Component.
    juce::Component& componentOf (const Row& row, K27GUI& gui)
    {
        return std::visit ([&gui] (auto member) -> juce::Component& { return gui.*member; }, row.member);
    }

    // Handed to the three CrossMovement couplers built in the constructor's initialiser list.
    constexpr auto shift = juce::ModifierKeys::shiftModifier;
}

// Builds one entry per control-table row, at the same index as the row, so looks[i] always belongs
// to children[i]. A row whose look is none of the four kinds keeps an entry with every pointer
// null, and its control is later drawn by the default look-and-feel.
std::array<K27GUI::RowLook, K27GUI::numControls> K27GUI::makeLooks()
{
    std::array<RowLook, numControls> made;
    const auto& table = K27GUIControls::rows();

    for (size_t i = 0; i < table.size(); ++i)
    {
        const auto& look = table[i].look;
        auto& out = made[i];

        if (look.kind == ControlRow::Look::slider)
        {
            auto laf = std::make_unique<LAFs::SliderLAF> ((LAFs::SliderLAF::SliderTypes) look.type, look.first);
            // The typed pointer is kept beside the owning one so later code can set slider-look
            // fields such as theme, hasValueLabel or overrideFrameIndex without casting.
            out.slider = laf.get();
            out.owned = std::move (laf);
        }
        else if (look.kind == ControlRow::Look::button)
        {
            auto laf = std::make_unique<LAFs::ButtonLAF> ((LAFs::ButtonLAF::ButtonTypes) look.type, look.first, look.second);
            // Same pattern as the slider branch: owned keeps the object alive and button gives
            // typed access for hit areas and re-theming.
            out.button = laf.get();
            out.owned = std::move (laf);
        }
        else if (look.kind == ControlRow::Look::labelBar)
        {
            auto laf = std::make_unique<LabelSliderLAF> (look.unit);
            // Bar looks are reachable only through barLookOf; retheme never touches them.
            out.bar = laf.get();
            out.owned = std::move (laf);
        }
        else if (look.kind == ControlRow::Look::soulBar)
        {
            auto laf = std::make_unique<K27SoulSliderLAF>();
            out.bar = laf.get();
            out.owned = std::move (laf);
        }
    }

    return made;
}

//==============================================================================
K27GUI::K27GUI (PluginProcessor& p)
    : juce::AudioProcessorEditor (p),
      processor (p),
      looks (makeLooks()),
      presetBar (p),
      grLimitLed (sources.gainReductionLimit()),
      inputMeterLeft (sources.level (Stage::input, Channel::left), sources.peak (Stage::input, Channel::left)),
      inputMeterRight (sources.level (Stage::input, Channel::right), sources.peak (Stage::input, Channel::right)),
      outputMeterLeft (sources.level (Stage::output, Channel::left), sources.peak (Stage::output, Channel::left)),
      outputMeterRight (sources.level (Stage::output, Channel::right), sources.peak (Stage::output, Channel::right)),
      gainReductionMeter (sources.gainReduction()),
      clipMeter (sources.clipperGainReduction(), sources.clipperGainReduction(), sources.blockCounter()),
      limiterMeter (sources.limiterGainReduction(), sources.limiterGainReduction(), sources.blockCounter()),
      thresholdRingLed (MeterSources::proportionOf (paramThreshold), Globals::bright, Globals::red),
      o2RingLed (MeterSources::proportionOf (paramO2Slider), Globals::bright, Globals::cyan),
      trimCrossMovement (paramInTrim, paramOutTrim, shift, true, false),
      inputGainCrossMovement (paramInputGain, paramMasterGain, shift, false, false),
      outputGainCrossMovement (paramOutputGain, paramMasterGain, shift, false, false)
{
    const auto& table = K27GUIControls::rows();

    // Names first: the couplers and the editor find controls by them.
    for (size_t i = 0; i < table.size(); ++i)
    {
        const auto& row = table[i];
        // Filling children before anything else lets attachParameters, prepareRow, rowOf and
        // findControl all work purely by row index.
        children[i] = &componentOf (row, *this);

        // A parameter ID wins over the row's own name; a row with neither keeps an empty component
        // name and cannot be found by findControl unless lookupName supplies one.
        if (row.id != nullptr)
            children[i]->setName (*row.id);
        else if (row.has (ControlRow::named))
            children[i]->setName (row.name);
    }

    // Every bound control shows its parameter's value and range before it is prepared.
    attachParameters();

    // The switch is continuous from 0 to 2 with no interval; applyPresetTheme treats only exactly
    // 1 and 2 as dark and grey, and every other value as bright.
    presetThemeSlider.setRange (0.0, 2.0, 0.0);
    presetThemeSlider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    // setSize calls resized when the size changes, so the first layout pass runs while only row 0
    // has been added.
    prepareRows (0, 0);

    setSize ((int) baseWidth, (int) baseHeight);

    // Rows 1 and 2 are themed with the default bright theme. readStartSettings then loads the
    // stored theme and meter colour, so rows 3 onward start in the stored theme.
    prepareRows (1, 2);
    readStartSettings();
    prepareRows (3, 78);

    prepareRows (79, 80);
    // Any stored text other than "in", an empty one included, shows the output levels.
    const bool showOutput = ! startVuPosition.equalsIgnoreCase ("in");
    // Set without notification; the handler runs once, deliberately, in the replay loop further
    // down.
    vuPositionButtonLeft.setToggleState (showOutput, juce::dontSendNotification);
    vuPositionButtonRight.setToggleState (showOutput, juce::dontSendNotification);

    prepareRows (81, 86);
    for (auto* copy : { &tempLowshelfBellFreqSlider, &tempHighshelfBellFreqSlider, &tempLowshelfBellGainSlider,
                        &tempHighshelfBellGainSlider })
        copy->setVisible (false);

    // The animation copies get their ranges after they are prepared. The frequency copies use skew
    // 0.5, so halfway along a copy lies at a quarter of its linear span.
    tempLowshelfBellFreqSlider.setRange (15.0, 20000.0, 0.0);
    tempHighshelfBellFreqSlider.setRange (100.0, 20000.0, 0.0);
    tempLowshelfBellFreqSlider.setSkewFactor (0.5, false);
    tempHighshelfBellFreqSlider.setSkewFactor (0.5, false);
    tempLowshelfBellGainSlider.setRange (0.0, (double) 1.2f, 0.0);
    tempHighshelfBellGainSlider.setRange (0.0, (double) 1.2f, 0.0);

    // With 150000 steps and 10000 skipped per 20 ms tick, a ramp reaches its target after 15
    // ticks, about 300 ms.
    for (auto& ramp : eqAnimationRamps)
        ramp.reset (rampSteps);

    prepareRows (87, 88);
    tempAutoAttackSpeedRatioSlider.setVisible (false);
    tempAutoReleaseSpeedRatioSlider.setVisible (false);

    for (auto& ramp : knobSwapRamps)
        ramp.reset (rampSteps);

    prepareRows (89, 96);

    // Fires only once, because handOverModifiedMarker stops this timer before it does anything
    // else.
    startTimer (handOverTimer, 1000);

    // Show the restored state: the handlers work as re-applications.
    for (auto* button : std::initializer_list<juce::Button*> { &paramInEQ1Button, &paramInEQ2Button, &paramScEQ1Button,
                                                               &paramScEQ2Button, &clipMeterModeButton, &pBWLimiterBtn,
                                                               &vuPositionButtonLeft, &vuPositionButtonRight })
        buttonClicked (button);

    // swapKnobs leaves this flag set, so both knob swaps below happen at once. The routing replay
    // must come last, because switchEQView is what clears the flag again.
    skipAnimation = true;
    buttonClicked (&paramAutoAttackButton);
    buttonClicked (&paramAutoReleaseButton);
    sliderValueChanged (&paramEQsRoutingSwitch);

    prepareRows (97, 97);
    // Any stored meter mode other than "rms", including an empty one, turns the toggle on, which
    // means peak.
    const auto meterMode = processor.getEXTRAState (Globals::pMeterMode, Globals::pEXTRATree).toString();
    paramMeterModeButton.setToggleState (! meterMode.equalsIgnoreCase ("rms"), juce::dontSendNotification);

    prepareRows (98, 98);

    // Every display, the panel's own tick among them, runs on the display
    // clock from here on; it ticks while the window shows.
    for (auto& display : displayTimers())
    {
        // Each display's own timer 0 is stopped so that only the clock drives it from now on; this
        // includes the panel's own panelTimer, which also has ID 0.
        display.timer->stopTimer (0);
        displayClock.add (*display.timer, 0, display.intervalMs);
    }

    // Called on each display refresh with the high-resolution millisecond counter, so every
    // display registered above advances against one shared time base.
    displayFrames = juce::VBlankAttachment (this, [this] { displayClock.advance (juce::Time::getMillisecondCounterHiRes()); });
}

K27GUI::~K27GUI()
{
    // Closed before the hand-over: give the modified marker back now, or the
    // processor would never record it again in this session.
    if (isTimerRunning (handOverTimer))
        handOverModifiedMarker();

    // Stops every panel timer so that no callback can run on members during destruction.
    for (int id : { panelTimer, handOverTimer, eqViewTimer, attackSwapTimer, releaseSwapTimer })
        stopTimer (id);

    // Nothing may reach a parameter through a control that is going away.
    sliderAttachments.clear();
    buttonAttachments.clear();
}

//==============================================================================
void K27GUI::attachParameters()
{
    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;
    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;

    // Rows with no attachment ID, or with an ID the value tree does not know, are skipped without
    // error. A child that is neither a slider nor a button is never bound, even when its row names
    // a parameter.
    const auto& table = K27GUIControls::rows();

    for (size_t i = 0; i < table.size(); ++i)
    {
        const auto* id = table[i].attachment;
        if (id == nullptr || processor.apvts.getParameter (*id) == nullptr)
            continue;

        if (auto* slider = dynamic_cast<juce::Slider*> (children[i]))
            sliderAttachments.push_back (std::make_unique<SliderAttachment> (processor.apvts, *id, *slider));
        else if (auto* button = dynamic_cast<juce::Button*> (children[i]))
            buttonAttachments.push_back (std::make_unique<ButtonAttachment> (processor.apvts, *id, *button));
    }
}

void K27GUI::readStartSettings()
{
    // Reads one setting as text from the extra-state tree; a missing key yields whatever
    // getEXTRAState returns, and every comparison below treats that as "not matched".
    auto text = [this] (const juce::String& key)
    {
        return processor.getEXTRAState (key, Globals::pEXTRATree).toString();
    };

    theme = Globals::themeFromText (text (Globals::pTheme));
    meterThemeType = Globals::meterThemeFromText (text (Globals::pClipMeterColour));

    // Same mapping as the click handler: "rms" in any case gives 0 and the toggle off, and
    // everything else gives 1 and the toggle on.
    const bool rms = text (Globals::pClipMeterMode).equalsIgnoreCase ("rms");
    clipMeterModeButton.setToggleState (! rms, juce::dontSendNotification);
    processor.parameterChanged (PluginProcessor::paramClipMeterDisplayUnit, rms ? 0.0f : 1.0f);

    // Kept only for the constructor, which applies it after the VU buttons have been added.
    startVuPosition = text (Globals::pVUMeterLRpos);
}

void K27GUI::prepareRows (int first, int last)
{
    // Both bounds are inclusive, so prepareRows (0, 0) prepares exactly one row.
    for (int i = first; i <= last; ++i)
        prepareRow (i);
}

void K27GUI::prepareRow (int index)
{
    const auto& row = K27GUIControls::rows()[(size_t) index];
    auto& look = looks[(size_t) index];
    auto& child = *children[(size_t) index];

    // The row's "before" hook runs ahead of theming and adding, so LEDs and the clip meter already
    // carry the panel's theme when they first appear.
    switch (row.before)
    {
        case ControlRow::Before::ringTheme:      static_cast<CircleLEDComponent&> (child).setKnobTheme ((Globals::Theme) theme); break;
        case ControlRow::Before::inputEqLed:     inEqLed.setup ((Globals::Theme) theme, EQLEDComponent::inputEq, EQLEDComponent::on); break;
        case ControlRow::Before::sideChainEqLed: scEqLed.setup ((Globals::Theme) theme, EQLEDComponent::sideChainEq, EQLEDComponent::on); break;
        case ControlRow::Before::clipMeterTheme: clipMeter.setTheme ((Globals::Theme) theme); break;
        case ControlRow::Before::nothing:        break;
    }

    // Every themed look starts in the panel's theme, whether it shows now or later.
    if (K27GUIControls::followsTheme (row.look))
        retheme (index);

    if (auto* button = dynamic_cast<juce::Button*> (&child))
    {
        // Every button child toggles on click, so buttonClicked always reads the state after the
        // click.
        button->setClickingTogglesState (true);
        if (look.owned != nullptr)
            button->setLookAndFeel (look.owned.get());
        // Unlistened buttons never reach buttonClicked; they stay bound only through their
        // attachments.
        if (! row.has (ControlRow::unlistened))
            button->addListener (this);
        addAndMakeVisible (button);

        // The hit area of a toggle depends on the button type its look draws; a toggle without a
        // button look keeps its default hit area.
        if (auto* toggle = dynamic_cast<MToggleButton*> (button); toggle != nullptr && look.button != nullptr)
            toggle->hitArea = MToggleButton::hitAreaForType (look.button->type);
    }
    else if (auto* slider = dynamic_cast<juce::Slider*> (&child))
    {
        if (auto* knob = dynamic_cast<MSlider*> (slider); knob != nullptr && row.has (ControlRow::knobHitShape))
            knob->useKnobHitShape();

        if (look.slider != nullptr)
        {
            look.slider->hasValueLabel = ! row.has (ControlRow::noValueLabel);
            look.slider->overrideFrame = row.has (ControlRow::overrideFrame);
            // A negative value means "keep the look's own default".
            if (row.shiftClickValue >= 0)
                look.slider->shiftClickValue = row.shiftClickValue;
        }

        // Every slider child becomes a rotary knob here, whatever its row says. A row with no
        // owned look passes null, which restores the default look-and-feel.
        slider->setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        slider->setLookAndFeel (look.owned.get());
        slider->addListener (this);
        addAndMakeVisible (slider);

        // Zero or a negative value leaves JUCE's default drag sensitivity.
        if (row.dragDistance > 0)
            slider->setMouseDragSensitivity (row.dragDistance);
    }
    else if (auto* label = dynamic_cast<juce::Label*> (&child))
    {
        if (row.has (ControlRow::readout))
        {
            label->setColour (juce::Label::textColourId, juce::Colours::limegreen);
            label->setJustificationType (juce::Justification::centred);
        }
        addAndMakeVisible (label);
    }
    else
    {
        addAndMakeVisible (child);
    }

    // The control stays added and visible but draws nothing.
    if (row.has (ControlRow::transparent))
        child.setAlpha (0.0f);

    switch (row.after)
    {
        case ControlRow::After::checkEQStates: checkEQStates(); break;
        // The cast is null for any child that is not a slider, and sliderValueChanged returns
        // immediately on null.
        case ControlRow::After::valueChanged:  sliderValueChanged (dynamic_cast<juce::Slider*> (&child)); break;
        // Adding the solo button made it visible: the mid/side mode decides again.
        case ControlRow::After::soloVisibility: sliderValueChanged (&paramDiMidSideClickableSlider); break;
        // Reapplies the meter face once the row that needs it exists, using the colour and theme
        // read at start.
        case ControlRow::After::meterFace:     setMeterThemeType ((Globals::MeterThemeType) meterThemeType, (Globals::Theme) theme); break;
        case ControlRow::After::nothing:       break;
    }
}

//==============================================================================
int K27GUI::rowOf (const juce::Component& c) const
{
    // A linear search; any component that is not one of the 99 children gives -1.
    for (size_t i = 0; i < children.size(); ++i)
        if (children[i] == &c)
            return (int) i;

    return -1;
}

juce::Component* K27GUI::findControl (juce::StringRef name) const
{
    const auto& table = K27GUIControls::rows();

    // The first row whose lookup name matches wins, so a duplicate name hides every later row that
    // uses it.
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i].lookupName() == name)
            return children[i];

    return nullptr;
}

LAFs::SliderLAF* K27GUI::sliderLookOf (const juce::Component& c) const
{
    const int i = rowOf (c);
    // Null both for a component that is not a child and for a row whose look is of another kind.
    return i >= 0 ? looks[(size_t) i].slider : nullptr;
}

LAFs::ButtonLAF* K27GUI::buttonLookOf (const juce::Component& c) const
{
    const int i = rowOf (c);
    return i >= 0 ? looks[(size_t) i].button : nullptr;
}

BarSliderLAF* K27GUI::barLookOf (const juce::Component& c) const
{
    const int i = rowOf (c);
    return i >= 0 ? looks[(size_t) i].bar : nullptr;
}

void K27GUI::saveCurrentPluginWindowSize()
{
    // The result of setExtra is dropped here; the caller decides whether to tell the host.
    setExtra (getWidth(), Globals::pWindowWidth);
    setExtra (getHeight(), Globals::pWindowHeight);
}

bool K27GUI::setExtra (const juce::var& value, const juce::String& key)
{
    // Compares stored text before and after the write. For example, storing the int 1167 where
    // "1167" is already stored reports false.
    const auto before = processor.getEXTRAState (key, Globals::pEXTRATree).toString();
    processor.setEXTRAState (value, key, Globals::pEXTRATree);
    return before != value.toString();
}
