// The editor window: construction, size and limits, the top bar's layout,
// painting, the timers, mouse handling, the section gesture and the host's
// queries. The menu, themes and A/B compare are in PluginEditorSettings.cpp.
#include "editor/PluginEditor.h"

#include "editor/KeyState.h"
#include "editor/PanelLayoutTable.h"
#include "editor/SettingsMenu.h"
#include "processor/Globals.h"
#include "processor/PluginProcessor.h"

#include <cmath>

namespace
{
    PluginEditor::DisplayAreaQuery& installedDisplayAreaQuery()
    {
        static PluginEditor::DisplayAreaQuery query;
        return query;
    }

    // A stored window dimension as a number of pixels, or 0 when it is not a
    // finite positive number. Anything beyond `largest` counts as `largest`,
    // so no value can overflow the conversion to int.
    double storedDimension (const juce::var& stored, int largest)
    {
        const auto value = (double) (float) (double) stored; // read as double, then single precision
        if (! std::isfinite (value) || value <= 0.0)
            return 0.0;

        return juce::jmin (value, (double) largest);
    }

    // The processing section a control switches, by its component name.
    std::atomic<bool>* sectionFlagOf (PluginProcessor& p, const juce::Component& c)
    {
        const auto& name = c.getName();

        if (name.equalsIgnoreCase (PluginProcessor::paramHighpass)) return &p.highpassEnabled;
        if (name.equalsIgnoreCase (PluginProcessor::paramO2Slider)) return &p.o2Enabled;
        if (name.equalsIgnoreCase (PluginProcessor::pClipperSldr))  return &p.clipperEnabled;
        return nullptr;
    }

    // A control without a section is never off.
    bool isSectionOff (PluginProcessor& p, const juce::Component& c)
    {
        const auto* flag = sectionFlagOf (p, c);
        return flag != nullptr && ! flag->load();
    }

    // Switches the sections of both controls and greys the controls while off.
    void switchSections (PluginProcessor& p, juce::Component& a, juce::Component& b, bool on)
    {
        for (auto* c : { &a, &b })
        {
            if (auto* flag = sectionFlagOf (p, *c))
                *flag = on;

            c->setAlpha (on ? 1.0f : 0.5f);
            c->setEnabled (on);
            c->repaint();
        }
    }
}

//==============================================================================
PluginEditor::PluginEditor (PluginProcessor& p)
    : juce::AudioProcessorEditor (p),
      gui (p),
      processor (p),
      aboutBox (p),
      presetFiles (p.presetManager)
{
    // Named after their parameters, as the panel's controls are, so the host
    // finds them under the mouse.
    osButton.setName (PluginProcessor::paramOversamplingButton);
    osTypeSwitch.setName (PluginProcessor::paramOversamplingTypeSlider);
    osTypeSwitch.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    osTypeSwitch.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    osButtonAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (
        processor.apvts, PluginProcessor::paramOversamplingButton, osButton);
    osTypeAttachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (
        processor.apvts, PluginProcessor::paramOversamplingTypeSlider, osTypeSwitch);

    isPointerOver = [] (const juce::Component& c) { return c.isMouseOverOrDragging (true); };
    fillMenuActions();

    addKeyListener (this);
    // Clicks on any child reach mouseDown, so any click can close the about box.
    addMouseListener (this, true);

    setUpWindowSize();
    documents.defineFileLocations();
    addTopBar();

    startTimer (tickTimer, 100);
    startTimer (handOverTimer, 1000);

    checkVersionFromState();
    checkTheme();
}

PluginEditor::~PluginEditor()
{
    stopTimer (tickTimer);

    // Closed before the hand-over (or while re-synchronising): the processor
    // must record the modified marker again.
    if (isTimerRunning (handOverTimer))
        handOverModifiedMarker();
    processor.resumeModifiedMarker();

    // Closed while the section gesture was held: nothing stays switched off.
    processor.highpassEnabled = true;
    processor.o2Enabled = true;
    processor.clipperEnabled = true;

    SettingsMenu::close (openMenu.getComponent());
    documents.closeWindows();
    failureMessage.closeAll();

    removeMouseListener (this);
    removeKeyListener (this);

    for (auto* button : { &menuButton, &abSwitch, &abCopyButton, &osButton })
        button->removeListener (this);
}

//==============================================================================
void PluginEditor::setDisplayAreaQuery (DisplayAreaQuery query)
{
    installedDisplayAreaQuery() = std::move (query);
}

juce::Rectangle<int> PluginEditor::displayArea()
{
    if (auto& query = installedDisplayAreaQuery())
        return query();

    return juce::Desktop::getInstance().getDisplays().getTotalBounds (true);
}

juce::Point<int> PluginEditor::maximumWindowSize (juce::Rectangle<int> display)
{
    return { juce::jmax (baseWidth, (int) (0.9 * display.getWidth())),
             juce::jmax (baseHeight, (int) (0.9 * display.getHeight())) };
}

juce::Point<int> PluginEditor::storedWindowSize (const juce::var& width, const juce::var& height,
                                                 juce::Rectangle<int> display)
{
    const auto largest = maximumWindowSize (display);
    const auto w = storedDimension (width, largest.x);
    const auto h = storedDimension (height, largest.y);

    if (w > 0.0 && h > 0.0)
        return { juce::jmax (1, (int) w), juce::jmax (1, (int) h) };

    return { baseWidth, baseHeight };
}

void PluginEditor::setUpWindowSize()
{
    const auto display = displayArea();
    const auto size = storedWindowSize (processor.getEXTRAState (Globals::pWindowWidth, Globals::pEXTRATree),
                                        processor.getEXTRAState (Globals::pWindowHeight, Globals::pEXTRATree),
                                        display);
    const auto largest = maximumWindowSize (display);

    // The second pass sets the size again under the limits and ratio of the
    // first, which brings a stored size within them and onto the ratio.
    for (int pass = 0; pass < 2; ++pass)
    {
        setSize (size.x, size.y);
        setResizable (true, true);
        setResizeLimits (baseWidth, baseHeight, largest.x, largest.y);
        getConstrainer()->setFixedAspectRatio ((double) aspectRatio);
    }
}

void PluginEditor::addTopBar()
{
    addAndMakeVisible (gui);

    menuButton.setClickingTogglesState (true);
    menuButton.setLookAndFeel (&menuButtonLAF);
    menuButton.addListener (this);
    addAndMakeVisible (menuButton);

    addChildComponent (aboutBox);

    for (auto [button, look] : { std::pair { &abSwitch, &abSwitchLAF }, std::pair { &abCopyButton, &abCopyLAF } })
    {
        button->setClickingTogglesState (true);
        button->setLookAndFeel (look);
        button->addListener (this);
        addAndMakeVisible (button);
    }

    abSwitch.setToggleState (processor.abIndex != 0, juce::dontSendNotification);
    abCopyLAF.changeImageOfLAF (LAFs::ButtonLAF::abCopy, processor.abIndex);

    osTypeSwitch.setLookAndFeel (&osTypeSwitchLAF);
    addAndMakeVisible (osTypeSwitch);

    osButton.setClickingTogglesState (true);
    osButton.setLookAndFeel (&osButtonLAF);
    osButton.addListener (this);
    addAndMakeVisible (osButton);

    resized();
}

//==============================================================================
void PluginEditor::resized()
{
    gui.setBounds (getLocalBounds());
    aboutBox.setBounds (VersionWindowGui::boundsInEditor (getWidth(), getHeight()));
    placeTopBar();
}

void PluginEditor::placeTopBar()
{
    const std::pair<juce::ToggleButton*, LAFs::ButtonLAF*> buttons[] = {
        { &menuButton, &menuButtonLAF }, { &abSwitch, &abSwitchLAF }, { &abCopyButton, &abCopyLAF }, { &osButton, &osButtonLAF }
    };

    // The top-bar rows name the buttons in this order, then the type switch.
    static_assert (PanelLayout::editorRows.size() == 5);

    for (size_t i = 0; i < std::size (buttons); ++i)
    {
        const auto& row = PanelLayout::editorRows[i];
        gui.setButtonPos (row.x, row.y, row.w, row.h, *buttons[i].first, buttons[i].second);
    }

    const auto& typeRow = PanelLayout::editorRows[4];
    gui.setSliderPos (typeRow.x, typeRow.y, typeRow.w, typeRow.h, osTypeSwitch, osTypeSwitchLAF);
}

void PluginEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
    const auto area = getLocalBounds().toFloat();

    if (aboutBox.shown != 0)
    {
        g.drawImage (blurredSnapshot, area, juce::RectanglePlacement::stretchToFit);
        g.setColour (veilColour.withAlpha (0.2f));
        g.fillAll();
    }
    else
    {
        g.drawImage (gui.backgroundImage, area, juce::RectanglePlacement::stretchToFit);
    }
}

//==============================================================================
void PluginEditor::timerCallback (int timerID)
{
    if (timerID == handOverTimer)
    {
        handOverModifiedMarker();
        return;
    }

    if (timerID != tickTimer)
        return;

    // Nothing that changes state runs in paint: a preset the user loaded is
    // taken up here, at most one tick later.
    if (gui.presetBar.presetChanged != 0)
        resynchroniseAfterPresetLoad();

    updateForSampleRate();
    applyAboutBoxRequest();

    // What only keeps the picture current stops while nobody can see it:
    // the window hidden, or minimised.
    gui.displayClock.setRunning (isShowing());

    // The host learns of editor-only changes within a tick even while the
    // panel's own tick is stopped with the displays.
    gui.notifyHostOfEditorOnlyChange();

    disableParam (gui.paramHighpass, gui.paramHighpass);
    disableParam (gui.paramO2Slider, gui.paramO2Slider);
    disableParam (gui.pClipperSldr, gui.pClipperRlsSldr);
    enableParam (gui.paramHighpass, gui.paramHighpass);
    enableParam (gui.paramO2Slider, gui.paramO2Slider);
    enableParam (gui.pClipperSldr, gui.pClipperRlsSldr);
}

void PluginEditor::handOverModifiedMarker()
{
    // The marker raised while the editor set itself up is dropped.
    stopTimer (handOverTimer);
    processor.handBackModifiedMarker();
    gui.presetBar.resized();
}

void PluginEditor::updateForSampleRate()
{
    const int rate = (int) processor.getSampleRate();

    // A new window shows the rate's settings at once, even when an earlier
    // window already saw this rate.
    if (rate == processor.lastKnownSampleRate && rateShown)
        return;

    processor.lastKnownSampleRate = rate;
    rateShown = true;

    // "HD" is dimmed above 96 kHz.
    osTypeSwitchLAF.dimmedOpacity = rate >= 96001 ? 0.5f : 1.0f;
    osTypeSwitch.repaint();

    const auto lowest = (double) processor.eq1MinFrequency.load();
    auto& in = gui.paramInLowshelfBellFreqSlider;
    auto& sc = gui.paramScLowshelfBellFreqSlider;

    if (in.getMinimum() != lowest || sc.getMinimum() != lowest)
        for (auto* knob : { &in, &sc, &gui.tempLowshelfBellFreqSlider })
            knob->setRange (lowest, knob->getMaximum(), 0.0);
}

void PluginEditor::applyAboutBoxRequest()
{
    if (aboutBox.shown == aboutBox.lastShown)
        return;

    aboutBox.setVisible (aboutBox.shown != 0);
    setVisibilityOfGuiParts (aboutBox.shown == 0 ? 1 : 0);
    aboutBox.lastShown = aboutBox.shown;
    repaint();
}

void PluginEditor::resynchroniseAfterPresetLoad()
{
    gui.presetBar.presetChanged = 0;

    // The loaded state's knob swaps and EQ view appear at once.
    gui.skipAnimation = true;
    gui.buttonClicked (&gui.paramAutoAttackButton);
    gui.buttonClicked (&gui.paramAutoReleaseButton);
    gui.sliderValueChanged (&gui.paramEQsRoutingSwitch);

    checkTheme();
    gui.saveCurrentPluginWindowSize(); // the window keeps its size

    // The changes made here are not the user's: hold the marker for a second.
    processor.takeOverModifiedMarker();
    startTimer (handOverTimer, 1000);
    checkVersionFromState();
}

void PluginEditor::setVisibilityOfGuiParts (int visible)
{
    for (auto* part : std::initializer_list<juce::Component*> { &abSwitch, &abCopyButton, &menuButton, &osButton, &gui })
        part->setVisible (visible != 0);

    osTypeSwitch.setVisible (visible != 0 && osButton.getToggleState());
}

void PluginEditor::checkVersionFromState()
{
    processor.setEXTRAState (VersionWindowGui::productVersion(), Globals::pVersion, Globals::pEXTRATree);
}

//==============================================================================
void PluginEditor::disableParam (juce::Component& a, juce::Component& b)
{
    const auto held = KeyState::current().getRawFlags() & juce::ModifierKeys::ctrlAltCommandModifiers;
    if (held != (juce::ModifierKeys::altModifier | juce::ModifierKeys::commandModifier))
        return;

    if (! isPointerOver (a) && ! isPointerOver (b))
        return;

    if (isSectionOff (processor, a) && isSectionOff (processor, b))
        return;

    switchSections (processor, a, b, false);
}

void PluginEditor::enableParam (juce::Component& a, juce::Component& b)
{
    const auto held = KeyState::current();
    if (held.isAltDown() || held.isCommandDown())
        return;

    if (! isSectionOff (processor, a) && ! isSectionOff (processor, b))
        return;

    switchSections (processor, a, b, true);
}

//==============================================================================
void PluginEditor::mouseDown (const juce::MouseEvent& e)
{
    if (aboutBox.shown != 0)
        aboutBox.closeUnlessOnLink (e.getEventRelativeTo (&aboutBox).getPosition());
}

int PluginEditor::getControlParameterIndex (juce::Component& c)
{
    // The host asks about the innermost component under the mouse; a
    // control's own parts (its text box, say) answer for the control.
    for (auto* component = &c; component != nullptr && component != this; component = component->getParentComponent())
        if (auto* parameter = processor.apvts.getParameter (component->getName()))
            return parameter->getParameterIndex();

    return -1;
}

void PluginEditor::buttonClicked (juce::Button* button)
{
    if (button == &menuButton)
    {
        // A click that finds the menu button still on turns it off and shows nothing.
        if (menuButton.getToggleState())
            showSettingsMenu();
    }
    else if (button == &abSwitch)
    {
        switchAB();
    }
    else if (button == &abCopyButton)
    {
        copyAB();
    }
    else if (button == &osButton)
    {
        osTypeSwitch.setVisible (osButton.getToggleState());
    }
}
