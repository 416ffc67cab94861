#pragma once

#include "dsp/OnePoleLP.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

// Stereo saturator: blends the signal with a waveshaped copy of itself,
// out = (1 - g) x + shaper(g x), with the blend g ramped per channel.
class K_514
{
public:
    enum class ShaperType
    {
        clipCascade = 0,
        stageCascade = 1
    };

    using RenderFunction = void (K_514::*) (double& sample, int channel) noexcept;
    using ShaperFunction = double (K_514::*) (double sample, int channel) noexcept;

    // The DC blockers take their sample rate and cutoff from the context.
    explicit K_514 (stk::Stk& context);
    virtual ~K_514();

    // 50 ms volume ramps standing at 0, DC blockers set to the context's cutoff.
    void prepare (double sampleRate);

    // Back to the state prepare and setVolume leave: DC blockers at their
    // start, the volume ramps rising from 0 to the current volume.
    void reset() noexcept;

    void setShaperType (ShaperType type);

    // Limits to 0..1 (0 at or below 0.0001) and ramps each channel towards it.
    // The first call switches rendering on for good.
    void setVolume (float v);

    // Sets the cutoff for every saturator on this object's context and
    // recomputes this object's blockers; the others follow at their next prepare.
    void setDCBlockerHpfFreq (float hz);

    // What the owner calls per sample, in place.
    void processSample (double& sample, int channel) noexcept { (this->*render) (sample, channel); }

    // The same as processSample on each sample in turn, with the shaper
    // chosen once per block instead of once per sample; then every sample
    // times gain, in the same pass where the shaper allows.
    void processBlock (double* samples, int numSamples, int channel, double gain = 1.0) noexcept;

    // processBlock on channel 0 (left) and channel 1 (right), with the same
    // result; the two channels' blockers run side by side, so their
    // sample-to-sample chains overlap. Either pointer may be null.
    void processStereoBlock (double* left, double* right, int numSamples, double gain = 1.0) noexcept;

    // Leaves this saturator (ramps and blockers) as processStereoBlock
    // would, for samples whose output nobody reads: a stage cascade leaves
    // them as they are, other shapers may render them.
    void advanceStereoBlock (double* left, double* right, int numSamples) noexcept;

    // Room for holdStereoBlock's blocks of up to maxSamples; allocates.
    void reserveHeldBlocks (int maxSamples);

    // advanceStereoBlock in two halves: now what the samples and ramps
    // give (the blended inputs, the ramps stepped), later, at settle or
    // beside another saturator's render, the blockers' steps; until then
    // the blockers stand where they were. alsoTo, when given, takes the
    // blockers' states then too (a twin that copied this one's state).
    // False (and nothing done) for other than a stage cascade, a block
    // beyond the reserved room, or while a block is held already. The
    // block calls settle first; processSample does not.
    bool holdStereoBlock (const double* left, const double* right, int numSamples, K_514* alsoTo) noexcept;

    bool isHoldingBlock() const noexcept   { return heldLength > 0; }

    // The held block's blocker steps, now; nothing when none is held.
    // prepare and reset drop a held block instead.
    void settle() noexcept;

    // rendered.processStereoBlock and holder.settle, with the same results;
    // the rendered stage cascade's blockers and the held ones step side by side.
    static void processStereoBlockBeside (K_514& rendered, double* left, double* right, int numSamples, K_514& holder,
                                          double gain = 1.0) noexcept;

    // The same as setVolume (volumes[i]) followed by processSample on each
    // sample in turn: a volume that follows the signal sample by sample.
    void processBlockWithVolumes (double* samples, const float* volumes, int numSamples, int channel) noexcept;

    // first.processStereoBlock (firstLeft, firstRight) and
    // second.processStereoBlock (secondLeft, secondRight), with the same
    // result; two stage cascades on separate buffers run their four DC
    // blockers side by side.
    static void processStereoBlocks (K_514& first, double* firstLeft, double* firstRight,
                                     K_514& second, double* secondLeft, double* secondRight, int numSamples) noexcept;

    // first.processBlockWithVolumes, then second.processBlockWithVolumes on
    // the same samples, with the same result; the two saturators' volume
    // ramps step side by side.
    static void processPairWithVolumes (K_514& first, const float* firstVolumes,
                                        K_514& second, const float* secondVolumes,
                                        double* samples, int numSamples, int channel) noexcept;

    // processPairWithVolumes on channel 0 (left) with volumes[0], then on
    // channel 1 (right) with volumes[1], with the same result; both
    // channels' ramps step side by side, and so do the channels' blockers.
    static void processPairWithVolumes (K_514& first, const float* const (&firstVolumes)[2],
                                        K_514& second, const float* const (&secondVolumes)[2],
                                        double* left, double* right, int numSamples) noexcept;

    // True when this saturator would turn any input into exactly what the
    // other one turns it into: same shaper, ramps at rest on the same value,
    // same blocker coefficients and states. Neither may hold a block.
    bool rendersLike (const K_514& other) const noexcept;

    // Takes over the other saturator's ramps and blocker states, as if this
    // one had processed the same samples. One holding a block with this one
    // as its twin hands over its blocker states again when it settles.
    void copyStateFrom (const K_514& other) noexcept;

    void satRender (double& x, int channel) noexcept;
    void cleanRender (double& x, int channel) noexcept;
    double satClipCascade (double x, int channel) noexcept;
    double satStageCascade (double x, int channel) noexcept;

    // The sine-folder cascade before DC blocking and gain compensation.
    static float stageShape (float x) noexcept;

    static const float kGainCompensate;    // -4 dB, after the clip cascade
    static const float kAltGainCompensate; // +4 dB, after the stage cascade

    float volume = 0.5f;
    RenderFunction render = &K_514::cleanRender;

    // Set together, by setShaperType only; the blocks ask the number, which
    // is quicker to compare than the member function.
    ShaperFunction shaper = &K_514::satClipCascade;
    int shaperType = (int) ShaperType::clipCascade;

    // Start at the stage cascade's output for silence, so silence passes as 0.
    OnePoleLP dcBlocker[2];
    juce::SmoothedValue<double> gainRamp[2];

private:
    void updateDCBlockers() noexcept;

    // Blocks are rendered in chunks of this many samples, their blends
    // filled in first.
    static constexpr int chunkLength = 256;

public:
    // A resting ramp's blend over a whole chunk, written out when the ramp
    // comes to rest on a new value and then only read, block after block.
    struct RestingBlend
    {
        bool written = false;
        float value = 0.0f;
        alignas (32) float gains[chunkLength];

        // The chunk of blends at value; rewritten only for another value (to the bit).
        const float* at (float v) noexcept;
    };

private:
    RestingBlend restingBlend[2];

    // Renders a chunk of at most chunkLength samples with the blend per sample given.
    void renderChunk (double* samples, const float* gains, int numSamples, int channel, double gain = 1.0) noexcept;

    // renderChunk on both channels, each with its own blends.
    void renderChunkPair (double* left, double* right, const float* leftGains, const float* rightGains, int numSamples,
                          double gain = 1.0) noexcept;

    bool rendersInChunks() const noexcept;

    // The held block: inputs of channel 0 then channel 1, its length (0 for
    // none), whether every input lies within the fast sine's range, the
    // blockers' coefficients when it was held, and the twin.
    std::vector<float> heldInputs;
    int heldLength = 0;
    bool heldInRange = false;
    float heldCoefficients[2] {};
    K_514* heldAlsoTo = nullptr;

    // The held block's channels, with the blockers set to their held coefficients.
    void useHeldCoefficients (float (&now)[2]) noexcept;
    void finishHeld (const float (&now)[2]) noexcept;

    // True when the shaper has a chunk renderer.
    bool hasChunkRenderer() const noexcept;

    bool shapesStages() const noexcept   { return shaperType == (int) ShaperType::stageCascade; }

    // What a run of volumes on the other channel does to this ramp, which
    // hears them all but does not step: it ends on the last target, afresh,
    // if any of them changed its target.
    void retargetWithoutStepping (int ramp, const float* volumes, int numSamples) noexcept;

    // The ramp towards target from where it stands, over its whole length.
    void restartTowards (int ramp, double target) noexcept;

    // The volume-driven blends of one chunk, as
    // processBlockWithVolumes forms them, and what it does to the ramps.
    struct VolumeRun
    {
        K_514& saturator;
        const float* volumes;
        juce::SmoothedValue<double>& own;
        double otherTarget;
        bool otherRetargeted = false;

        VolumeRun (K_514& s, const float* v, int channel) noexcept;
        float next (int i) noexcept;
        void finish (int numSamples, int channel) noexcept;
    };

    // Renders in chunks, each chunk's blends filled in first by
    // fillGains (gains, start, length).
    template <typename FillGains>
    void renderInChunks (double* samples, int numSamples, int channel, FillGains&& fillGains, double gain = 1.0) noexcept;

    JUCE_DECLARE_NON_COPYABLE (K_514)
};
