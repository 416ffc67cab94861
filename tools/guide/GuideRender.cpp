/*
 * Renders a test signal through a new processor as a host would and measures the result, reading
 * the meters of an editor opened on it as the audio plays. run() sets each parameter, prepares the
 * processor, then for every block copies in the main and optional side-chain input, processes it,
 * and advances the editor's display clock frame by frame up to the block's end, sampling three
 * readouts into Result::frames. It renders latency extra samples and shifts the output back so
 * indices match the input. A static stack of Records collects each render's settings so that
 * shared() can report those common to all of them. The rest are level, tone, harmonic and alias
 * measurements over sample windows.
 */
#include "GuideRender.h"

#include "editor/PluginEditor.h"
#include "processor/PluginProcessor.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>

namespace
{
    // Given to every new processor so that the same settings produce the same samples on each
    // render.
    constexpr juce::int64 seed = 27;

    // The window draws at the display's frame rate; its meters and readouts
    // tick on those frames.
    constexpr double frameMs = 1000.0 / 60.0;

    // Zero or negative gain gives -200 dB rather than the log of 0; a gain of 0.5 gives about
    // -6.02 dB.
    double decibels (double gain) { return gain > 0.0 ? 20.0 * std::log10 (gain) : -200.0; }

    using Frame = GuideRender::Result::Frame;

    // A meter's readings over the frames within [start, end).
    template <typename Fold>
    double overFrames (const std::vector<Frame>& frames, float Frame::*meter, int start, int end, double initial, Fold fold)
    {
        // If no frame falls in [start, end), the initial value comes back unchanged.
        auto result = initial;
        for (const auto& frame : frames)
            if (frame.sample >= start && frame.sample < end)
                result = fold (result, (double) (frame.*meter));
        return result;
    }

    // Starts at 0, so an empty window, or one whose readings are all negative, gives 0.
    double largest (const std::vector<Frame>& frames, float Frame::*meter, int start, int end)
    {
        return overFrames (frames, meter, start, end, 0.0, [] (double a, double v) { return juce::jmax (a, v); });
    }

    // getFloatValue reads the leading number, so "-3.2 dB" gives -3.2 and text that starts with no
    // number gives 0.
    float shownValue (const juce::String& text) { return text.getFloatValue(); }
}

GuideFigures::Reading GuideRender::Result::meanGainReduction (int start, int end) const
{
    int count = 0;
    // The fold counts the frames it sees, so count ends as the number in the window and an empty
    // window gives 0 rather than a division by zero.
    const auto sum = overFrames (frames, &Frame::gainReduction, start, end, 0.0, [&count] (double s, double v) { ++count; return s + v; });
    return { count > 0 ? sum / count : 0.0, "gain reduction", {} };
}

GuideFigures::Reading GuideRender::Result::largestGainReduction (int start, int end) const
{
    return { largest (frames, &Frame::gainReduction, start, end), "gain reduction", {} };
}

GuideFigures::Reading GuideRender::Result::largestClipReduction (int start, int end) const
{
    // Carries the clip meter's mode so a figure can say whether the reading was peak or RMS.
    return { largest (frames, &Frame::clip, start, end), "clip", clipMeterMode };
}

GuideFigures::Reading GuideRender::Result::largestLimiterReduction (int start, int end) const
{
    return { largest (frames, &Frame::limiter, start, end), "limiter", {} };
}

const std::vector<GuideRender::OsMode>& GuideRender::osModes()
{
    // Off comes first, then the three types with type values 0, 1 and 2.
    static const std::vector<OsMode> modes { { "off", "off", 0.0f, 1.0f }, { "Vint.", "vint", 1.0f, 0.0f },
                                             { "Intel.", "intel", 1.0f, 1.0f }, { "HD", "hd", 1.0f, 2.0f } };
    return modes;
}

GuideRender::Settings GuideRender::withOs (const OsMode& mode, Settings settings)
{
    // Appended, not replaced: run() applies settings in order and shared() takes the last value,
    // so these override any earlier OS entries.
    settings.push_back ({ "osbtn", mode.on });
    settings.push_back ({ "oversampletype", mode.type });
    return settings;
}

void GuideRender::set (PluginProcessor& processor, const char* id, float value)
{
    // An unknown id asserts in debug builds and is otherwise skipped.
    auto* parameter = processor.apvts.getParameter (id);
    jassert (parameter != nullptr);
    if (parameter != nullptr)
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

juce::String GuideRender::textOf (const char* id, float value)
{
    // A throwaway processor, built only for the parameter's text; an unknown id gives an empty
    // string.
    PluginProcessor processor;
    auto* parameter = processor.apvts.getParameter (id);
    return parameter != nullptr ? parameter->getText (parameter->convertTo0to1 (value), 1024) : juce::String();
}

juce::String GuideRender::defaultTextOf (const char* id)
{
    PluginProcessor processor;
    auto* parameter = processor.apvts.getParameter (id);
    return parameter != nullptr ? parameter->getText (parameter->getDefaultValue(), 1024) : juce::String();
}

// Head of a stack of open Records, linked through outer.
GuideRender::Record* GuideRender::Record::innermost = nullptr;

// Pushes itself; the destructor pops, so Records must end in reverse order of creation, which its
// jassert checks.
GuideRender::Record::Record() : outer (innermost)
{
    innermost = this;
}

GuideRender::Record::~Record()
{
    jassert (innermost == this);
    innermost = outer;
}

void GuideRender::Record::add (const Settings& settings)
{
    // Walks out through every enclosing Record so that a render counts in each one open.
    for (auto* record = this; record != nullptr; record = record->outer)
        record->renders.push_back (settings);
}

juce::var GuideRender::Record::shared() const
{
    juce::Array<juce::var> list;
    if (renders.empty())
        return list;

    // A render's value of a setting is the last it set.
    const auto valueIn = [] (const Settings& settings, const juce::String& id) -> std::optional<float>
    {
        // Keeps overwriting, so the last entry for an id wins, as it does when run() sets them in
        // order.
        std::optional<float> value;
        for (const auto& s : settings)
            if (id == s.id)
                value = s.value;
        return value;
    };

    // Ids repeated in the first render are reported once, in the order first seen.
    juce::StringArray done;
    for (const auto& setting : renders.front())
    {
        const juce::String id (setting.id);
        if (done.contains (id))
            continue;
        done.add (id);

        // Always holds a value, since id was taken from that same render.
        const auto value = *valueIn (renders.front(), id);
        // A render that never sets the id gives nullopt, which compares unequal, so that setting
        // is dropped: with renders {a=1, b=2} and {a=1}, only a remains.
        const auto everywhere = std::all_of (renders.begin(), renders.end(),
                                             [&] (const Settings& r) { return valueIn (r, id) == value; });
        if (! everywhere)
            continue;

        // Texts are compared, so a value that shows the same as the default is left out.
        const auto text = textOf (setting.id, value);
        if (text == defaultTextOf (setting.id))
            continue;

        auto* o = new juce::DynamicObject();
        o->setProperty ("id", id);
        o->setProperty ("value", value);
        o->setProperty ("text", text);
        list.add (juce::var (o));
    }
    return list;
}

GuideRender::Result GuideRender::run (const Settings& settings, const Input& input)
{
    // Registered before rendering so every open Record sees these settings.
    if (Record::innermost != nullptr)
        Record::innermost->add (settings);

    PluginProcessor processor;
    processor.setRandomSeed (seed);

    for (const auto& setting : settings)
        set (processor, setting.id, setting.value);

    // Prepared after the parameters are set, so preparation and the reported latency see them.
    processor.prepareToPlay (input.rate, input.blockSize);

    // A new window on the instance, as a user opens one: its meters start as
    // such a window's do, and its display frames are run in step with the audio.
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    // The cast on a reference throws std::bad_cast if the editor is of another type.
    auto& gui = dynamic_cast<PluginEditor&> (*editor).gui;
    // Running the clock lets the advance() calls below step the display.
    gui.displayClock.setRunning (true);

    Result result;
    result.latency = processor.getLatencySamples();
    result.clipMeterMode = gui.clipMeterModeButton.getToggleState() ? "PEAK" : "RMS";

    const auto& main = *input.main;
    const auto length = main.getNumSamples();
    // Latency extra samples are rendered so every input sample has its answer: length 48000 and
    // latency 64 render 48064.
    const auto total = length + result.latency;
    // Side-chain input goes in channels 2 and 3; when it is null they stay cleared.
    const auto channels = input.passSideChainChannels ? 4 : 2;

    juce::AudioBuffer<float> output (2, total);
    juce::MidiBuffer midi;
    double nextFrameMs = 0.0;

    for (int start = 0; start < total; start += input.blockSize)
    {
        const auto n = juce::jmin (input.blockSize, total - start);
        juce::AudioBuffer<float> block (channels, n);
        block.clear();

        // Input samples left for this block, clamped to 0..n: length 1000, start 512, n 512 gives
        // 488; in the latency tail it is 0 and the block stays silent.
        const auto fill = juce::jlimit (0, n, length - start);
        for (int ch = 0; ch < 2; ++ch)
        {
            if (fill > 0)
                block.copyFrom (ch, 0, main, juce::jmin (ch, main.getNumChannels() - 1), start, fill);

            if (input.passSideChainChannels && input.sideChain != nullptr && fill > 0)
                block.copyFrom (2 + ch, 0, *input.sideChain, juce::jmin (ch, input.sideChain->getNumChannels() - 1), start, fill);
        }

        processor.processBlock (block, midi);

        for (int ch = 0; ch < 2; ++ch)
            output.copyFrom (ch, start, block, ch, 0, n);

        // While this block plays, the window shows what it published.
        const auto blockEndMs = 1000.0 * (start + n) / input.rate;
        // nextFrameMs carries across blocks, so frames stay frameMs apart whatever the block size;
        // at 48 kHz a 512-sample block ends at 10.67 ms and the 16.67 ms frame is taken after the
        // second.
        for (; nextFrameMs < blockEndMs; nextFrameMs += frameMs)
        {
            gui.displayClock.advance (nextFrameMs);
            // The frame's time in samples: 16.67 ms at 48 kHz is sample 800.
            result.frames.push_back ({ (int) std::lround (nextFrameMs * input.rate / 1000.0),
                                      shownValue (gui.grReadoutLabel.getText()),
                                      shownValue (gui.clipReadoutLabel.getText()),
                                      shownValue (gui.limiterMeter.valueText()) });
        }
    }

    // The editor goes before releaseResources.
    editor.reset();
    processor.releaseResources();

    // Copying from offset latency drops the first latency samples, lining output up with input.
    result.output.setSize (2, length);
    for (int ch = 0; ch < 2; ++ch)
        result.output.copyFrom (ch, 0, output, ch, result.latency, length);

    return result;
}

//==============================================================================
double GuideRender::rmsDb (const juce::AudioBuffer<float>& buffer, int start, int end)
{
    // Pools every channel, so this is one RMS over all of them; the window is clamped to the
    // buffer and an empty one gives -200.
    double sum = 0.0;
    int count = 0;
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = juce::jmax (0, start); i < juce::jmin (end, buffer.getNumSamples()); ++i, ++count)
            sum += (double) buffer.getSample (ch, i) * buffer.getSample (ch, i);

    return count > 0 ? decibels (std::sqrt (sum / count)) : -200.0;
}

double GuideRender::peakDb (const juce::AudioBuffer<float>& buffer, int start, int end)
{
    double peak = 0.0;
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = juce::jmax (0, start); i < juce::jmin (end, buffer.getNumSamples()); ++i)
            peak = juce::jmax (peak, std::abs ((double) buffer.getSample (ch, i)));

    return decibels (peak);
}

GuideRender::Tone GuideRender::tone (const juce::AudioBuffer<float>& buffer, int channel, double hz, double rate, int start, int end)
{
    // Least squares for x = a sin + b cos: the 2 x 2 normal equations.
    double ss = 0, cc = 0, sc = 0, xs = 0, xc = 0;
    for (int i = juce::jmax (0, start); i < juce::jmin (end, buffer.getNumSamples()); ++i)
    {
        const auto w = juce::MathConstants<double>::twoPi * hz * i / rate;
        const auto s = std::sin (w), c = std::cos (w);
        const auto x = (double) buffer.getSample (channel, i);
        ss += s * s; cc += c * c; sc += s * c;
        xs += x * s; xc += x * c;
    }

    // Zero when the window is empty or hz is 0, where every sine term is 0.
    const auto det = ss * cc - sc * sc;
    if (det == 0.0)
        return { -200.0, 0.0 };

    // Cramer's rule on the normal equations.
    const auto a = (xs * cc - xc * sc) / det;
    const auto b = (xc * ss - xs * sc) / det;
    // The angle uses i from sample 0, not from start, so the phase refers to the buffer's first
    // sample.
    return { decibels (std::sqrt (a * a + b * b)), std::atan2 (b, a) };
}

namespace
{
    // The power (squared peak amplitude) of the component at `hz`.
    double powerAt (const juce::AudioBuffer<float>& buffer, int channel, double hz, double rate, int start, int end)
    {
        // 10^(dB/10) is the squared amplitude: -6.02 dB gives 0.25.
        return std::pow (10.0, GuideRender::tone (buffer, channel, hz, rate, start, end).amplitudeDb / 10.0);
    }
}

double GuideRender::harmonicsDb (const juce::AudioBuffer<float>& buffer, int channel, double hz, double rate, int start, int end)
{
    double sum = 0.0;
    // Stops at harmonic 10 or below half the rate: 5000 Hz at 48 kHz sums k = 2 to 4, since 25000
    // Hz is over 24000.
    for (int k = 2; k <= 10 && k * hz < rate / 2; ++k)
        sum += powerAt (buffer, channel, k * hz, rate, start, end);
    return 10.0 * std::log10 (sum / powerAt (buffer, channel, hz, rate, start, end));
}

double GuideRender::aliasesDb (const juce::AudioBuffer<float>& buffer, int channel, double hz, double rate, int start, int end)
{
    std::set<long> folded;
    double aliases = 0.0;
    for (int k = 2; k <= 60; ++k)
    {
        if (k * hz < rate / 2)
            continue; // a harmonic, where it belongs

        // Folds above half the rate: 5000 Hz at 48 kHz, k = 5, lands 25000 at 23000; k = 10 lands
        // 50000 at 2000.
        auto f = std::fmod (k * hz, rate);
        f = f > rate / 2 ? rate - f : f;
        // Within half a hertz of a multiple of hz.
        const auto onAHarmonic = std::abs (std::remainder (f, hz)) < 0.5;
        // At 0 and at half the rate a tone has no phase to measure by.
        if (f < 1.0 || f > rate / 2 - 1.0 || onAHarmonic || ! folded.insert (std::lround (f)).second)
            continue;
        // Each distinct folded frequency is counted once, by its rounded value.
        aliases += powerAt (buffer, channel, f, rate, start, end);
    }
    return 10.0 * std::log10 (aliases / powerAt (buffer, channel, hz, rate, start, end));
}

GuideRender::Value GuideRender::rmsDb (const juce::AudioBuffer<float>& buffer, const SteadyWindows& w)
{
    return w.measure ([&] (int start, int end) { return rmsDb (buffer, start, end); });
}

GuideRender::Value GuideRender::peakDb (const juce::AudioBuffer<float>& buffer, const SteadyWindows& w)
{
    return w.measure ([&] (int start, int end) { return peakDb (buffer, start, end); });
}

GuideRender::Value GuideRender::toneDb (const juce::AudioBuffer<float>& buffer, double hz, double rate, const SteadyWindows& w)
{
    // Left channel only.
    return w.measure ([&] (int start, int end) { return tone (buffer, 0, hz, rate, start, end).amplitudeDb; });
}

GuideRender::Value GuideRender::harmonicsDb (const juce::AudioBuffer<float>& buffer, double hz, double rate, const SteadyWindows& w)
{
    return w.measure ([&] (int start, int end) { return harmonicsDb (buffer, 0, hz, rate, start, end); });
}

GuideRender::Value GuideRender::aliasesDb (const juce::AudioBuffer<float>& buffer, double hz, double rate, const SteadyWindows& w)
{
    return w.measure ([&] (int start, int end) { return aliasesDb (buffer, 0, hz, rate, start, end); });
}

juce::AudioBuffer<float> GuideRender::difference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    // Starts as a copy of a; only the channels and samples both share are subtracted, and the rest
    // of a stays.
    juce::AudioBuffer<float> result (a);
    const auto n = juce::jmin (a.getNumSamples(), b.getNumSamples());
    for (int ch = 0; ch < juce::jmin (a.getNumChannels(), b.getNumChannels()); ++ch)
        result.addFrom (ch, 0, b, ch, 0, n, -1.0f);
    return result;
}

juce::AudioBuffer<float> GuideRender::half (const juce::AudioBuffer<float>& stereo, float sign)
{
    // Needs two channels; L = R = 0.5 gives mid 0.5 and side 0.
    juce::AudioBuffer<float> result (1, stereo.getNumSamples());
    for (int i = 0; i < stereo.getNumSamples(); ++i)
        result.setSample (0, i, 0.5f * (stereo.getSample (0, i) + sign * stereo.getSample (1, i)));
    return result;
}
