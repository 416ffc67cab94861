/*
 * Resamples audio up and back down by factors of two through a chain of half-band FIR stages, with
 * two optional delays that shift the round-trip latency. processSamplesUp runs the stages front to
 * back: each doubles its input into a straight history and writes twice as many samples into its
 * own buffer, which the next stage reads. processSamplesDown runs them back to front: each stage
 * splits its buffer into even and odd samples and writes into the previous stage's buffer, and the
 * first stage writes into the caller's block. Before that, the last stage's buffer can be delayed
 * by whole oversampled samples, and after it a Thiran all-pass can delay the output by a fraction
 * of a sample. initProcessing must come before any processing, and processSamplesDown reads what
 * processSamplesUp left in the stage buffers.
 */
#include "dsp/HalfBandOversampler.h"
#include "dsp/WideVectors.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{
    // Four doubles in a register, and as read from and written to anywhere.
    typedef double Lanes __attribute__ ((vector_size (32)));
    typedef double LanesInMemory __attribute__ ((vector_size (32), aligned (8), may_alias));
    typedef std::int64_t LaneIndices __attribute__ ((vector_size (32)));
    // Eight vectors of four lanes, so each block pass produces 32 outputs; whatever is left after
    // the last whole block goes through the scalar path.
    constexpr std::size_t lanes = 4, blockVectors = 8, blockOutputs = blockVectors * lanes;

    // Treats any double pointer as a four-lane vector with no alignment needed, so a load or store
    // can start at any sample; p must have four doubles behind it.
    inline LanesInMemory& at (double* p) noexcept                  { return *reinterpret_cast<LanesInMemory*> (p); }
    inline const LanesInMemory& at (const double* p) noexcept      { return *reinterpret_cast<const LanesInMemory*> (p); }

    // The half-band sum of output i: (x[i + k/2] + x[i + depth - k/2]) * tap[k]
    // over the even k below half, added in that order from 0; history holds
    // the depth previous inputs and then the block. Sixteen outputs at a time
    // stay in registers, four to a vector, while the taps pass.
    [[gnu::always_inline]] inline void convolveBlock (const double* taps, std::size_t half, std::size_t depth,
                                                      const double* history, std::size_t i, Lanes (&sums)[blockVectors]) noexcept
    {
        // Each lane adds its terms in the same order of k as convolveOne, so block and tail
        // outputs come from the same sequence of additions.
        Lanes s[blockVectors] {};
        const auto* early = history + i;
        const auto* late = history + i + depth;

        // With half = 5 and depth = 5 (an 11-tap design), k takes 0, 2, 4: output i sums (x[i] +
        // x[i+5]) tap0, (x[i+1] + x[i+4]) tap2, (x[i+2] + x[i+3]) tap4. The furthest read is
        // history + i + depth + 31, inside depth + numSamples because i + 32 <= numSamples.
        for (std::size_t k = 0; k < half; k += 2, ++early, --late)
        {
            const auto tap = taps[k];
            for (std::size_t v = 0; v < blockVectors; ++v)
                s[v] += (at (early + v * lanes) + at (late + v * lanes)) * tap;
        }

        for (std::size_t v = 0; v < blockVectors; ++v)
            sums[v] = s[v];
    }

    inline double convolveOne (const double* taps, std::size_t half, std::size_t depth, const double* history, std::size_t i) noexcept
    {
        auto sum = 0.0;
        for (std::size_t k = 0; k < half; k += 2)
            sum += (history[i + k / 2] + history[i + depth - k / 2]) * taps[k];
        return sum;
    }

    // The up filter's output: its sums at the even positions, the middle
    // tap's products at the odd ones (0 where the middle tap never sees data).
    VOREX_WIDE_VECTORS
    void filterUp (const double* taps, std::size_t half, std::size_t depth, const double* history,
                   const double* middle, bool middleIsEven, double middleTap, double* out, std::size_t numSamples) noexcept
    {
        std::size_t i = 0;

        for (; i + blockOutputs <= numSamples; i += blockOutputs)
        {
            Lanes sums[blockVectors];
            convolveBlock (taps, half, depth, history, i, sums);

            for (std::size_t v = 0; v < blockVectors; ++v)
            {
                // When the middle tap has no data the odd outputs are zero times the tap, not a
                // skipped store.
                const Lanes odd = (middleIsEven ? Lanes (at (middle + i + v * lanes)) : Lanes {}) * middleTap;
                auto* o = out + 2 * (i + v * lanes);
                // Lanes 0 to 3 come from sums and lanes 4 to 7 from odd, so {0,4,1,5} writes sum0,
                // odd0, sum1, odd1 and {2,6,3,7} writes sum2, odd2, sum3, odd3. Sums land at even
                // output positions and middle-tap products at odd ones.
                at (o) = __builtin_shuffle (sums[v], odd, LaneIndices { 0, 4, 1, 5 });
                at (o + lanes) = __builtin_shuffle (sums[v], odd, LaneIndices { 2, 6, 3, 7 });
            }
        }

        for (; i < numSamples; ++i)
        {
            // The same interleaving, one sample at a time: out[2i] is the sum and out[2i+1] is the
            // middle-tap product.
            out[i << 1] = convolveOne (taps, half, depth, history, i);
            out[(i << 1) + 1] = (middleIsEven ? middle[i] : 0.0) * middleTap;
        }
    }

    // The down filter's output: the sums of the even samples plus the
    // delayed odd ones through the middle tap.
    VOREX_WIDE_VECTORS
    void filterDown (const double* taps, std::size_t half, std::size_t depth, const double* even,
                     const double* odd, double middleTap, double* out, std::size_t numSamples) noexcept
    {
        std::size_t i = 0;

        for (; i + blockOutputs <= numSamples; i += blockOutputs)
        {
            Lanes sums[blockVectors];
            convolveBlock (taps, half, depth, even, i, sums);

            // odd points at the start of its history, while this block's odd samples were written
            // delayLength further on, so odd[i] is the odd sample from delayLength steps earlier.
            for (std::size_t v = 0; v < blockVectors; ++v)
                at (out + i + v * lanes) = sums[v] + at (odd + i + v * lanes) * middleTap;
        }

        for (; i < numSamples; ++i)
            out[i] = convolveOne (taps, half, depth, even, i) + odd[i] * middleTap;
    }

    // out = 2 x in.
    VOREX_WIDE_VECTORS
    void doubled (const double* in, double* out, size_t numSamples) noexcept
    {
        for (size_t i = 0; i < numSamples; ++i)
            out[i] = 2 * in[i];
    }

    // Splits the down filter's input into its even and odd samples.
    VOREX_WIDE_VECTORS
    void deinterleave (const double* in, double* even, double* odd, size_t numSamples) noexcept
    {
        // Reads 2 * numSamples values from in.
        for (size_t i = 0; i < numSamples; ++i)
        {
            even[i] = in[i << 1];
            odd[i] = in[(i << 1) + 1];
        }
    }

    // One half-band FIR: the odd-length linear-phase design in which every
    // other tap but the middle one is zero. Only the even positions of its
    // delay line ever hold data, so the line is one input per sample, M deep.
    struct HalfBandFilter
    {
        void design (float transitionWidth, float stopbandDb)
        {
            // The designer returns a coefficients object; the order comes from it and order + 1
            // taps are copied.
            const auto designed = juce::dsp::FilterDesign<double>::designFIRLowpassHalfBandEquirippleMethod (transitionWidth, stopbandDb);
            order = designed->getFilterOrder();
            const auto* raw = designed->getRawCoefficients();
            taps.assign (raw, raw + order + 1);

            // For an odd length n, half and depth are both (n - 1) / 2, and taps[half] is the
            // middle tap: n = 11 gives half = 5 and depth = 5.
            const auto n = order + 1;
            half = n / 2;
            depth = (n - 1) / 2;
        }

        std::vector<double> taps;
        size_t order = 0, half = 0, depth = 0;
    };

    // Keeps the last `keep` entries of a history of keep + numSamples values.
    void keepTail (double* history, size_t keep, size_t numSamples) noexcept
    {
        // The newest keep values move to the front, where the next block's convolution finds them
        // as its previous inputs.
        std::copy (history + numSamples, history + numSamples + keep, history);
    }
}

// Applies the same delay to every channel in place, keeping its own input history and all-pass
// feedback per channel.
struct HalfBandOversampler::FractionalDelay
{
    // The framework's line for a maximum delay of 8 keeps 9 samples.
    static constexpr int span = 9;

    void prepare (size_t numChannels, size_t maximumSamples)
    {
        // Each history holds span earlier inputs plus room for one piece of up to maximumSamples.
        histories.assign (numChannels, std::vector<double> ((size_t) span + maximumSamples, 0.0));
        lastOutputs.assign (numChannels, 0.0);
    }

    void reset() noexcept
    {
        for (auto& h : histories)
            std::fill (h.begin(), h.end(), 0.0);
        std::fill (lastOutputs.begin(), lastOutputs.end(), 0.0);
    }

    // As the framework's setDelay, with its Thiran adjustment.
    void setDelay (double newDelay) noexcept
    {
        // Clamped to 0..8, so delayInt + 1 never reaches back further than span samples.
        const auto delay = juce::jlimit (0.0, (double) (span - 1), newDelay);
        delayInt = static_cast<int> (std::floor (delay));
        delayFrac = delay - (double) delayInt;

        // A fraction below 0.618 borrows a whole sample: 2.3 becomes delayInt 1, delayFrac 1.3 and
        // alpha = -0.3 / 2.3 ≈ -0.130. With 0.3 there is nothing to borrow, so delayFrac stays 0.3
        // and alpha = 0.7 / 1.3 ≈ 0.538.
        if (delayFrac < 0.618 && delayInt >= 1)
        {
            delayFrac++;
            delayInt--;
        }

        alpha = (1 - delayFrac) / (1 + delayFrac);
    }

    // pushSample then popSample for every sample, in place: the sample
    // pushed delayInt samples ago, and the one before it, through the
    // first-order all-pass.
    void process (juce::dsp::AudioBlock<double>& block) noexcept
    {
        // Nothing to do before prepare.
        if (histories.empty())
            return;

        // In pieces the history holds.
        const auto capacity = histories.front().size() - (size_t) span;
        // A capacity of 512 splits a 1200-sample block into 512, 512 and 176; a capacity of 0
        // processes nothing.
        for (size_t start = 0; start < block.getNumSamples() && capacity > 0; start += capacity)
        {
            auto piece = block.getSubBlock (start, std::min (capacity, block.getNumSamples() - start));
            processPiece (piece);
        }
    }

    void processPiece (juce::dsp::AudioBlock<double>& block) noexcept
    {
        const auto numSamples = (int) block.getNumSamples();
        // Channels beyond the prepared ones pass through unchanged.
        const auto channels = std::min ((int) block.getNumChannels(), (int) histories.size());

        for (int ch = 0; ch < channels; ++ch)
            std::copy (block.getChannelPointer ((size_t) ch), block.getChannelPointer ((size_t) ch) + numSamples,
                       histories[(size_t) ch].begin() + span);

        const auto d = delayInt;
        const auto step = [this, d] (const double* h, int i, double& v) noexcept
        {
            // h[span + i] is the current input, so value1 is the input d samples back and value2
            // the one d + 1 back; d <= 8 keeps both indices at zero or above.
            const auto value1 = h[span + i - d];
            const auto value2 = h[span + i - d - 1];
            // A first-order all-pass whose feedback v is its own previous output; a zero fraction
            // passes value1 straight through.
            v = delayFrac == 0 ? value1 : value2 + alpha * (value1 - v);
            return v;
        };

        int ch = 0;

        // Two channels step in one loop; their states are separate, so each gives what it would
        // give alone.
        for (; ch + 1 < channels; ch += 2)
        {
            const auto* left = histories[(size_t) ch].data();
            const auto* right = histories[(size_t) ch + 1].data();
            auto* outLeft = block.getChannelPointer ((size_t) ch);
            auto* outRight = block.getChannelPointer ((size_t) ch + 1);
            // The feedback carries across pieces and blocks through lastOutputs.
            auto vLeft = lastOutputs[(size_t) ch], vRight = lastOutputs[(size_t) ch + 1];

            for (int i = 0; i < numSamples; ++i)
            {
                outLeft[i] = step (left, i, vLeft);
                outRight[i] = step (right, i, vRight);
            }

            lastOutputs[(size_t) ch] = vLeft;
            lastOutputs[(size_t) ch + 1] = vRight;
        }

        for (; ch < channels; ++ch)
        {
            const auto* h = histories[(size_t) ch].data();
            auto* out = block.getChannelPointer ((size_t) ch);
            auto v = lastOutputs[(size_t) ch];

            for (int i = 0; i < numSamples; ++i)
                out[i] = step (h, i, v);

            lastOutputs[(size_t) ch] = v;
        }

        // The last span inputs lead the next block.
        for (int c = 0; c < channels; ++c)
            std::copy (histories[(size_t) c].begin() + numSamples, histories[(size_t) c].begin() + numSamples + span,
                       histories[(size_t) c].begin());
    }

    std::vector<std::vector<double>> histories; // span previous inputs, then the block
    std::vector<double> lastOutputs;            // the all-pass's feedback, per channel
    // delayInt is 0..8 and delayFrac is below 1.618 after setDelay.
    int delayInt = 0;
    double delayFrac = 0.0, alpha = 1.0;
};

struct HalfBandOversampler::Stage
{
    Stage (size_t numChans, bool passThrough) : numChannels (numChans), factor (passThrough ? 1 : 2) {}

    double getLatencyInSamples() const noexcept
    {
        // Latency counted at this stage's oversampled rate: orders 10 and 10 give 10 samples. A
        // pass-through stage adds none.
        return factor == 1 ? 0.0 : static_cast<double> (up.order + down.order) * 0.5f;
    }

    void initProcessing (size_t maxInputSamples)
    {
        // Sized for twice the input when oversampling; this and the histories below are this
        // stage's only allocations.
        buffer.setSize ((int) numChannels, (int) (maxInputSamples * factor), false, false, true);

        if (factor == 1)
            return;

        // The odd outputs of the down filter wait delayLength samples in
        // their own line.
        delayLength = down.half / 2 + 1;

        // Each history is its line length of earlier values followed by room for a whole input
        // block.
        upHistory.setSize ((int) numChannels, (int) (up.depth + maxInputSamples));
        evenHistory.setSize ((int) numChannels, (int) (down.depth + maxInputSamples));
        oddHistory.setSize ((int) numChannels, (int) (delayLength + maxInputSamples));
    }

    void reset() noexcept
    {
        buffer.clear();
        upHistory.clear();
        evenHistory.clear();
        oddHistory.clear();
    }

    juce::dsp::AudioBlock<double> getProcessedSamples (size_t numSamples)
    {
        // The first numSamples of buffer: the up path's output and the down path's input, so it is
        // overwritten in place.
        return juce::dsp::AudioBlock<double> (buffer).getSubBlock (0, numSamples);
    }

    void processSamplesUp (const juce::dsp::AudioBlock<const double>& input) noexcept
    {
        const auto numSamples = input.getNumSamples();

        if (factor == 1)
        {
            for (size_t ch = 0; ch < input.getNumChannels(); ++ch)
                buffer.copyFrom ((int) ch, 0, input.getChannelPointer (ch), (int) numSamples);
            return;
        }

        const auto depth = up.depth;
        // taps[half] is the middle tap.
        const auto middleTap = up.taps[up.half];

        // The middle tap's position in the line; an odd one is never filled.
        const auto middleIsEven = (up.half + 1) % 2 == 0;

        for (size_t ch = 0; ch < input.getNumChannels(); ++ch)
        {
            auto* history = upHistory.getWritePointer ((int) ch);
            const auto* samples = input.getChannelPointer (ch);
            auto* out = buffer.getWritePointer ((int) ch);

            // The doubled inputs follow the depth earlier ones, making history one contiguous
            // line.
            doubled (samples, history + depth, numSamples);

            // middle is history + (half + 1) / 2: with half = 5 that is history + 3, and
            // middleIsEven is true.
            filterUp (up.taps.data(), up.half, up.depth, history, history + (up.half + 1) / 2, middleIsEven, middleTap, out, numSamples);

            keepTail (history, depth, numSamples);
        }
    }

    void processSamplesDown (juce::dsp::AudioBlock<double>& output) noexcept
    {
        const auto numSamples = output.getNumSamples();

        if (factor == 1)
        {
            // A pass-through copies its buffer, with whatever in-place processing it has received,
            // to the output.
            output.copyFrom (getProcessedSamples (numSamples));
            return;
        }

        const auto depth = down.depth;
        const auto middleTap = down.taps[down.half];

        for (size_t ch = 0; ch < output.getNumChannels(); ++ch)
        {
            const auto* in = buffer.getReadPointer ((int) ch);
            auto* even = evenHistory.getWritePointer ((int) ch);
            auto* odd = oddHistory.getWritePointer ((int) ch);
            auto* samples = output.getChannelPointer (ch);

            // The buffer holds 2 * numSamples values; the even ones go after depth earlier ones,
            // the odd ones after delayLength earlier ones.
            deinterleave (in, even + depth, odd + delayLength, numSamples);

            filterDown (down.taps.data(), down.half, down.depth, even, odd, middleTap, samples, numSamples);

            // Both lines keep their own length of history for the next block.
            keepTail (even, depth, numSamples);
            keepTail (odd, delayLength, numSamples);
        }
    }

    const size_t numChannels, factor;
    HalfBandFilter up, down;
    size_t delayLength = 0;
    juce::AudioBuffer<double> buffer, upHistory, evenHistory, oddHistory;
};

// One zeroed array of oversampledDelay history per channel.
HalfBandOversampler::HalfBandOversampler (size_t newNumChannels)
    : numChannels (newNumChannels), delay (std::make_unique<FractionalDelay>()),
      oversampledHistory (newNumChannels, std::array<double, maxOversampledDelay> {})
{
}

HalfBandOversampler::~HalfBandOversampler() = default;

void HalfBandOversampler::clearOversamplingStages()
{
    // Only the stage list and factor are reset; isReady keeps its value.
    stages.clear();
    factorOversampling = 1;
}

void HalfBandOversampler::addDummyOversamplingStage()
{
    // A factor-1 stage leaves factorOversampling unchanged.
    stages.push_back (std::make_unique<Stage> (numChannels, true));
}

void HalfBandOversampler::addOversamplingStage (float transitionUp, float stopbandUp, float transitionDown, float stopbandDown)
{
    auto stage = std::make_unique<Stage> (numChannels, false);
    stage->up.design (transitionUp, stopbandUp);
    stage->down.design (transitionDown, stopbandDown);
    stages.push_back (std::move (stage));
    factorOversampling *= 2;
}

double HalfBandOversampler::getUncompensatedLatency() const noexcept
{
    // Each stage's latency is divided by the total rate at its output: two stages of 10 give 10/2
    // + 10/4 = 7.5 base samples, and an oversampledDelay of 2 at factor 4 brings that to 8.0.
    auto latency = 0.0;
    size_t order = 1;

    for (const auto& stage : stages)
    {
        order *= stage->factor;
        latency += stage->getLatencyInSamples() / static_cast<double> (order);
    }

    return latency + oversampledDelay / static_cast<double> (factorOversampling);
}

void HalfBandOversampler::setOversampledDelay (int samples) noexcept
{
    jassert (samples >= 0 && samples <= maxOversampledDelay);
    // The latency changes, so the fractional delay is recomputed, and the old delayed samples are
    // dropped.
    oversampledDelay = juce::jlimit (0, maxOversampledDelay, samples);
    updateDelayLine();

    for (auto& history : oversampledHistory)
        history.fill (0.0);
}

double HalfBandOversampler::getLatencyInSamples() const noexcept
{
    const auto latency = getUncompensatedLatency();
    // With integer latency the fractional delay fills the gap to a whole number.
    return shouldUseIntegerLatency ? latency + fractionalDelay : latency;
}

void HalfBandOversampler::initProcessing (size_t maximumNumberOfSamplesBeforeOversampling)
{
    jassert (! stages.empty());
    auto currentNumSamples = maximumNumberOfSamplesBeforeOversampling;

    // Each stage is sized for its own input count, which grows by each factor in turn.
    for (auto& stage : stages)
    {
        stage->initProcessing (currentNumSamples);
        currentNumSamples *= stage->factor;
    }

    // The fractional delay runs at the base rate on blocks up to the size given here.
    delay->prepare (numChannels, maximumNumberOfSamplesBeforeOversampling);
    updateDelayLine();

    // isReady is set first so that reset also clears the freshly sized stages.
    isReady = true;
    reset();
}

void HalfBandOversampler::reset() noexcept
{
    // Stage buffers are cleared only once initProcessing has sized them.
    if (isReady)
        for (auto& stage : stages)
            stage->reset();

    delay->reset();

    for (auto& history : oversampledHistory)
        history.fill (0.0);
}

juce::dsp::AudioBlock<double> HalfBandOversampler::processSamplesUp (const juce::dsp::AudioBlock<const double>& inputBlock) noexcept
{
    // Returns an empty block when not ready.
    if (! isReady || stages.empty())
        return {};

    auto& first = *stages.front();
    first.processSamplesUp (inputBlock);
    // Each stage's input is the previous stage's whole output.
    auto block = first.getProcessedSamples (inputBlock.getNumSamples() * first.factor);

    for (size_t i = 1; i < stages.size(); ++i)
    {
        stages[i]->processSamplesUp (block);
        block = stages[i]->getProcessedSamples (block.getNumSamples() * stages[i]->factor);
    }

    return block;
}

void HalfBandOversampler::processSamplesDown (juce::dsp::AudioBlock<double>& outputBlock) noexcept
{
    if (! isReady || stages.empty())
        return;

    // Gives the sample count at the last stage's input: an output of 100 through two factor-2
    // stages gives 200, and the last buffer holds 400.
    auto currentNumSamples = outputBlock.getNumSamples();

    for (size_t n = 0; n + 1 < stages.size(); ++n)
        currentNumSamples *= stages[n]->factor;

    // Delays the whole oversampled signal in the last stage's buffer, on as many channels as both
    // sides have.
    if (oversampledDelay > 0)
        delayOversampled (stages.back()->getProcessedSamples (currentNumSamples * stages.back()->factor)
                              .getSubsetChannelBlock (0, juce::jmin (outputBlock.getNumChannels(), numChannels)));

    // Stage n down-samples into stage n - 1's buffer, which holds the samples stage n took in on
    // the way up.
    for (auto n = stages.size() - 1; n > 0; --n)
    {
        auto& stage = *stages[n];
        auto block = stages[n - 1]->getProcessedSamples (currentNumSamples);
        stage.processSamplesDown (block);
        currentNumSamples /= stage.factor;
    }

    // The first stage writes into the caller's block.
    stages.front()->processSamplesDown (outputBlock);

    if (shouldUseIntegerLatency && fractionalDelay > 0.0)
    {
        delay->process (outputBlock);
    }
}

void HalfBandOversampler::updateDelayLine()
{
    const auto latency = getUncompensatedLatency();
    // The distance to the next whole sample: 7.5 gives 0.5, raised to 1.5 for a total of 9; 7.25
    // gives 0.75 for a total of 8; 8.0 gives 1.0, which becomes 0.
    fractionalDelay = 1.0 - (latency - std::floor (latency));

    if (fractionalDelay == 1.0)
        fractionalDelay = 0.0;
    else if (fractionalDelay < 0.618)
        fractionalDelay += 1.0;

    delay->setDelay (fractionalDelay);
}

// In place: each channel moves on by oversampledDelay samples, the ones
// that fall off its end are kept to lead the next block.
void HalfBandOversampler::delayOversampled (juce::dsp::AudioBlock<double> block) noexcept
{
    // d is at most maxOversampledDelay, which is all that leaving can hold.
    const auto d = (size_t) oversampledDelay;
    const auto n = block.getNumSamples();
    std::array<double, maxOversampledDelay> leaving;

    if (n == 0)
        return;

    for (size_t ch = 0; ch < block.getNumChannels(); ++ch)
    {
        auto* x = block.getChannelPointer (ch);
        auto* history = oversampledHistory[ch].data();

        // Example with d = 3 and n = 5: x = a b c d e and history h0 h1 h2 give output h0 h1 h2 a
        // b and new history c d e.
        if (n >= d)
        {
            std::copy (x + n - d, x + n, leaving.data());
            std::copy_backward (x, x + n - d, x + n);
            std::copy (history, history + d, x);
            std::copy (leaving.data(), leaving.data() + d, history);
        }
        else
        {
            // A block shorter than the delay: it comes out of the history,
            // and goes in at the history's end.
            std::copy (x, x + n, leaving.data());
            // Example with d = 3 and n = 2: x = a b and history h0 h1 h2 give output h0 h1 and new
            // history h2 a b.
            std::copy (history, history + n, x);
            std::copy (history + n, history + d, history);
            std::copy (leaving.data(), leaving.data() + n, history + d - n);
        }
    }
}
