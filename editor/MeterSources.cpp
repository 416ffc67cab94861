/*
 * Builds polling lambdas over the processor's atomics. Each factory picks the atomic for a stage
 * and channel and captures its address. The right-channel lambdas also capture the processor and
 * check the main input's width on every poll, so a bus layout change shows without rebuilding
 * them. All loads are relaxed, with no ordering between values.
 */
#include "editor/MeterSources.h"

#include "processor/PluginProcessor.h"

#include <cmath>

namespace
{
    constexpr float silenceDb = -100.0f;

    float load (const std::atomic<float>& value) noexcept
    {
        return value.load (std::memory_order_relaxed);
    }

    // A source that returns the published value as it stands.
    template <typename T>
    MeterSources::Source readerOf (const std::atomic<T>& value)
    {
        // The lambda captures the address rather than the value, so each call sees the latest
        // store; the atomic must outlive the function.
        return [v = &value] { return (float) v->load (std::memory_order_relaxed); };
    }
}

MeterSources::MeterSources (PluginProcessor& p)
    : processor (p)
{
}

float MeterSources::peakInDb (float heldPeak) noexcept
{
    // Written as not-greater-than so NaN also gives -100, as do zero and negative peaks.
    if (! (heldPeak > 0.0f))
        return silenceDb;

    // A peak of 0.5 gives about -6.02 dB; 1e-6 gives -120, which is raised to -100.
    return juce::jmax (20.0f * std::log10 (heldPeak), silenceDb);
}

bool MeterSources::mainInputIsStereo (const PluginProcessor& p) noexcept
{
    return p.getBusCount (true) > 0 && p.getChannelCountOfBus (true, 0) >= 2;
}

MeterSources::Source MeterSources::level (Stage stage, Channel channel) const
{
    auto* p = &processor;
    const bool input = stage == Stage::input;

    if (channel == Channel::left)
        return readerOf (input ? p->inRmsLeft : p->outRmsLeft);

    auto* rms = input ? &p->inRmsRight : &p->outRmsRight;
    // Stereo is checked on every call, not when the source is made.
    return [p, rms] { return mainInputIsStereo (*p) ? load (*rms) : silenceDb; };
}

MeterSources::Source MeterSources::peak (Stage stage, Channel channel) const
{
    auto* p = &processor;
    const bool input = stage == Stage::input;

    if (channel == Channel::left)
    {
        auto* hold = input ? &p->inPeakHoldLeft : &p->outPeakHoldLeft;
        return [hold] { return peakInDb (load (*hold)); };
    }

    auto* hold = input ? &p->inPeakHoldRight : &p->outPeakHoldRight;
    // Same per-call width check as level, applied before the dB conversion.
    return [p, hold] { return mainInputIsStereo (*p) ? peakInDb (load (*hold)) : silenceDb; };
}

MeterSources::Source MeterSources::gainReduction() const
{
    return readerOf (processor.gainReductionDb);
}

MeterSources::Source MeterSources::gainReductionLimit() const
{
    return readerOf (processor.grLimitReached);
}

MeterSources::Source MeterSources::clipperGainReduction() const
{
    return readerOf (processor.clipperGainReduction);
}

MeterSources::Source MeterSources::limiterGainReduction() const
{
    return readerOf (processor.limiterGainReduction);
}

MeterSources::Source MeterSources::blockCounter() const
{
    return readerOf (processor.blockCounter);
}

MeterSources::Source MeterSources::proportionOf (const juce::Slider& slider)
{
    auto* s = &slider;
    return [s]
    {
        const auto value = (float) s->getValue();
        const auto start = (float) s->getMinimum();
        const auto end = (float) s->getMaximum();
        // A value of 3 on a 0..10 range gives 0.3; any skew the slider applies is ignored.
        return (value - start) / (end - start);
    };
}
