/*
 * Film-strip look for the editor's knobs, faders and stepped switches. The constructor cuts the
 * strip that stripOf picks for the type and theme. The first rotary paint attaches the look to its
 * slider as value, mouse and key listener, and detach, called from the destructor, undoes that.
 * Continuous controls pick a frame from the slider's proportion and switches from their value; a
 * click on a switch steps it through numStates positions. Mouse enter, move and exit drive three
 * timers that fade the value label in and out.
 */
#include "laf/SliderLAF.h"

#include "laf/EmbeddedImages.h"
#include "laf/FilmStrip.h"
#include "laf/Fonts.h"

#include <cmath>

namespace LAFs
{
    namespace
    {
        // Which embedded image a slider type draws from and how many frames it is cut into. The
        // defaults mean no strip.
        struct Strip
        {
            int image = -1;
            int frames = 0;
            bool positions = false; // a stepped switch: one frame per position
        };

        Strip stripOf (int type, int theme)
        {
            switch (type)
            {
                case SliderLAF::mainKnob:
                {
                    const int byTheme[] = { 61, 60, 62 };
                    // Only the main knob depends on the theme: themes 0, 1 and 2 pick images 61,
                    // 60 and 62. Any other theme gives image -1, so 160 null frames are cut and
                    // nothing is drawn.
                    return { (theme >= 0 && theme <= 2) ? byTheme[theme] : -1, 160, false };
                }
                case SliderLAF::themeSwitch:            return { 10, 3, true };
                case SliderLAF::trimScrew:              return { 63, 140, false };
                case SliderLAF::smallKnob:              return { 64, 140, false };
                case SliderLAF::horizontalFader:        return { 89, 140, false };
                case SliderLAF::transformerSwitch:      return { 14, 5, true };
                case SliderLAF::inEq1ModeSwitch:        return { 52, 3, true };
                case SliderLAF::inEq2ModeSwitch:        return { 54, 3, true };
                case SliderLAF::scEq1ModeSwitch:        return { 53, 3, true };
                case SliderLAF::scEq2ModeSwitch:        return { 55, 3, true };
                case SliderLAF::eqRoutingSwitch:        return { 51, 2, true };
                case SliderLAF::classSwitch:            return { 57, 3, true };
                case SliderLAF::clipperPositionSwitch:  return { 13, 5, true };
                case SliderLAF::midSideSwitch:          return { 35, 3, true };
                case SliderLAF::oversamplingTypeSwitch: return { 15, 3, true };
                case SliderLAF::filterOrderSwitch:      return { 59, 2, true };
                case SliderLAF::prePostSwitch:          return { 56, 2, true };
                case SliderLAF::verticalFader:          return { 90, 100, false };
                // Any other type gets zero frames, which setupLAF turns into an empty strip.
                default:                                return {};
            }
        }

        bool fadesLabel (const SliderLAF& laf)
        {
            // The label fades only while a slider is attached, the type is nonzero and a value
            // label exists and is wanted. Otherwise timerCallback does nothing.
            return laf.slider != nullptr && laf.type != 0 && laf.valueLabel != nullptr && laf.hasValueLabel;
        }
    }

    SliderLAF::SliderLAF (SliderTypes newType, bool isStepped)
        : type (newType), stepped (isStepped), labelFont (Fonts::plain (17.0f))
    {
        // setupLAF reads the theme member as it stands at construction.
        setupLAF (newType);
    }

    SliderLAF::~SliderLAF()
    {
        // Removing this look from the slider's listeners and drag callback leaves the slider
        // holding no pointer to it once it is gone.
        detach();
    }

    void SliderLAF::setupLAF (SliderTypes newType)
    {
        const auto strip = stripOf (newType, theme);

        // An unknown type clears the frames but keeps the previous numFrames and numStates.
        if (strip.frames == 0)
        {
            frames.clear();
            return;
        }

        numFrames = strip.frames;
        // Only switches set numStates; a knob or fader keeps whatever value numStates held.
        if (strip.positions)
            numStates = strip.frames;

        frames = FilmStrip::cut (EmbeddedImages::get (strip.image), numFrames);
    }

    void SliderLAF::applyVelocityDrag (juce::Slider& s, const juce::ModifierKeys& mods)
    {
        // Sensitivity is 0.01, threshold 0 and offset 0.1. The key that swaps the drag mode is
        // ctrl for a left press and the right button itself for a right press.
        if (mods.isLeftButtonDown())
            s.setVelocityModeParameters (0.01, 0, 0.1, true, juce::ModifierKeys::ctrlModifier);
        else if (mods.isRightButtonDown())
            s.setVelocityModeParameters (0.01, 0, 0.1, true, juce::ModifierKeys::rightButtonModifier);
    }

    void SliderLAF::attach (juce::Slider& s)
    {
        // The slider gets three registrations: value changes, its own mouse events (not its
        // children's) and key presses. detach removes all three.
        slider = &s;
        s.addListener (this);
        s.addMouseListener (this, false);
        s.addKeyListener (this);

        if (stepped)
        {
            // After the first press the framework's own dragging no longer
            // moves a switch; only click stepping (and its parameter) do.
            juce::Component::SafePointer<SliderLAF> self (this);
            // A drag that starts after this look is deleted finds the safe pointer null and does
            // nothing.
            s.onDragStart = [self]
            {
                if (self != nullptr && self->slider != nullptr && self->type != 0)
                    self->slider->setEnabled (false);
            };
            // This flag records that this look set onDragStart, so detach clears it only in that
            // case.
            installedDragStart = true;

            // Switches hide their value label.
            if (valueLabel != nullptr && hasValueLabel)
                valueLabel->setVisible (false);
        }
        else
        {
            // Continuous controls get a text box below only when hasValueLabel is set.
            // getSliderLayout positions the box.
            s.setTextBoxStyle (hasValueLabel ? juce::Slider::TextBoxBelow : juce::Slider::NoTextBox, false,
                               (int) sliderWidth, (int) (sliderHeight * 0.01f));
        }

        if (valueLabel != nullptr && hasValueLabel)
            valueLabel->setAlpha (0.0f);

        // Clearing firstPaint means attach runs only on the first paint.
        firstPaint = false;
    }

    void SliderLAF::detach()
    {
        if (slider == nullptr)
            return;

        slider->removeListener (this);
        slider->removeMouseListener (this);
        slider->removeKeyListener (this);

        if (installedDragStart)
            slider->onDragStart = nullptr;

        if (&slider->getLookAndFeel() == static_cast<juce::LookAndFeel*> (this))
            slider->setLookAndFeel (nullptr);

        slider = nullptr;
    }

    void SliderLAF::drawRotarySlider (juce::Graphics& g, int, int, int, int, float proportion,
                                      float, float, juce::Slider& s)
    {
        // The slider reference first arrives here, so attaching happens on the first paint.
        if (firstPaint)
            attach (s);

        // Example: imageWidth 144 with 144x144 knob frames gives height 144, while 205x176 ring
        // frames give 144 * 176 / 205 ≈ 123.6. An empty strip gives height 0, and nothing is
        // drawn.
        const float height = imageWidth * FilmStrip::aspectRatio (frames);
        drawnBounds = { imageCentreX - imageWidth * 0.5f, imageCentreY - height * 0.5f, imageWidth, height };

        // The oversampling type switch is drawn at dimmedOpacity while its value is 2.
        if (type == oversamplingTypeSwitch && s.getValue() == 2.0)
            g.setOpacity (dimmedOpacity);

        if (stepped)
        {
            // Switches take their frame from the value itself, counted against the frames actually
            // cut.
            FilmStrip::draw (g, frames, FilmStrip::frameForValue (frames.size(), s.getValue()), drawnBounds);
            return;
        }

        // lastFrameIndex is updated even while overrideFrame shows another frame.
        lastFrameIndex = FilmStrip::frameForProportion (numFrames, proportion);
        FilmStrip::draw (g, frames, overrideFrame ? overrideFrameIndex : lastFrameIndex, drawnBounds);
    }

    juce::Slider::SliderLayout SliderLAF::getSliderLayout (juce::Slider& s)
    {
        juce::Rectangle<int> panel;
        // The parent's bounds size the text box. Without a parent, the primary display's area is
        // used instead.
        if (auto* parent = s.getParentComponent())
            panel = parent->getLocalBounds();
        else if (auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
            panel = display->totalArea;

        // Example: in a 1000x600 panel a knob's text box is 100 by 25 pixels, centred horizontally
        // with its centre 12 pixels above the slider's bottom. A horizontal fader's box is 60
        // wide.
        const float widthFactor = (type == horizontalFader) ? 0.06f : 0.1f;
        const int textWidth = (int) (widthFactor * (float) panel.getWidth());
        const int textHeight = (int) (0.042f * (float) panel.getHeight());

        juce::Slider::SliderLayout layout;
        layout.sliderBounds = { 0, 0, (int) sliderWidth, (int) sliderHeight };
        layout.textBoxBounds = { (int) (sliderWidth * 0.5f) - textWidth / 2,
                                 (int) (sliderHeight - 0.02f * (float) panel.getHeight()) - textHeight / 2,
                                 textWidth, textHeight };
        return layout;
    }

    juce::Label* SliderLAF::createSliderTextBox (juce::Slider& s)
    {
        // The framework builds the label, and it is kept in valueLabel for attach and the fade
        // timers.
        auto* label = juce::LookAndFeel_V2::createSliderTextBox (s);
        valueLabel = label;

        const auto panelHeight = s.getParentComponent() != nullptr ? s.getParentComponent()->getHeight() : 0;
        label->setJustificationType (juce::Justification::centred);
        // The font height is 4% of the parent's height, which is 0 for a slider without a parent.
        label->setFont (labelFont.withHorizontalScale (0.95f).withHeight (0.04f * (float) panelHeight));
        label->setColour (juce::Label::textColourId, juce::Colours::white);
        label->setColour (juce::Label::textWhenEditingColourId, juce::Colours::white);
        label->setColour (juce::Label::backgroundColourId, juce::Colour (0x99000000));
        label->setColour (juce::Label::backgroundWhenEditingColourId, juce::Colours::black);
        label->setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);
        return label;
    }

    void SliderLAF::fillTextEditorBackground (juce::Graphics&, int, int height, juce::TextEditor& editor)
    {
        editor.setJustification (juce::Justification::centred);

        // Applying a font repaints the editor, so only do it when it changes;
        // doing it on every paint would repaint for as long as it is open.
        const auto font = Fonts::plain (14.0f).withHeight ((float) height).withHorizontalScale (0.95f);
        if (editor.getFont() != font)
            editor.applyFontToAllText (font);
    }

    void SliderLAF::mouseDown (const juce::MouseEvent& e)
    {
        // Nothing happens before attach or for type 0.
        if (slider == nullptr || type == 0)
            return;

        const auto& mods = e.mods;
        applyVelocityDrag (*slider, mods);

        if (! stepped)
            return;

        // A press with both buttons down counts as a left press.
        const bool left = mods.isLeftButtonDown();
        const bool right = ! left && mods.isRightButtonDown();
        if (! left && ! right)
            return;

        const auto value = slider->getValue();
        // The value is truncated and limited to ±1e6 before the int cast, and a non-finite value
        // counts as 0.
        const int v = std::isfinite (value) ? (int) juce::jlimit (-1.0e6, 1.0e6, std::trunc (value)) : 0;
        const int n = numStates;
        // With 3 states, a left click goes 0→1→2→0 and a right click goes 2→1→0→2. Out of range, a
        // value of 5 steps to 0 either way.
        int next = left ? (v + 1 >= n ? 0 : v + 1)
                        : (v <= n ? v - 1 : 0);
        if (next < 0)
            next = n - 1;

        slider->setValue (next, juce::sendNotification);

        // With shift held and shiftClickValue 0 or more, that value replaces the step, after the
        // stepped value has already been sent.
        if (mods.isShiftDown() && shiftClickValue >= 0)
            slider->setValue (shiftClickValue, juce::sendNotification);
    }

    void SliderLAF::mouseEnter (const juce::MouseEvent&)
    {
        // Entering cancels any fade-out and fades in at +0.2 per 25 ms tick, reaching full alpha
        // in five ticks.
        stopTimer (fadeOutTimer);
        startTimer (fadeInTimer, 25);
    }

    void SliderLAF::mouseMove (const juce::MouseEvent&)
    {
        // A move restarts the fade-in only when it is not already running, so a label fading out
        // returns when the mouse moves over the slider again.
        if (! isTimerRunning (fadeInTimer))
        {
            stopTimer (fadeOutTimer);
            startTimer (fadeInTimer, 25);
        }
    }

    void SliderLAF::mouseExit (const juce::MouseEvent&)
    {
        // After the mouse leaves, the label stays for a second. holdTimer then keeps waiting while
        // the slider or label is hovered, dragged or edited.
        startTimer (holdTimer, 1000);
    }

    void SliderLAF::timerCallback (int timerID)
    {
        if (! fadesLabel (*this))
            return;

        const auto alpha = valueLabel->getAlpha();
        // A visible label opens its editor on a single click; leaving the
        // editor keeps what was typed.
        valueLabel->setEditable (alpha >= 0.01f, false, false);

        switch (timerID)
        {
            case fadeInTimer:
                // The fade-in stops once the label reports full alpha.
                valueLabel->setAlpha (alpha + 0.2f);
                if (valueLabel->getAlpha() >= 1.0f)
                    stopTimer (fadeInTimer);
                break;

            case fadeOutTimer:
                // The fade-out takes 0.1 per 50 ms tick, about half a second from full alpha. Then
                // any editor still open is closed and its contents discarded.
                valueLabel->setAlpha (alpha - 0.1f);
                if (valueLabel->getAlpha() <= 0.0f)
                {
                    stopTimer (fadeOutTimer);
                    valueLabel->hideEditor (true);
                }
                break;

            case holdTimer:
                if (slider->isMouseOverOrDragging() || valueLabel->isMouseOverOrDragging() || valueLabel->isBeingEdited())
                    break;

                // Once nothing holds the label, the hold ends and the fade-out starts.
                stopTimer (holdTimer);
                startTimer (fadeOutTimer, 50);
                break;

            default:
                break;
        }
    }

    bool SliderLAF::keyPressed (const juce::KeyPress&, juce::Component*)
    {
        // Keeps the ctrl swap of the velocity drag current while a key is held.
        juce::ModifierKeys::getCurrentModifiersRealtime();
        // Returning false passes every key on to the slider's other handlers.
        return false;
    }
}
