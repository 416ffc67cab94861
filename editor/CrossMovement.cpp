/*
 * Couples two sliders by polling. A press on either slider with the modifier held starts a 100 ms
 * timer and snapshots both values. Each tick compares the dragged slider with its last value and
 * moves the other slider by the opposite amount, and the release stops the timer. The dragged
 * slider is recognised by its component name, and firstStart and secondStart carry the baseline
 * from tick to tick.
 */
#include "editor/CrossMovement.h"

#include "editor/KeyState.h"

CrossMovement::CrossMovement (juce::Slider& firstSlider, juce::Slider& secondSlider, juce::ModifierKeys::Flags modifierKey,
                              bool coupleBothWays, bool)
    : first (&firstSlider)
    , second (&secondSlider)
    , bothWays (coupleBothWays)
    , modifier (modifierKey)
{
    // The value callback is empty; the coupling runs from the timer alone.
    second->addListener (this);
    first->addListener (this);
    // Only the sliders' own presses; it is never shown itself, so it needs
    // no listening to its own mouse.
    first->addMouseListener (this, false);
    second->addMouseListener (this, false);
}

CrossMovement::~CrossMovement()
{
    stopTimer (followTimer);

    for (auto* slider : { first, second })
    {
        slider->removeListener (this);
        slider->removeMouseListener (this);
    }
}

void CrossMovement::mouseDown (const juce::MouseEvent& e)
{
    if (e.eventComponent != first && e.eventComponent != second)
        return;

    if (! KeyState::isHeldWithoutCommand (modifier))
        return;

    // Matching is by name, so two sliders with the same name would both count as the dragged one.
    pressedName = e.eventComponent->getName();
    dragging = true;
    startTimer (followTimer, 100);
    firstStart = first->getValue();
    secondStart = second->getValue();
}

void CrossMovement::mouseUp (const juce::MouseEvent& e)
{
    if (e.eventComponent != first && e.eventComponent != second)
        return;

    // Any release on either slider ends the coupling, whether or not the key is still held.
    stopTimer (followTimer);
    pressedName = noSlider;
    dragging = false;
}

void CrossMovement::timerCallback (int timerID)
{
    if (timerID != followTimer)
        return;

    // The reverse direction is tried only when bothWays is set and the forward step moved nothing
    // on this tick.
    if (! checkCrossMovement (*first, *second) && bothWays)
        checkCrossMovement (*second, *first);
}

bool CrossMovement::checkCrossMovement (juce::Slider& moved, juce::Slider& other)
{
    if (! dragging || ! moved.getName().equalsIgnoreCase (pressedName))
        return false;

    const double value = moved.getValue();

    if (value == firstStart)
        return false;

    // The attachment passes the change on to the parameter.
    other.setValue (firstStart - value + secondStart, juce::sendNotificationAsync);
    // For example, baselines 5 and 2 with the drag at 7 give the other slider 5 - 7 + 2 = 0. The
    // other slider's value is read back, so any clamping by its range becomes the new baseline.
    firstStart = value;
    secondStart = other.getValue();
    return true;
}
