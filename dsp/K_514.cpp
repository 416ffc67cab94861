#include "dsp/K_514.h"
#include "dsp/StageCascade.h"
#include "dsp/WideVectors.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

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
    heldLength = 0;
}

void K_514::reset() noexcept
{
    heldLength = 0;

    for (auto& blocker : dcBlocker)
        blocker.state = stageShape (0.0f);

    for (auto& ramp : gainRamp)
    {
        ramp.setCurrentAndTargetValue (0.0);
        if (render == &K_514::satRender)
            ramp.setTargetValue (volume);
    }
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

namespace
{
    // One sample through the three clip stages, blended with the sample as
    // its gain says. Forced inline so the loops below stay one vector loop.
    [[gnu::always_inline]] inline double clipCascadeSample (double x, float g, float compensation) noexcept
    {
        // jlimit (-1, 1, v), NaN passing as before.
        auto y = (float) (g * x);
        y = y < -1.0f ? -1.0f : y;
        y = 1.0f < y ? 1.0f : y;

        // The three stages written out, so the loop holds no inner loop.
        y = (1.0f - y * y / 3.0f) * 1.5f * y;
        y = (1.0f - y * y / 3.0f) * 1.5f * y;
        y = (1.0f - y * y / 3.0f) * 1.5f * y;

        return (1.0f - g) * x + (double) (y * compensation);
    }

    // GCC keeps a loop with float comparisons scalar while it must assume
    // they may trap; nothing here traps, and the values are the same.
   #if defined (__GNUC__) && ! defined (__clang__)
    __attribute__ ((optimize ("no-trapping-math")))
   #endif
    VOREX_WIDE_VECTORS
    void clipCascadeChunk (double* x, const float* gains, int n, float compensation, double outputGain) noexcept
    {
        // Most blocks have no output gain to apply: they skip its multiply.
        if (outputGain != 1.0)
        {
            for (int i = 0; i < n; ++i)
                x[i] = clipCascadeSample (x[i], gains[i], compensation) * outputGain;
            return;
        }

        for (int i = 0; i < n; ++i)
            x[i] = clipCascadeSample (x[i], gains[i], compensation);
    }
}

namespace
{
    // x = x times gain; a gain of 1 changes nothing and is skipped.
    VOREX_WIDE_VECTORS
    void scaleBy (double* x, int n, double gain) noexcept
    {
        if (gain == 1.0)
            return;

        for (int i = 0; i < n; ++i)
            x[i] *= gain;
    }

    VOREX_WIDE_VECTORS
    void fillWith (float* x, int n, float value) noexcept
    {
        for (int i = 0; i < n; ++i)
            x[i] = value;
    }

    // The blends a ramp hands out, in order, chunk after chunk. A ramp at
    // rest hands out its target every sample, so then the blends are its
    // saturator's resting chunk, written once for that value, and the
    // shaping loops vectorise.
    class RampReader
    {
    public:
        RampReader (juce::SmoothedValue<double>& r, K_514::RestingBlend& rest) noexcept
            : ramp (r), resting (r.isSmoothing() ? nullptr : rest.at ((float) r.getTargetValue())) {}

        // The blends of the next n samples: the resting chunk, or the
        // ramp's next values written into moving.
        const float* next (float* moving, int n) noexcept
        {
            if (resting != nullptr)
                return resting;

            for (int i = 0; i < n; ++i)
                moving[i] = (float) ramp.getNextValue();
            return moving;
        }

    private:
        juce::SmoothedValue<double>& ramp;
        const float* const resting;
    };

    // The tail of satStageCascade and satRender for one sample whose shape is
    // known: the blocker (on a state kept in a register), the compensation
    // and the blend.
    inline void blockAndBlend (double& x, float gain, float shaped, float coefficient, float& state, float compensation) noexcept
    {
        auto e = shaped;
        e -= OnePoleLP::step (coefficient, state, e);
        const double y = e * compensation;
        x = (1.0f - gain) * x + y;
    }
}

const float* K_514::RestingBlend::at (float v) noexcept
{
    if (! written || std::memcmp (&v, &value, sizeof (v)) != 0)
    {
        fillWith (gains, chunkLength, v);
        value = v;
        written = true;
    }

    return gains;
}

float K_514::stageShape (float x) noexcept
{
    return StageCascade::shape (x);
}

double K_514::satStageCascade (double x, int channel) noexcept
{
    auto e = stageShape ((float) x);

    if (channel == 0 || channel == 1)
        e -= dcBlocker[channel].processSample (e);

    return e * kAltGainCompensate;
}

void K_514::processBlock (double* samples, int numSamples, int channel, double gain) noexcept
{
    settle();

    // The chunk renderers spell out satRender with its shaper, step for step,
    // so the result is the one the per-sample call gives; they apply the
    // gain as they write.
    if (rendersInChunks() && (channel == 0 || channel == 1))
    {
        RampReader ramp (gainRamp[channel], restingBlend[channel]);
        renderInChunks (samples, numSamples, channel, [&] (float* gains, int, int n) { return ramp.next (gains, n); }, gain);
        return;
    }

    if (render != &K_514::cleanRender && (channel == 0 || channel == 1))
        for (int i = 0; i < numSamples; ++i)
            processSample (samples[i], channel);

    scaleBy (samples, numSamples, gain);
}

bool K_514::rendersInChunks() const noexcept
{
    return render == &K_514::satRender && hasChunkRenderer();
}

void K_514::processStereoBlock (double* left, double* right, int numSamples, double gain) noexcept
{
    settle();
    if (left == nullptr || right == nullptr || ! rendersInChunks())
    {
        if (left != nullptr)
            processBlock (left, numSamples, 0, gain);
        if (right != nullptr)
            processBlock (right, numSamples, 1, gain);
        return;
    }

    // The channels share nothing, so taking them chunk by chunk side by side
    // gives what one after the other gives.
    RampReader leftRamp (gainRamp[0], restingBlend[0]), rightRamp (gainRamp[1], restingBlend[1]);
    float leftGains[chunkLength], rightGains[chunkLength];

    for (int start = 0; start < numSamples; start += chunkLength)
    {
        const auto n = std::min (chunkLength, numSamples - start);
        renderChunkPair (left + start, right + start, leftRamp.next (leftGains, n), rightRamp.next (rightGains, n), n, gain);
    }
}

void K_514::advanceStereoBlock (double* left, double* right, int numSamples) noexcept
{
    settle();
    if (left == nullptr || right == nullptr || ! rendersInChunks() || ! shapesStages())
    {
        processStereoBlock (left, right, numSamples);
        return;
    }

    RampReader leftRamp (gainRamp[0], restingBlend[0]), rightRamp (gainRamp[1], restingBlend[1]);
    float leftGains[chunkLength], rightGains[chunkLength];

    for (int start = 0; start < numSamples; start += chunkLength)
    {
        const auto n = std::min (chunkLength, numSamples - start);
        const StageCascade::Channel ch[] = { { left + start, leftRamp.next (leftGains, n), &dcBlocker[0] },
                                             { right + start, rightRamp.next (rightGains, n), &dcBlocker[1] } };
        StageCascade::advance (ch, n);
    }
}

void K_514::reserveHeldBlocks (int maxSamples)
{
    heldInputs.assign ((size_t) (2 * juce::jmax (0, maxSamples)), 0.0f);
    heldLength = 0;
}

bool K_514::holdStereoBlock (const double* left, const double* right, int numSamples, K_514* alsoTo) noexcept
{
    const auto capacity = (int) heldInputs.size() / 2;

    if (left == nullptr || right == nullptr || numSamples <= 0 || numSamples > capacity || isHoldingBlock()
        || ! rendersInChunks() || ! shapesStages())
        return false;

    // What renderChunkPair would take from the samples, as it would step the ramps.
    RampReader leftRamp (gainRamp[0], restingBlend[0]), rightRamp (gainRamp[1], restingBlend[1]);
    float gains[2][chunkLength];
    auto* inputs = heldInputs.data();
    auto inRange = true;

    for (int start = 0; start < numSamples; start += chunkLength)
    {
        const auto n = std::min (chunkLength, numSamples - start);
        inRange = StageCascade::blendInputs (left + start, leftRamp.next (gains[0], n), inputs + start, n) && inRange;
        inRange = StageCascade::blendInputs (right + start, rightRamp.next (gains[1], n), inputs + capacity + start, n) && inRange;
    }

    heldLength = numSamples;
    heldInRange = inRange;
    heldCoefficients[0] = dcBlocker[0].coefficient;
    heldCoefficients[1] = dcBlocker[1].coefficient;
    heldAlsoTo = alsoTo;
    return true;
}

void K_514::useHeldCoefficients (float (&now)[2]) noexcept
{
    // The blockers step with the coefficients they had when the block was held.
    for (int ch = 0; ch < 2; ++ch)
    {
        now[ch] = dcBlocker[ch].coefficient;
        dcBlocker[ch].coefficient = heldCoefficients[ch];
    }
}

void K_514::finishHeld (const float (&now)[2]) noexcept
{
    for (int ch = 0; ch < 2; ++ch)
    {
        dcBlocker[ch].coefficient = now[ch];
        if (heldAlsoTo != nullptr)
            heldAlsoTo->dcBlocker[ch].state = dcBlocker[ch].state;
    }

    heldLength = 0;
    heldAlsoTo = nullptr;
}

void K_514::settle() noexcept
{
    if (! isHoldingBlock())
        return;

    float now[2];
    useHeldCoefficients (now);

    const auto capacity = heldInputs.size() / 2;
    const StageCascade::HeldChannel held[] = { { heldInputs.data(), &dcBlocker[0], heldInRange },
                                               { heldInputs.data() + capacity, &dcBlocker[1], heldInRange } };
    StageCascade::advanceHeld (held, heldLength);

    finishHeld (now);
}

void K_514::processStereoBlockBeside (K_514& rendered, double* left, double* right, int numSamples, K_514& holder, double gain) noexcept
{
    if (&rendered == &holder || ! holder.isHoldingBlock() || left == nullptr || right == nullptr
        || ! rendered.rendersInChunks() || ! rendered.shapesStages())
    {
        holder.settle();
        rendered.processStereoBlock (left, right, numSamples, gain);
        return;
    }

    // Side by side as far as both go, then each alone.
    const auto together = std::min (numSamples, holder.heldLength);
    const auto capacity = holder.heldInputs.size() / 2;
    const auto* heldLeft = holder.heldInputs.data();
    const auto* heldRight = heldLeft + capacity;

    float now[2];
    holder.useHeldCoefficients (now);

    RampReader leftRamp (rendered.gainRamp[0], rendered.restingBlend[0]), rightRamp (rendered.gainRamp[1], rendered.restingBlend[1]);
    float leftGains[chunkLength], rightGains[chunkLength];

    for (int start = 0; start < together; start += chunkLength)
    {
        const auto n = std::min (chunkLength, together - start);
        const StageCascade::Channel ch[] = { { left + start, leftRamp.next (leftGains, n), &rendered.dcBlocker[0] },
                                             { right + start, rightRamp.next (rightGains, n), &rendered.dcBlocker[1] } };
        const StageCascade::HeldChannel held[] = { { heldLeft + start, &holder.dcBlocker[0], holder.heldInRange },
                                                   { heldRight + start, &holder.dcBlocker[1], holder.heldInRange } };
        StageCascade::renderBeside (ch, held, n, kAltGainCompensate, gain);
    }

    if (together < holder.heldLength)
    {
        const StageCascade::HeldChannel held[] = { { heldLeft + together, &holder.dcBlocker[0], holder.heldInRange },
                                                   { heldRight + together, &holder.dcBlocker[1], holder.heldInRange } };
        StageCascade::advanceHeld (held, holder.heldLength - together);
    }

    holder.finishHeld (now);

    if (together < numSamples)
        rendered.processStereoBlock (left + together, right + together, numSamples - together, gain);
}

void K_514::processBlockWithVolumes (double* samples, const float* volumes, int numSamples, int channel) noexcept
{
    settle();
    if (numSamples <= 0)
        return;

    // Beyond stereo only the ramps hear of the volumes.
    if (channel != 0 && channel != 1)
    {
        for (int i = 0; i < numSamples; ++i)
            setVolume (volumes[i]);
        return;
    }

    render = &K_514::satRender;

    if (! hasChunkRenderer())
    {
        for (int i = 0; i < numSamples; ++i)
        {
            setVolume (volumes[i]);
            satRender (samples[i], channel);
        }
        return;
    }

    VolumeRun run (*this, volumes, channel);

    renderInChunks (samples, numSamples, channel, [&] (float* gains, int start, int n)
    {
        for (int i = 0; i < n; ++i)
            gains[i] = run.next (start + i);
        return gains;
    });

    run.finish (numSamples, channel);
}

namespace
{
    float clampedVolume (float v) noexcept { return v > 0.0001f ? juce::jmin (v, 1.0f) : 0.0f; }
}

// Both ramps take every volume, as setVolume does, but only this channel's
// moves on. The other one never steps, so each new target restarts it from
// the same value: it ends as if given only the last target, afresh, provided
// any volume changed its target at all.
K_514::VolumeRun::VolumeRun (K_514& s, const float* v, int channel) noexcept
    : saturator (s), volumes (v), own (s.gainRamp[channel]), otherTarget (s.gainRamp[1 - channel].getTargetValue())
{
    saturator.render = &K_514::satRender;
}

float K_514::VolumeRun::next (int i) noexcept
{
    const auto v = (double) clampedVolume (volumes[i]);
    own.setTargetValue (v);
    otherRetargeted = otherRetargeted || v != otherTarget;
    otherTarget = v;
    return (float) own.getNextValue();
}

void K_514::VolumeRun::finish (int numSamples, int channel) noexcept
{
    if (otherRetargeted)
        saturator.restartTowards (1 - channel, otherTarget);

    saturator.volume = clampedVolume (volumes[numSamples - 1]);
}

void K_514::processPairWithVolumes (K_514& first, const float* firstVolumes,
                                    K_514& second, const float* secondVolumes,
                                    double* samples, int numSamples, int channel) noexcept
{
    first.settle();
    second.settle();

    const auto chunkable = [&] (const K_514& k)
    {
        return k.hasChunkRenderer();
    };

    if (numSamples <= 0 || (channel != 0 && channel != 1) || ! chunkable (first) || ! chunkable (second))
    {
        first.processBlockWithVolumes (samples, firstVolumes, numSamples, channel);
        second.processBlockWithVolumes (samples, secondVolumes, numSamples, channel);
        return;
    }

    // The ramps share nothing, so both can step through a chunk before
    // either renders it.
    VolumeRun a (first, firstVolumes, channel), b (second, secondVolumes, channel);
    float firstGains[chunkLength], secondGains[chunkLength];

    for (int start = 0; start < numSamples; start += chunkLength)
    {
        const auto n = std::min (chunkLength, numSamples - start);

        for (int i = 0; i < n; ++i)
        {
            firstGains[i] = a.next (start + i);
            secondGains[i] = b.next (start + i);
        }

        first.renderChunk (samples + start, firstGains, n, channel);
        second.renderChunk (samples + start, secondGains, n, channel);
    }

    a.finish (numSamples, channel);
    b.finish (numSamples, channel);
}

bool K_514::hasChunkRenderer() const noexcept
{
    return shaperType == (int) ShaperType::stageCascade || shaperType == (int) ShaperType::clipCascade;
}

void K_514::retargetWithoutStepping (int ramp, const float* volumes, int numSamples) noexcept
{
    if (numSamples <= 0)
        return;

    // Some volume changed the target when the first differs from it or any
    // from the one before; the search stops at the first such change, and
    // the ramp ends on the last volume.
    auto retargeted = (double) clampedVolume (volumes[0]) != gainRamp[ramp].getTargetValue();

    for (int i = 1; i < numSamples && ! retargeted; ++i)
        retargeted = clampedVolume (volumes[i]) != clampedVolume (volumes[i - 1]);

    if (retargeted)
        restartTowards (ramp, clampedVolume (volumes[numSamples - 1]));
}

void K_514::restartTowards (int ramp, double target) noexcept
{
    // A target it cannot hold first, so the last one restarts the ramp
    // even when it equals the target the ramp had before.
    gainRamp[ramp].setTargetValue (std::numeric_limits<double>::quiet_NaN());
    gainRamp[ramp].setTargetValue (target);
}

void K_514::processPairWithVolumes (K_514& first, const float* const (&firstVolumes)[2],
                                    K_514& second, const float* const (&secondVolumes)[2],
                                    double* left, double* right, int numSamples) noexcept
{
    first.settle();
    second.settle();

    if (numSamples <= 0 || &first == &second || ! first.hasChunkRenderer() || ! second.hasChunkRenderer())
    {
        processPairWithVolumes (first, firstVolumes[0], second, secondVolumes[0], left, numSamples, 0);
        processPairWithVolumes (first, firstVolumes[1], second, secondVolumes[1], right, numSamples, 1);
        return;
    }

    // Channel 0's run reaches channel 1's ramps only as targets, and they
    // do not step in it; so they can take them first, and then both
    // channels' ramps run side by side.
    first.retargetWithoutStepping (1, firstVolumes[0], numSamples);
    second.retargetWithoutStepping (1, secondVolumes[0], numSamples);

    juce::SmoothedValue<double>* const ramps[] = { &first.gainRamp[0], &first.gainRamp[1], &second.gainRamp[0], &second.gainRamp[1] };
    const float* const volumes[] = { firstVolumes[0], firstVolumes[1], secondVolumes[0], secondVolumes[1] };
    float gains[4][chunkLength];

    for (auto* k : { &first, &second })
        k->render = &K_514::satRender;

    for (int start = 0; start < numSamples; start += chunkLength)
    {
        const auto n = std::min (chunkLength, numSamples - start);

        for (int i = 0; i < n; ++i)
            for (int r = 0; r < 4; ++r)
            {
                ramps[r]->setTargetValue (clampedVolume (volumes[r][start + i]));
                gains[r][i] = (float) ramps[r]->getNextValue();
            }

        first.renderChunkPair (left + start, right + start, gains[0], gains[1], n);
        second.renderChunkPair (left + start, right + start, gains[2], gains[3], n);
    }

    // Channel 1's run then reaches channel 0's ramps the same way.
    first.retargetWithoutStepping (0, firstVolumes[1], numSamples);
    second.retargetWithoutStepping (0, secondVolumes[1], numSamples);

    first.volume = clampedVolume (firstVolumes[1][numSamples - 1]);
    second.volume = clampedVolume (secondVolumes[1][numSamples - 1]);
}

template <typename FillGains>
void K_514::renderInChunks (double* samples, int numSamples, int channel, FillGains&& fillGains, double gain) noexcept
{
    float gains[chunkLength];

    for (int start = 0; start < numSamples; start += chunkLength)
    {
        const auto n = std::min (chunkLength, numSamples - start);
        renderChunk (samples + start, fillGains (gains, start, n), n, channel, gain);
    }
}

void K_514::renderChunk (double* x, const float* gains, int n, int channel, double gain) noexcept
{
    if (shapesStages())
    {
        const StageCascade::Channel ch[] = { { x, gains, &dcBlocker[channel] } };
        StageCascade::render (ch, n, kAltGainCompensate, gain);
    }
    else
    {
        clipCascadeChunk (x, gains, n, kGainCompensate, gain);
    }
}

void K_514::renderChunkPair (double* left, double* right, const float* leftGains, const float* rightGains, int n, double gain) noexcept
{
    if (shapesStages())
    {
        // The two blockers step side by side.
        const StageCascade::Channel ch[] = { { left, leftGains, &dcBlocker[0] }, { right, rightGains, &dcBlocker[1] } };
        StageCascade::render (ch, n, kAltGainCompensate, gain);
    }
    else
    {
        clipCascadeChunk (left, leftGains, n, kGainCompensate, gain);
        clipCascadeChunk (right, rightGains, n, kGainCompensate, gain);
    }
}

void K_514::processStereoBlocks (K_514& first, double* firstLeft, double* firstRight,
                                 K_514& second, double* secondLeft, double* secondRight, int numSamples) noexcept
{
    first.settle();
    second.settle();

    const auto sideBySide = [] (const K_514& k, const double* l, const double* r)
    {
        return l != nullptr && r != nullptr && k.rendersInChunks() && k.shapesStages();
    };

    if (&first == &second || ! sideBySide (first, firstLeft, firstRight) || ! sideBySide (second, secondLeft, secondRight))
    {
        first.processStereoBlock (firstLeft, firstRight, numSamples);
        second.processStereoBlock (secondLeft, secondRight, numSamples);
        return;
    }

    // processStereoBlock's chunks, for both saturators at once: their four
    // blockers step side by side.
    RampReader ramps[] = { RampReader (first.gainRamp[0], first.restingBlend[0]), RampReader (first.gainRamp[1], first.restingBlend[1]),
                           RampReader (second.gainRamp[0], second.restingBlend[0]), RampReader (second.gainRamp[1], second.restingBlend[1]) };
    float gains[4][chunkLength];
    const StageCascade::Channel ch[] = { { firstLeft, nullptr, &first.dcBlocker[0] }, { firstRight, nullptr, &first.dcBlocker[1] },
                                         { secondLeft, nullptr, &second.dcBlocker[0] }, { secondRight, nullptr, &second.dcBlocker[1] } };

    for (int start = 0; start < numSamples; start += chunkLength)
    {
        const auto n = std::min (chunkLength, numSamples - start);

        StageCascade::Channel piece[4];
        for (int c = 0; c < 4; ++c)
            piece[c] = { ch[c].samples + start, ramps[c].next (gains[c], n), ch[c].blocker };

        StageCascade::render (piece, n, kAltGainCompensate);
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
    if (render != other.render || shaperType != other.shaperType)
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
    settle();
    for (int ch = 0; ch < 2; ++ch)
    {
        gainRamp[ch] = other.gainRamp[ch];
        dcBlocker[ch].state = other.dcBlocker[ch].state;
    }
}
