// Layout of the main panel: every child placed from the placement table
// (PanelLayoutTable.h) in the 2334 x 692 design space, scaled to the panel's
// size. Values are computed in single precision and truncated to pixels.
#include "editor/K27GUI.h"

#include "editor/DragDistance.h"
#include "editor/K27GUIControlTable.h"
#include "editor/PanelLayoutTable.h"
#include "laf/Fonts.h"

namespace
{
    using Rule = PanelLayout::Rule;
    using S = LAFs::SliderLAF;

    // What rule P hands a slider's look: the drawn frame's size and centre as
    // fractions of the slider's pixel size, and the drag factor.
    struct SliderGeometry
    {
        float imageWidth, imageHeight, centreX, centreY, dragFactor;
    };

    // Checks run in order and the first match wins; any type not listed, mainKnob among them, gets
    // the full box centred at 0.42 of the height with drag factor 2.5. A 90 x 60 trimScrew draws a
    // 27 x 60 image centred at (45, 17.4).
    SliderGeometry geometryOf (int type)
    {
        constexpr float twoThirds = 2.0f / 3.0f;

        if (type == S::trimScrew)       return { 0.3f, 1.0f, 0.5f, 0.29f, 2.5f };
        if (type == S::smallKnob)       return { 0.5f, 1.0f, 0.5f, 0.33f, 2.5f };
        if (type == S::horizontalFader) return { 1.0f, 1.0f, 0.5f, 0.5f, 0.9f };
        if (type == S::verticalFader)   return { twoThirds, 1.0f, 0.5f, 0.46f, 1.5f };

        // Wide switches fill their box, the small ones draw at half size.
        if (type == S::themeSwitch || type == S::transformerSwitch || type == S::clipperPositionSwitch
            || type == S::midSideSwitch || type == S::oversamplingTypeSwitch)
            return { 1.0f, 1.0f, 0.5f, 0.5f, 1.0f };

        // Depends on every enumerator from inEq1ModeSwitch through classSwitch being a small
        // switch.
        if ((type >= S::inEq1ModeSwitch && type <= S::classSwitch) || type == S::filterOrderSwitch
            || type == S::prePostSwitch)
            return { 0.5f, 0.5f, 0.5f, 0.5f, 1.0f };

        return { 1.0f, 1.0f, 0.5f, 0.42f, 2.5f };
    }

    // For each placement row, the control-table rows of the controls it places.
    using Targets = std::array<std::array<int, PanelLayout::maxNamesPerRow>, PanelLayout::rows.size()>;

    // Built once, on first call, by comparing each placement name with every control's
    // lookupName(); a name matching nothing stays -1 and is skipped, and if two controls shared a
    // name the later one would win.
    const Targets& layoutTargets()
    {
        static const Targets targets = []
        {
            Targets t;
            const auto& controls = K27GUIControls::rows();

            for (size_t r = 0; r < PanelLayout::rows.size(); ++r)
            {
                // Slots past the row's name count also stay -1.
                t[r].fill (-1);
                const auto& row = PanelLayout::rows[r];

                for (size_t n = 0; n < row.numNames(); ++n)
                    for (size_t c = 0; c < controls.size(); ++c)
                        if (controls[c].lookupName() == row.names[n])
                            t[r][n] = (int) c;
            }

            return t;
        }();

        return targets;
    }
}

// Works through the placement rows; children and looks are indexed by control-table row, the value
// stored in targets.
void K27GUI::resized()
{
    const auto& targets = layoutTargets();

    for (size_t r = 0; r < targets.size(); ++r)
        for (int controlRow : targets[r])
            if (controlRow >= 0)
                place ((int) r, *children[(size_t) controlRow], controlRow);

    // Lies over the meter face to take its clicks; never seen.
    meterColourButton.setAlpha (0.0f);
}

void K27GUI::place (int layoutRow, juce::Component& child, int controlRow)
{
    const auto& row = PanelLayout::rows[(size_t) layoutRow];
    const auto& look = looks[(size_t) controlRow];
    // Half the ratio of panel size to base size: when the width equals baseWidth, s is 0.5 and a
    // row.x of 400 lands at 200 px.
    const float s = 0.5f * (float) getWidth() / baseWidth;
    const float t = 0.5f * (float) getHeight() / baseHeight;

    switch (row.rule)
    {
        case Rule::P:
            // A child that is not a slider, or that has no slider look, is not moved.
            if (auto* slider = dynamic_cast<juce::Slider*> (&child); slider != nullptr && look.slider != nullptr)
                setSliderPos (row.x, row.y, row.w, row.h, *slider, *look.slider);
            break;

        case Rule::T:
            setButtonPos (row.x, row.y, row.w, row.h, child, look.button);
            break;

        case Rule::M:
        {
            // M rows give the box centre: a row.w of 200 at s = 0.5 makes a 100 px box starting 50
            // px left of the scaled x.
            const int w = (int) (row.w * s), h = (int) (row.h * t);
            child.setBounds ((int) (row.x * s) - w / 2, (int) (row.y * t) - h / 2, w, h);

            if (auto* laf = look.bar)
            {
                // The bar look gets its pixel size and is told to redo its first-paint setup.
                laf->sliderWidth = (double) w;
                laf->sliderHeight = (double) h;
                laf->firstPaint = 1;
            }
            break;
        }

        case Rule::L:
            if (auto* label = dynamic_cast<juce::Label*> (&child))
            {
                // setLabelPos scales by the full size ratio, not the half ratio the other rules
                // use.
                const auto base = PanelLayout::labelArguments (row);
                setLabelPos (base.x, base.y, base.w, *label);
            }
            break;
    }
}

void K27GUI::setButtonPos (float x, float y, float w, float h, juce::Component& button, LAFs::ButtonLAF* laf)
{
    const float s = 0.5f * (float) getWidth() / baseWidth;
    const float t = 0.5f * (float) getHeight() / baseHeight;
    button.setBounds ((int) (x * s), (int) (y * t), (int) (w * s), (int) (h * t));

    // Components without a button look are only moved.
    if (laf == nullptr)
        return;

    const auto pw = (float) button.getWidth(), ph = (float) button.getHeight();
    // The text buttons draw their picture at two thirds of their box.
    const float scale = laf->type == LAFs::ButtonLAF::rmsPeakText ? 2.0f / 3.0f : 1.0f;
    laf->buttonWidth = pw;
    laf->buttonHeight = ph;
    laf->imageWidth = pw * scale;
    laf->imageHeight = ph * scale;
    laf->imageCentreX = pw * 0.5f;
    laf->imageCentreY = ph * 0.5f;
    laf->firstPaint = true;
}

void K27GUI::setSliderPos (float x, float y, float w, float h, juce::Slider& slider, LAFs::SliderLAF& laf)
{
    const auto W = (float) getWidth(), H = (float) getHeight();
    // Same half scale as place(); sizes are truncated before the type's fractions apply, so the
    // image fits the whole-pixel box.
    const int sw = (int) (w * 0.5f * W / baseWidth);
    const int sh = (int) (h * 0.5f * H / baseHeight);
    const auto geometry = geometryOf (laf.type);

    laf.sliderWidth = (float) sw;
    laf.sliderHeight = (float) sh;
    laf.imageWidth = geometry.imageWidth * (float) sw;
    laf.imageHeight = geometry.imageHeight * (float) sh;
    laf.imageCentreX = geometry.centreX * (float) sw;
    laf.imageCentreY = geometry.centreY * (float) sh;
    laf.firstPaint = true;

    slider.setBounds ((int) (x * W * 0.5f / baseWidth), (int) (H * y * 0.5f / baseHeight), sw, sh);
    // Recomputed on each layout from the panel width, the type's drag factor and the design width
    // w.
    DragDistance::apply (slider, DragDistance::pixels (W, geometry.dragFactor, w));
}

void K27GUI::setLabelPos (float x, float y, float w, juce::Label& label)
{
    const auto W = (float) getWidth(), H = (float) getHeight();
    // The font is 11 px tall at base height and grows with the panel: at twice baseHeight it is 22
    // px and the box is 24 px tall.
    const auto font = Fonts::plain (14.0f).withHeight (11.0f * H / baseHeight);

    // Setting and repainting only on a change spares a repaint on layout passes that keep the same
    // size.
    if (label.getFont() != font)
    {
        label.setFont (font);
        label.repaint();
    }

    const int lw = (int) (w * W / baseWidth);
    const int lh = (int) (12.0f * H / baseHeight);
    // The label box is centred on the scaled (x, y).
    label.setBounds ((int) (x * W / baseWidth) - lw / 2, (int) (y * H / baseHeight) - lh / 2, lw, lh);
}
