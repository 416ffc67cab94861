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
}

MeterSources::MeterSources (PluginProcessor& p)
    : processor (p)
{
}

float MeterSources::peakInDb (float heldPeak) noexcept
{
    if (! (heldPeak > 0.0f))
        return silenceDb;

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
    {
        auto* rms = input ? &p->inRmsLeft : &p->outRmsLeft;
        return [rms] { return load (*rms); };
    }

    auto* rms = input ? &p->inRmsRight : &p->outRmsRight;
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
    return [p, hold] { return mainInputIsStereo (*p) ? peakInDb (load (*hold)) : silenceDb; };
}

MeterSources::Source MeterSources::gainReduction() const
{
    auto* value = &processor.gainReductionDb;
    return [value] { return load (*value); };
}

MeterSources::Source MeterSources::gainReductionLimit() const
{
    auto* flag = &processor.grLimitReached;
    return [flag] { return (float) flag->load (std::memory_order_relaxed); };
}

MeterSources::Source MeterSources::clipperGainReduction() const
{
    auto* value = &processor.clipperGainReduction;
    return [value] { return load (*value); };
}

MeterSources::Source MeterSources::limiterGainReduction() const
{
    auto* value = &processor.limiterGainReduction;
    return [value] { return load (*value); };
}

MeterSources::Source MeterSources::blockCounter() const
{
    auto* counter = &processor.blockCounter;
    return [counter] { return (float) counter->load (std::memory_order_relaxed); };
}

MeterSources::Source MeterSources::proportionOf (const juce::Slider& slider)
{
    auto* s = &slider;
    return [s]
    {
        const auto value = (float) s->getValue();
        const auto start = (float) s->getMinimum();
        const auto end = (float) s->getMaximum();
        return (value - start) / (end - start);
    };
}
