#include "dsp/K_514.h"

#include <cmath>
#include <cstring>

const float K_514::kGainCompensate = std::pow (10.0f, -0.2f);
const float K_514::kAltGainCompensate = std::pow (10.0f, 0.2f);

K_514::K_514 (stk::Stk& context)
    : dcBlocker { OnePoleLP (context, stageShape (0.0f)), OnePoleLP (context, stageShape (0.0f)) }
{
}

K_514::~K_514() = default;

void K_514::prepare (double sampleRate)
{
    const auto rampLength = (int) std::floor (0.05 * (double) (int) sampleRate);

    for (auto& ramp : gainRamp)
    {
        ramp.reset (rampLength);
        ramp.setCurrentAndTargetValue (0.0);
    }

    updateDCBlockers();
}

void K_514::setShaperType (ShaperType type)
{
    if ((int) type == shaperType)
        return;

    shaper = type == ShaperType::stageCascade ? &K_514::satStageCascade
                                              : &K_514::satClipCascade;
    shaperType = (int) type;
}

void K_514::setVolume (float v)
{
    const auto vol = v > 0.0001f ? juce::jmin (v, 1.0f) : 0.0f;
    volume = vol;
    render = &K_514::satRender;

    for (auto& ramp : gainRamp)
        ramp.setTargetValue (vol);
}

void K_514::setDCBlockerHpfFreq (float hz)
{
    dcBlocker[0].context.dcBlockerFc = hz;
    updateDCBlockers();
}

void K_514::updateDCBlockers() noexcept
{
    for (auto& blocker : dcBlocker)
        blocker.setCutoff ((double) blocker.context.dcBlockerFc);
}

void K_514::cleanRender (double&, int) noexcept {}

void K_514::satRender (double& x, int channel) noexcept
{
    if (channel != 0 && channel != 1)
        return;

    const auto g = (float) gainRamp[channel].getNextValue();
    const auto in = (float) (g * x);
    const auto y = (this->*shaper) (in, channel);
    x = (1.0f - g) * x + y;
}

double K_514::satClipCascade (double x, int) noexcept
{
    auto y = juce::jlimit (-1.0f, 1.0f, (float) x);

    // 1.5 y - 0.5 y^3 keeps -1..1 and maps 1 to 1.
    for (int stage = 0; stage < 3; ++stage)
        y = (1.0f - y * y / 3.0f) * 1.5f * y;

    return y * kGainCompensate;
}

float K_514::stageShape (float x) noexcept
{
    const auto b = std::sin (x);
    const auto b2 = b * b;
    const auto b4 = b2 * b2;
    const auto c = std::sin (b + b4 * b4 - 0.1f);
    const auto c2 = c * c;
    const auto d = std::sin (c + c2 * c2 - 0.1f);
    return d + d * d - 0.1f;
}

double K_514::satStageCascade (double x, int channel) noexcept
{
    auto e = stageShape ((float) x);

    if (channel == 0 || channel == 1)
        e -= dcBlocker[channel].processSample (e);

    return e * kAltGainCompensate;
}

void K_514::processBlock (double* samples, int numSamples, int channel) noexcept
{
    if (render == &K_514::cleanRender || (channel != 0 && channel != 1))
        return;

    if (render != &K_514::satRender)
    {
        for (int i = 0; i < numSamples; ++i)
            processSample (samples[i], channel);
        return;
    }

    // Each branch spells out satRender with its shaper, step for step, so the
    // result is the one the per-sample call gives.
    auto& ramp = gainRamp[channel];

    if (shaper == &K_514::satStageCascade)
    {
        auto& blocker = dcBlocker[channel];
        const auto compensation = kAltGainCompensate;

        for (int i = 0; i < numSamples; ++i)
        {
            const auto g = (float) ramp.getNextValue();
            auto e = stageShape ((float) (g * samples[i]));
            e -= blocker.processSample (e);
            const double y = e * compensation;
            samples[i] = (1.0f - g) * samples[i] + y;
        }
    }
    else if (shaper == &K_514::satClipCascade)
    {
        const auto compensation = kGainCompensate;

        for (int i = 0; i < numSamples; ++i)
        {
            const auto g = (float) ramp.getNextValue();
            auto y = juce::jlimit (-1.0f, 1.0f, (float) (g * samples[i]));

            for (int stage = 0; stage < 3; ++stage)
                y = (1.0f - y * y / 3.0f) * 1.5f * y;

            samples[i] = (1.0f - g) * samples[i] + (double) (y * compensation);
        }
    }
    else
    {
        for (int i = 0; i < numSamples; ++i)
            satRender (samples[i], channel);
    }
}

namespace
{
    template <typename T>
    bool sameBits (T a, T b) noexcept
    {
        return std::memcmp (&a, &b, sizeof (T)) == 0;
    }
}

bool K_514::rendersLike (const K_514& other) const noexcept
{
    if (render != other.render || shaper != other.shaper)
        return false;

    for (int ch = 0; ch < 2; ++ch)
    {
        const auto& a = gainRamp[ch];
        const auto& b = other.gainRamp[ch];

        // A ramp in motion keeps its step to itself, so only resting ramps compare.
        if (a.isSmoothing() || b.isSmoothing()
            || ! sameBits (a.getCurrentValue(), b.getCurrentValue())
            || ! sameBits (a.getTargetValue(), b.getTargetValue()))
            return false;

        if (! sameBits (dcBlocker[ch].coefficient, other.dcBlocker[ch].coefficient)
            || ! sameBits (dcBlocker[ch].state, other.dcBlocker[ch].state))
            return false;
    }

    return true;
}

void K_514::copyStateFrom (const K_514& other) noexcept
{
    for (int ch = 0; ch < 2; ++ch)
    {
        gainRamp[ch] = other.gainRamp[ch];
        dcBlocker[ch].state = other.dcBlocker[ch].state;
    }
}
