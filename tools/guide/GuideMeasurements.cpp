#include "GuideMeasurements.h"

#include "GuideRender.h"
#include "GuideSignals.h"

#include "processor/PluginProcessor.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <vector>

namespace
{
    using Settings = GuideRender::Settings;
    using Value = SteadyWindows::Value;
    using S = GuideSignals;

    constexpr double rate = GuideSignals::rate;

    // The colour stages that would blur a measurement of something else:
    // SOUL at 0 and the clipper OFF (the transformers, O2 and the EQ are
    // neutral at their defaults).
    Settings neutral (Settings more = {})
    {
        Settings s { { "soul", 0.0f }, { "clipposbtn", 4.0f } };
        s.insert (s.end(), more.begin(), more.end());
        return s;
    }

    // Records the renders of a group of figures while it lives, and then
    // states the settings they share as the group's (GuideFigures::setSettings).
    class StatedSettings
    {
    public:
        StatedSettings (GuideFigures& f, const char* g) : figures (f), group (g) {}
        ~StatedSettings() { figures.setSettings (group, record.shared()); }

        GuideRender::Record record;

    private:
        GuideFigures& figures;
        const char* group;
    };

    GuideRender::Result render (const Settings& settings, const juce::AudioBuffer<float>& main,
                                const juce::AudioBuffer<float>* sideChain = nullptr, bool passSideChain = true)
    {
        GuideRender::Input input;
        input.main = &main;
        input.sideChain = sideChain;
        input.passSideChainChannels = passSideChain;
        input.rate = rate;
        return GuideRender::run (settings, input);
    }

    // A sine that lasts as long as the windows need.
    juce::AudioBuffer<float> steadySine (double hz, double peakDb, const SteadyWindows& w, bool antiPhase = false)
    {
        return S::sine (hz, peakDb, w.seconds, antiPhase);
    }

    // The level of a steady tone at the output, in dBFS peak.
    Value toneOut (const Settings& settings, double hz, double inDb, const SteadyWindows& w)
    {
        return GuideRender::toneDb (render (settings, steadySine (hz, inDb, w)).output, hz, rate, w);
    }

    // The mean reading of the gain-reduction meter over the windows, as a figure.
    void addMeanGainReduction (GuideFigures& figures, const juce::String& name, const GuideRender::Result& result,
                               const SteadyWindows& w, const juce::String& how)
    {
        figures.add (name, w, result.meanGainReduction (w.window.start, w.window.end),
                     result.meanGainReduction (w.check.start, w.check.end), 1, how);
    }

    // The share of a signal's power above `hz`, in percent: averaged spectra
    // of Hann-windowed pieces of both channels.
    double percentAbove (const juce::AudioBuffer<float>& buffer, double hz, int start, int end)
    {
        constexpr int order = 12, size = 1 << order;
        juce::dsp::FFT fft (order);
        juce::dsp::WindowingFunction<float> window ((size_t) size, juce::dsp::WindowingFunction<float>::hann, false);
        std::vector<float> data (2 * size);
        double above = 0.0, total = 0.0;

        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int at = start; at + size <= end; at += size / 2)
            {
                std::fill (data.begin(), data.end(), 0.0f);
                std::copy_n (buffer.getReadPointer (ch, at), size, data.begin());
                window.multiplyWithWindowingTable (data.data(), (size_t) size);
                fft.performFrequencyOnlyForwardTransform (data.data());
                for (int bin = 1; bin <= size / 2; ++bin)
                {
                    const auto p = (double) data[(size_t) bin] * data[(size_t) bin];
                    total += p;
                    if (bin * rate / size >= hz)
                        above += p;
                }
            }

        return total > 0.0 ? 100.0 * above / total : 0.0;
    }

    // A gain in a figure's name: 0.5 as 0p5, -12 as minus12.
    juce::String nameOf (float gain) { return juce::String (gain).replace ("-", "minus").replace (".", "p"); }
}

const std::vector<GuideMeasurements::Group>& GuideMeasurements::groups()
{
    static const std::vector<Group> list {
        { "signal", signals },
        { "wetFlip", wetPolarity },
        { "extSc", sideChainInput },
        { "pressure", timeConstants },
        { "auto", automaticTimes },
        { "staticCurve", staticCurve },
        { "knee", kneeLaw },
        { "hpf", sideChainFilter },
        { "link", link },
        { "eq", equaliser },
        { "keyAhead", keyAhead },
        { "alignment", alignment },
        { "ms", midSide },
        { "colour", colour },
        { "transformer", transformers },
        { "aliasing", aliasing },
        { "delta", deltaWithOversampling },
    };
    return list;
}

void GuideMeasurements::measure (GuideFigures& figures)
{
    for (const auto& group : groups())
        group.measure (figures, SteadyWindows::standard());
}

bool GuideMeasurements::measure (const juce::String& name, GuideFigures& figures, const SteadyWindows& windows)
{
    for (const auto& group : groups())
        if (name == group.name)
        {
            group.measure (figures, windows);
            return true;
        }
    return false;
}

juce::StringArray GuideMeasurements::groupNames()
{
    juce::StringArray names;
    for (const auto& group : groups())
        names.add (group.name);
    return names;
}

//==============================================================================
void GuideMeasurements::signals (GuideFigures& figures, const SteadyWindows&)
{
    const auto drums = S::drums (6.0);
    figures.add ("signal.drums.peak", GuideRender::peakDb (drums, 0, drums.getNumSamples()), "dBFS", 1, "peak of the drum loop");

    // The sung line's loud phrases, its hiss alone, and its loudest sample.
    const auto voice = S::vocal (6.0, false);
    const auto withSibilants = S::vocal (6.0, true);
    const auto hiss = GuideRender::difference (withSibilants, voice);
    const auto phrase = S::phraseStart (2);
    const auto voiceRms = GuideRender::rmsDb (voice, phrase + S::sibilantLength(), phrase + S::phraseLength() - S::samplesOf (0.05));
    const auto hissRms = GuideRender::rmsDb (hiss, phrase, phrase + S::sibilantLength());
    figures.add ("signal.voice.loudRms", voiceRms, "dBFS", 1, "RMS level of a loud phrase of the sung line");
    figures.add ("signal.voice.sibilantRms", hissRms, "dBFS", 1, "RMS level of the hiss that starts a loud phrase, alone");
    figures.add ("signal.voice.sibilantRmsBelowVoice", voiceRms - hissRms, "dB", 1, "how far that hiss lies below the phrase's voice in RMS");
    figures.add ("signal.voice.peak", GuideRender::peakDb (withSibilants, 0, withSibilants.getNumSamples()), "dBFS", 1,
                 "peak of the sung line with its sibilants");
}

void GuideMeasurements::wetPolarity (GuideFigures& figures, const SteadyWindows& w)
{
    // Default settings; a 1 kHz sine at -12 dBFS peak.
    const StatedSettings stated (figures, "wetFlip");
    const auto signal = steadySine (1000.0, -12.0, w);
    const auto how = juce::String ("output RMS level, default settings, 1 kHz sine at -12 dBFS peak, ");

    figures.add ("wetFlip.input", w, GuideRender::rmsDb (signal, w), "dBFS", 1, "RMS level of that sine");

    for (auto [mix, name] : { std::pair { 0.0f, "wet" }, std::pair { 0.5f, "half" } })
        for (auto [flip, state] : { std::pair { 0.0f, "normal" }, std::pair { 1.0f, "flipped" } })
        {
            const auto result = render ({ { "mix", mix }, { "phaseflip", flip } }, signal);
            figures.add (juce::String ("wetFlip.") + name + "." + state, w, GuideRender::rmsDb (result.output, w), "dBFS", 1,
                         how + "MIX " + juce::String (mix * 100.0f) + " % D, PHASE W " + state);
        }
}

void GuideMeasurements::sideChainInput (GuideFigures& figures, const SteadyWindows& w)
{
    // A 1 kHz sine at -6 dBFS on the main input; THRESHOLD -30 dB, RATIO 4:1.
    const StatedSettings stated (figures, "extSc");
    const auto signal = steadySine (1000.0, -6.0, w);
    const auto silence = steadySine (1000.0, -300.0, w);
    const auto settings = neutral ({ { "trshld", -30.0f }, { "ratio", 4.0f } });
    auto withKey = settings;
    withKey.push_back ({ "sidechain", 1.0f });

    const auto how = juce::String ("mean gain reduction, 1 kHz sine at -6 dBFS, THRESHOLD -30 dB, RATIO 4:1, ");
    addMeanGainReduction (figures, "extSc.off", render (settings, signal), w, how + "EXT SC off");
    addMeanGainReduction (figures, "extSc.silent", render (withKey, signal, &silence), w, how + "EXT SC on, a silent side-chain input");
    addMeanGainReduction (figures, "extSc.noChannels", render (withKey, signal, nullptr, false), w,
                          how + "EXT SC on, no side-chain channels passed");
}

void GuideMeasurements::timeConstants (GuideFigures& figures, const SteadyWindows&)
{
    // Read from the compressor's envelope as the processor sets it: the time
    // constant of a one-pole step is -1 / (rate ln c).
    const auto timeConstantMs = [] (double coefficient) { return -1000.0 / (rate * std::log (coefficient)); };

    for (auto pressure : { 10.0f, 5.0f, 0.0f })
    {
        PluginProcessor p;
        GuideRender::set (p, "pressure", pressure);
        p.prepareToPlay (rate, 512);
        const auto name = juce::String ((int) pressure);
        const auto& envelope = p.compressor->envelopeFilter;
        figures.add ("pressure.attack" + name, timeConstantMs (envelope.getAttackCoefficient()), "ms", 1,
                     "attack time constant of the envelope at the default ATTACK, PRESSURE " + name);
        figures.add ("pressure.release" + name, timeConstantMs (envelope.getReleaseCoefficient()), "ms", 1,
                     "release time constant of the envelope at the default RELEASE, PRESSURE " + name);

        if (pressure == 10.0f)
            figures.add ("pressure.divisor10", p.apvts.getParameter ("attck")->convertFrom0to1 (p.apvts.getParameter ("attck")->getValue()) * 1000.0 / timeConstantMs (envelope.getAttackCoefficient()),
                         "", 2, "ATTACK's value divided by the attack time constant at PRESSURE 10");
        p.releaseResources();
    }
}

void GuideMeasurements::automaticTimes (GuideFigures& figures, const SteadyWindows&)
{
    // The automatic times on the drum loop at three hint settings: the time
    // values the crest factor sets (before PRESSURE's scaling), averaged over
    // the blocks after the first second.
    StatedSettings stated (figures, "auto");
    const auto drums = S::drums (4.0);
    for (auto hint : { -10.0f, 0.0f, 10.0f })
    {
        const Settings settings { { "autoat", 1.0f }, { "autorl", 1.0f }, { "autoattackspd", hint }, { "autorlsspd", hint } };
        stated.record.add (settings);

        PluginProcessor p;
        p.setRandomSeed (27);
        for (const auto& setting : settings)
            GuideRender::set (p, setting.id, setting.value);
        p.prepareToPlay (rate, 512);

        double attack = 0.0, release = 0.0;
        int count = 0;
        juce::MidiBuffer midi;
        for (int start = 0; start + 512 <= drums.getNumSamples(); start += 512)
        {
            juce::AudioBuffer<float> block (4, 512);
            block.clear();
            for (int ch = 0; ch < 2; ++ch)
                block.copyFrom (ch, 0, drums, ch, start, 512);
            p.processBlock (block, midi);

            if (start >= S::samplesOf (1.0))
            {
                attack += p.compressor->envelopeFilter.getAttackTime();
                release += p.compressor->envelopeFilter.getReleaseTime();
                ++count;
            }
        }
        p.releaseResources();

        const auto name = juce::String ((int) hint);
        figures.add ("auto.attack" + name, attack / count, "ms", 1, "mean automatic attack time on the drum loop, hint " + name);
        figures.add ("auto.release" + name, release / count, "ms", 0, "mean automatic release time on the drum loop, hint " + name);
    }
}

void GuideMeasurements::staticCurve (GuideFigures& figures, const SteadyWindows& w)
{
    // Steady 1 kHz sines, THRESHOLD -20 dB, KNEE 0, a slow release so the
    // envelope holds the sine's peak; the output tone's level.
    const auto curve = [] (float ratio, bool expand)
    {
        return neutral ({ { "trshld", -20.0f }, { "ratio", ratio }, { "knee", 0.0f }, { "rls", 1.0f }, { "expbtn", expand ? 1.0f : 0.0f } });
    };

    {
        const StatedSettings stated (figures, "ratio4");
        const auto rise = toneOut (curve (4.0f, false), 1000.0, 0.0, w) - toneOut (curve (4.0f, false), 1000.0, -10.0, w);
        figures.add ("ratio4.rise", w, rise, "dB", 1, "output rise for an input rise from -10 to 0 dBFS, THRESHOLD -20 dB, RATIO 4:1");
    }

    const StatedSettings stated (figures, "expander");
    for (auto ratio : { 2.0f, 4.0f, 50.0f })
    {
        const auto fall = toneOut (curve (ratio, true), 1000.0, -30.0, w) - toneOut (curve (ratio, true), 1000.0, -40.0, w);
        figures.add ("expander.fall" + juce::String ((int) ratio), w, fall, "dB", 1,
                     "output fall for an input fall from -30 to -40 dBFS, EXPANDER on, THRESHOLD -20 dB, RATIO "
                         + juce::String ((int) ratio) + ":1");
    }
}

void GuideMeasurements::kneeLaw (GuideFigures& figures, const SteadyWindows& w)
{
    const auto settings = [] (float knee, bool logLaw)
    {
        return neutral ({ { "trshld", -20.0f }, { "ratio", 4.0f }, { "knee", knee }, { "rls", 1.0f },
                          { "cw_k27_kneetype_btn", logLaw ? 1.0f : 0.0f } });
    };

    {
        // KNEE 0: the two laws over a range of levels.
        const StatedSettings stated (figures, "knee0");
        Value largest { 0.0, 0.0 };
        for (int level = -30; level <= 0; level += 5)
            largest = Value::larger (largest, Value::magnitude (toneOut (settings (0.0f, true), 1000.0, level, w)
                                                                - toneOut (settings (0.0f, false), 1000.0, level, w)));
        figures.add ("knee0.lawDifference", w, largest, "dB", 3,
                     "largest output difference between LOG(x) on and off, KNEE 0, sines from -30 to 0 dBFS, THRESHOLD -20 dB, RATIO 4:1");
    }

    // KNEE 10 dB: the reduction of a sine whose peak sits at the threshold.
    const StatedSettings stated (figures, "knee10");
    for (auto [logLaw, name] : { std::pair { true, "log" }, std::pair { false, "linear" } })
        figures.add (juce::String ("knee10.atThreshold.") + name, w, -20.0 - toneOut (settings (10.0f, logLaw), 1000.0, -20.0, w), "dB", 1,
                     juce::String ("gain reduction of a sine peaking at the threshold, KNEE 10 dB, RATIO 4:1, LOG(x) ")
                         + (logLaw ? "on" : "off"));
}

void GuideMeasurements::sideChainFilter (GuideFigures& figures, const SteadyWindows& w)
{
    // LISTEN plays the key: sines through the S/C HPF at 100 Hz, against 1 kHz.
    const StatedSettings stated (figures, "hpf");
    for (auto [order, name] : { std::pair { 0.0f, "onePole" }, std::pair { 1.0f, "twoPole" } })
    {
        const auto settings = neutral ({ { "scbtn", 1.0f }, { "hpass", 100.0f }, { "scfilterorder", order } });
        const auto at = [&] (double hz) { return toneOut (settings, hz, -12.0, w); };
        const auto reference = at (1000.0);
        const auto how = juce::String ("S/C HPF at 100 Hz, SLOPE ") + (order == 0.0f ? "1 Pole" : "2 Pole") + ", heard with LISTEN, ";

        figures.add (juce::String ("hpf.") + name + ".atCutoff", w, at (100.0) - reference, "dB", 1, how + "level at 100 Hz against 1 kHz");
        figures.add (juce::String ("hpf.") + name + ".perOctave", w, at (12.5) - at (6.25), "dB", 1, how + "level change from 6.25 to 12.5 Hz");
    }
}

void GuideMeasurements::link (GuideFigures& figures, const SteadyWindows& w)
{
    const StatedSettings stated (figures, "link");
    const auto signal = steadySine (1000.0, -6.0, w, true);

    for (auto [on, name] : { std::pair { 0.0f, "off" }, std::pair { 1.0f, "on" } })
        addMeanGainReduction (figures, juce::String ("link.antiPhase.") + name,
                              render (neutral ({ { "trshld", -30.0f }, { "ratio", 4.0f }, { "link", on } }), signal), w,
                              juce::String ("mean gain reduction, 1 kHz at -6 dBFS with the right channel inverted, THRESHOLD -30 dB, RATIO 4:1, LINK ")
                                  + name + " (100 %)");
}

void GuideMeasurements::equaliser (GuideFigures& figures, const SteadyWindows& w)
{
    // Each band at 1 kHz and GAIN 10, against the band off, at sixth-octave
    // steps from 1/16 to 16 times FREQ (up to 20 kHz).
    const StatedSettings stated (figures, "eq");

    struct Band
    {
        const char* name;
        Settings settings;
    };

    const auto band = [] (const char* on, const char* type, const char* gain, const char* freq, float t)
    {
        return Settings { { on, 1.0f }, { type, t }, { gain, 1.2f }, { freq, 1000.0f } };
    };

    const Band bands[] = {
        { "lowShelf", band ("ineq1onoff", "inbandsw1", "inlpbellgain", "inlpbellfreq", 0.0f) },
        { "highShelf", band ("ineq2onoff", "inbandsw2", "inhpbellgain", "inhpbellfreq", 0.0f) },
        { "bell", band ("ineq1onoff", "inbandsw1", "inlpbellgain", "inlpbellfreq", 1.0f) },
        { "dip", band ("ineq1onoff", "inbandsw1", "inlpbellgain", "inlpbellfreq", 2.0f) },
    };

    std::vector<double> frequencies;
    for (int k = -24; k <= 24; ++k)
        if (const auto hz = 1000.0 * std::pow (2.0, k / 6.0); hz <= 20000.0)
            frequencies.push_back (hz);

    std::vector<Value> flat;
    for (auto hz : frequencies)
        flat.push_back (toneOut (neutral(), hz, -24.0, w));

    for (const auto& b : bands)
    {
        Value lowest { 1000.0, 1000.0 }, highest { -1000.0, -1000.0 };
        for (size_t k = 0; k < frequencies.size(); ++k)
        {
            const auto response = toneOut (neutral (b.settings), frequencies[k], -24.0, w) - flat[k];
            lowest = Value::smaller (lowest, response);
            highest = Value::larger (highest, response);
        }

        const auto how = juce::String ("IN EQ band at 1 kHz, GAIN 10, ") + b.name + ", response against the band off, 1/16 to 16 times FREQ";
        figures.add (juce::String ("eq.") + b.name + ".most", w, highest, "dB", 1, how + ": largest lift");
        figures.add (juce::String ("eq.") + b.name + ".least", w, lowest, "dB", 1, how + ": deepest cut");
    }
}

void GuideMeasurements::keyAhead (GuideFigures& figures, const SteadyWindows&)
{
    // A 1 kHz burst at -6 dBFS after half a second at -50 dBFS; THRESHOLD
    // -30 dB, RATIO 10:1. The key is never delayed; the wet signal is, by
    // the input stage's oversampling (the latency table holds how much), so
    // the compressor is already working when the burst reaches it.
    const StatedSettings stated (figures, "keyAhead");
    const auto signal = S::burst (1000.0, -50.0, -6.0, 0.5, 1.0);
    const auto start = S::samplesOf (0.5);

    for (const auto& mode : GuideRender::osModes())
    {
        const auto compressed = render (GuideRender::withOs (mode, neutral ({ { "trshld", -30.0f }, { "ratio", 10.0f } })), signal);

        const auto name = juce::String (mode.name);
        const auto key = juce::String (mode.key);
        figures.add ("keyAhead.first32." + key, GuideRender::peakDb (compressed.output, start, start + 32), "dBFS", 1,
                     "peak of the first 32 samples of a 1 kHz burst at -6 dBFS, THRESHOLD -30 dB, RATIO 10:1, OS " + name);
    }
}

void GuideMeasurements::alignment (GuideFigures& figures, const SteadyWindows& w)
{
    {
        // DELTA with MIX fully dry: the dry path against itself, the loudest
        // sample over OS off and every OS type.
        const StatedSettings stated (figures, "delta.dry");
        const auto drums = S::drums (2.0);
        double loudest = -300.0;
        for (const auto& mode : GuideRender::osModes())
        {
            const auto result = render (GuideRender::withOs (mode, { { "mix", 1.0f }, { "delta", 1.0f } }), drums);
            loudest = juce::jmax (loudest, GuideRender::peakDb (result.output, 0, drums.getNumSamples()));
        }
        figures.add ("delta.dry", loudest, "dBFS", 1, "loudest DELTA sample with MIX 100 % D, default settings, drum loop, OS off and each type");
    }

    // Where the wet signal stands against the compensation: the phase of a
    // 200 Hz sine through the neutral wet path.
    const StatedSettings stated (figures, "wetLead");
    const auto sine = steadySine (200.0, -12.0, w);
    for (const auto& mode : GuideRender::osModes())
    {
        const auto result = render (GuideRender::withOs (mode, neutral()), sine);
        const auto lead = w.measure ([&] (int start, int end)
        {
            const auto phase = GuideRender::tone (result.output, 0, 200.0, rate, start, end).phase
                             - GuideRender::tone (sine, 0, 200.0, rate, start, end).phase;
            return std::remainder (phase, juce::MathConstants<double>::twoPi) / (juce::MathConstants<double>::twoPi * 200.0 / rate);
        });
        figures.add ("wetLead." + juce::String (mode.key), w, lead, "samples", 2,
                     "how far the wet signal runs ahead of the latency compensation, 200 Hz, OS " + juce::String (mode.name));
    }
}

void GuideMeasurements::midSide (GuideFigures& figures, const SteadyWindows& w)
{
    {
        // OS on, everything neutral: DELTA shows what does not line up with
        // the dry signal. In MID and SIDE mode the untouched half waits for
        // the processed one, so its own part of DELTA is next to nothing.
        const StatedSettings stated (figures, "ms.untouched");
        const auto mix = S::sum (S::drums (2.0), S::pad (2.0, -20.0));
        const auto from = S::samplesOf (0.5), to = mix.getNumSamples();
        const auto delta = [&] (float mode, const GuideRender::OsMode& os)
        {
            return render (GuideRender::withOs (os, neutral ({ { "msbtn", mode }, { "delta", 1.0f } })), mix).output;
        };

        // The untouched half's part of DELTA against that half of the input,
        // at its largest over the OS types: the side in MID mode, the mid in
        // SIDE mode.
        for (auto [mode, name, sign] : { std::tuple { 1.0f, "side", -1.0f }, std::tuple { 2.0f, "mid", 1.0f } })
        {
            double most = -200.0;
            for (const auto& os : GuideRender::osModes())
                if (os.on != 0.0f)
                    most = juce::jmax (most, GuideRender::rmsDb (GuideRender::half (delta (mode, os), sign), from, to)
                                                 - GuideRender::rmsDb (GuideRender::half (mix, sign), from, to));
            figures.add (juce::String ("ms.untouched.") + name, most, "dB", 1,
                         juce::String ("the ") + name + "'s part of DELTA against the input's " + name + ", "
                             + (mode == 1.0f ? "MID" : "SIDE") + " mode, the largest of the three OS types, neutral settings, drums and a wide pad");
        }
    }

    // The key in MID and SIDE mode: a loud sine that is all mid or all side,
    // as the main input or, with EXT SC, on the side-chain input under a
    // main input that is all mid.
    const auto loudSide = steadySine (1000.0, -6.0, w, true);
    const auto loudMid = steadySine (1000.0, -6.0, w);
    const auto settings = [] (float mode, float extSc)
    {
        return neutral ({ { "msbtn", mode }, { "trshld", -30.0f }, { "ratio", 4.0f }, { "sidechain", extSc } });
    };
    const juce::String how = " of a 1 kHz sine at -6 dBFS that is all ";
    const juce::String where = ", THRESHOLD -30 dB, RATIO 4:1";

    {
        const StatedSettings stated (figures, "ms.key");
        const auto gr = [&] (const char* name, float mode, const juce::AudioBuffer<float>& signal, const juce::String& what)
        {
            addMeanGainReduction (figures, name, render (settings (mode, 0.0f), signal), w, what);
        };
        const auto grExt = [&] (const char* name, float mode, const juce::AudioBuffer<float>& key, const juce::String& what)
        {
            addMeanGainReduction (figures, name, render (settings (mode, 1.0f), loudMid, &key), w, what);
        };

        gr ("ms.key.midModeMidSignal", 1.0f, loudMid, "mean gain reduction in MID mode" + how + "mid" + where);
        gr ("ms.key.midModeSideSignal", 1.0f, loudSide, "mean gain reduction in MID mode" + how + "side" + where);
        gr ("ms.key.sideModeSideSignal", 2.0f, loudSide, "mean gain reduction in SIDE mode" + how + "side" + where);
        gr ("ms.key.sideModeMidSignal", 2.0f, loudMid, "mean gain reduction in SIDE mode" + how + "mid" + where);
        grExt ("ms.key.extSc.sideModeSideKey", 2.0f, loudSide,
               "mean gain reduction in SIDE mode with EXT SC, the side-chain input a 1 kHz sine at -6 dBFS that is all side, the main input one that is all mid" + where);
        grExt ("ms.key.extSc.sideModeMidKey", 2.0f, loudMid,
               "mean gain reduction in SIDE mode with EXT SC, the side-chain input a 1 kHz sine at -6 dBFS that is all mid (as a mono source gives), the main input the same" + where);
    }

    {
        // LISTEN plays the key as the compressor hears it: the mode's half.
        const StatedSettings stated (figures, "ms.listen");
        for (auto [mode, name] : { std::pair { 1.0f, "midModeMidSignal" }, std::pair { 2.0f, "sideModeMidSignal" } })
        {
            const auto out = render (neutral ({ { "msbtn", mode }, { "scbtn", 1.0f } }), loudMid).output;
            figures.add (juce::String ("ms.listen.") + name, w, GuideRender::peakDb (out, w), "dBFS", 1,
                         juce::String ("output peak with LISTEN in ") + (mode == 1.0f ? "MID" : "SIDE") + " mode" + how + "mid");
        }
    }

    // What the meter shows is what the processed half gets.
    const StatedSettings stated (figures, "ms.level");
    const auto sideOut = GuideRender::half (render (settings (2.0f, 0.0f), loudSide).output, -1.0f);
    figures.add ("ms.level.sideModeSideSignal", w, GuideRender::toneDb (sideOut, 1000.0, rate, w) - GuideRender::toneDb (GuideRender::half (loudSide, -1.0f), 1000.0, rate, w),
                 "dB", 1, "level change of the side in SIDE mode" + how + "side" + where);
}

void GuideMeasurements::colour (GuideFigures& figures, const SteadyWindows& w)
{
    {
        // The clipper at its default place and threshold against OFF, on loud sines.
        const StatedSettings stated (figures, "clipper.default");
        for (auto level : { 0.0, -3.0 })
        {
            const auto name = juce::String ((int) -level);
            figures.add ("clipper.default.sine" + name, w, toneOut ({}, 1000.0, level, w) - toneOut ({ { "clipposbtn", 4.0f } }, 1000.0, level, w),
                         "dB", 1,
                         "level of a 1 kHz sine at " + juce::String (level) + " dBFS with the clipper at its default place and threshold against OFF");
        }
    }

    {
        // The mixing rules in the middle: MIX 50 % D on a signal the neutral
        // wet chain leaves all but unchanged.
        const StatedSettings stated (figures, "mixRule");
        const char* rules[] = { "linear", "balanced", "sin3dB", "sin6dB" };
        for (int rule = 0; rule < 4; ++rule)
            figures.add (juce::String ("mixRule.") + rules[rule], w,
                         toneOut (neutral ({ { "mix", 0.5f }, { "mixingrule", (float) rule } }), 1000.0, -12.0, w) + 12.0, "dB", 1,
                         juce::String ("level change of a 1 kHz sine at -12 dBFS, MIX 50 % D, SOUL 0, clipper OFF, rule ") + rules[rule]);
    }

    // SOUL's level at a low level, where its shapers are all but linear.
    for (auto vintage : { 0.0f, 1.0f })
    {
        const StatedSettings stated (figures, vintage != 0.0f ? "soulVintage" : "soul");
        for (auto soul : { 0.0f, 100.0f })
        {
            const Settings settings { { "soul", soul }, { "modvin", vintage }, { "clipposbtn", 4.0f } };
            const auto name = juce::String (vintage != 0.0f ? "soulVintage." : "soul.") + juce::String ((int) soul);
            figures.add (name, w, toneOut (settings, 1000.0, -40.0, w) + 40.0, "dB", 1,
                         "level change of a 1 kHz sine at -40 dBFS, SOUL " + juce::String ((int) soul) + (vintage != 0.0f ? ", VINTAGE" : ", MODERN"));
        }
    }

    // VINTAGE against MODERN at the same compression: a 100 Hz sine at
    // -6 dBFS reduced by about 10 dB, SOUL at its default.
    const StatedSettings stated (figures, "mod");
    const auto signal = steadySine (100.0, -6.0, w);
    Value modernLevel {};
    for (auto [vintage, name] : { std::pair { 0.0f, "modern" }, std::pair { 1.0f, "vintage" } })
    {
        const auto result = render ({ { "clipposbtn", 4.0f }, { "trshld", -26.0f }, { "ratio", 2.0f }, { "rls", 1.0f }, { "modvin", vintage } }, signal);
        const auto h1 = GuideRender::toneDb (result.output, 100.0, rate, w);
        const auto how = juce::String (", 100 Hz sine at -6 dBFS, THRESHOLD -26 dB, RATIO 2:1, SOUL at its default, ") + name;
        addMeanGainReduction (figures, juce::String ("mod.gr.") + name, result, w, "mean gain reduction" + how);
        figures.add (juce::String ("mod.h2.") + name, w, GuideRender::toneDb (result.output, 200.0, rate, w) - h1, "dB", 1, "second harmonic against the fundamental" + how);
        figures.add (juce::String ("mod.h3.") + name, w, GuideRender::toneDb (result.output, 300.0, rate, w) - h1, "dB", 1, "third harmonic against the fundamental" + how);
        if (vintage == 0.0f)
            modernLevel = h1;
        else
            figures.add ("mod.level", w, h1 - modernLevel, "dB", 1, "level of VINTAGE against MODERN" + how);
    }
}

void GuideMeasurements::transformers (GuideFigures& figures, const SteadyWindows& w)
{
    // A 100 Hz sine at -12 dBFS through each class of each transformer: the
    // harmonics it adds at a few settings of the transformer's gain, and at
    // 0 dB (and below, for the output) how far the class's output lies from
    // NO TR's over the whole render. NO TR at the same gain saturates
    // nothing: what the harmonics measurement finds there is its floor.
    const auto sine = steadySine (100.0, -12.0, w);
    const auto n = sine.getNumSamples();

    struct Stage { const char* key; const char* classId; const char* gainId; std::vector<float> gains; };
    const Stage stages[] = { { "in", "inclass", "invol", { 0.0f, 0.5f, 3.0f, 6.0f, 12.0f } },
                             { "out", "outclass", "outvol", { -12.0f, 0.0f, 0.5f, 3.0f, 6.0f, 12.0f } } };
    const std::pair<float, const char*> classes[] = { { 1.0f, "classA" }, { 2.0f, "classAB" } };

    // The table's settings: everything else neutral.
    {
        const StatedSettings stated (figures, "transformer");

        const auto noTr = GuideRender::harmonicsDb (render (neutral(), sine).output, 100.0, rate, w);
        figures.add ("transformer.noTr.harmonics", w, noTr, "dB", 1,
                     "power of harmonics 2 to 10 against the fundamental, 100 Hz sine at -12 dBFS, both transformers NO TR: the floor of this measurement");

        for (const auto& stage : stages)
        {
            const auto prefix = juce::String ("transformer.") + stage.key + ".";
            const auto gainName = juce::String (juce::String (stage.key) == "in" ? "INPUT " : "OUTPUT ");

            for (auto gain : stage.gains)
            {
                const auto plain = render (neutral ({ { stage.gainId, gain } }), sine).output;
                const auto floor = GuideRender::harmonicsDb (plain, 100.0, rate, w);
                if (gain > 0.0f)
                    figures.add (prefix + "noTr." + nameOf (gain) + ".harmonics", w, floor, "dB", 1,
                                 "power of harmonics 2 to 10 against the fundamental, 100 Hz sine at -12 dBFS, " + gainName
                                     + juce::String (gain) + " dB, NO TR: the floor of this measurement");

                for (auto [cls, className] : classes)
                {
                    const auto coloured = render (neutral ({ { stage.classId, cls }, { stage.gainId, gain } }), sine).output;
                    const auto name = prefix + className + "." + nameOf (gain);
                    const auto how = juce::String (", 100 Hz sine at -12 dBFS, ") + gainName + juce::String (gain) + " dB, "
                                   + (cls == 1.0f ? "Class A" : "Class A/B");

                    if (gain <= 0.0f)
                        figures.add (name + ".againstNoTr", GuideRender::peakDb (GuideRender::difference (coloured, plain), 0, n), "dBFS", 1,
                                     "largest difference from NO TR over the whole render" + how);
                    else
                        figures.add (name + ".harmonics", w, GuideRender::harmonicsDb (coloured, 100.0, rate, w), "dB", 1,
                                     "power of harmonics 2 to 10 against the fundamental" + how, &floor);
                }
            }
        }
    }

    // The same at the defaults of SOUL and the clipper: SOUL's own harmonics
    // lie under the classes'.
    const StatedSettings stated (figures, "transformerDefaults");
    const auto noTr = GuideRender::harmonicsDb (render ({}, sine).output, 100.0, rate, w);
    figures.add ("transformerDefaults.noTr.harmonics", w, noTr, "dB", 1,
                 "power of harmonics 2 to 10 against the fundamental, 100 Hz sine at -12 dBFS, both transformers NO TR, SOUL and clipper at their defaults");
    for (const auto& stage : stages)
        for (auto [cls, className] : classes)
            for (auto gain : stage.gains)
                if (gain > 0.0f)
                    figures.add (juce::String ("transformerDefaults.") + stage.key + "." + className + "." + nameOf (gain) + ".harmonics", w,
                                 GuideRender::harmonicsDb (render ({ { stage.classId, cls }, { stage.gainId, gain } }, sine).output, 100.0, rate, w), "dB", 1,
                                 juce::String ("power of harmonics 2 to 10 against the fundamental, 100 Hz sine at -12 dBFS, ")
                                     + (juce::String (stage.key) == "in" ? "INPUT " : "OUTPUT ") + juce::String (gain) + " dB, "
                                     + (cls == 1.0f ? "Class A" : "Class A/B") + ", SOUL and clipper at their defaults");
}

void GuideMeasurements::aliasing (GuideFigures& figures, const SteadyWindows& w)
{
    // Saturation makes harmonics above half the rate. What an oversampling
    // type does not filter off before it comes back down folds back below
    // half the rate, onto frequencies that are no harmonic of the tone. Their
    // power against the tone's, on high sines through the input transformer
    // at full INPUT. NO TR there saturates nothing: what the measurement
    // finds through it is its floor, the rounding of the host's samples.
    struct Case { const char* key; double hz; float cls; };
    const Case cases[] = { { "classA7k", 7000.0, 1.0f }, { "classA11k", 11000.0, 1.0f }, { "classAB11k", 11000.0, 2.0f } };
    const std::pair<const char*, double> floors[] = { { "noTr7k", 7000.0 }, { "noTr11k", 11000.0 } };
    constexpr double peakDb = -12.0;
    const Settings drive { { "invol", 12.0f } };

    const auto how = [] (double hz, const juce::String& what, const GuideRender::OsMode& os)
    {
        return "power of the aliases against the tone, " + juce::String (hz / 1000.0) + " kHz sine at -12 dBFS, INPUT +12 dB, " + what + ", OS " + os.name;
    };

    {
        const StatedSettings stated (figures, "aliasing");
        for (const auto& os : GuideRender::osModes())
        {
            std::map<double, Value> floorAt;
            for (auto [key, hz] : floors)
            {
                floorAt[hz] = GuideRender::aliasesDb (render (GuideRender::withOs (os, neutral (drive)), steadySine (hz, peakDb, w)).output, hz, rate, w);
                figures.add (juce::String ("aliasing.") + key + "." + os.key, w, floorAt[hz], "dB", 1,
                             how (hz, "NO TR: the floor of this measurement", os));
            }

            for (const auto& c : cases)
            {
                auto settings = neutral (drive);
                settings.push_back ({ "inclass", c.cls });
                const auto out = render (GuideRender::withOs (os, settings), steadySine (c.hz, peakDb, w)).output;
                figures.add (juce::String ("aliasing.") + c.key + "." + os.key, w, GuideRender::aliasesDb (out, c.hz, rate, w), "dB", 1,
                             how (c.hz, c.cls == 1.0f ? "Class A" : "Class A/B", os), &floorAt[c.hz]);

                // How loud the driven sine is where the clipper would sit.
                if (os.on == 0.0f && c.cls == 1.0f)
                    figures.add (juce::String ("aliasing.") + c.key + ".peak", w, GuideRender::peakDb (out, w), "dBFS", 1,
                                 "output peak, " + how (c.hz, "Class A", os).fromFirstOccurrenceOf ("tone, ", false, false));
            }
        }
    }

    // The same at the defaults of SOUL and the clipper, which run at the
    // session's rate; and with the clipper alone at its default (SOUL 0).
    const StatedSettings stated (figures, "aliasingDefaults");
    for (const auto& os : GuideRender::osModes())
        for (const auto& c : cases)
            for (auto clipperAlone : { false, true })
            {
                if (clipperAlone && (os.on == 0.0f || c.cls != 1.0f))
                    continue;

                auto settings = drive;
                settings.push_back ({ "inclass", c.cls });
                if (clipperAlone)
                    settings.push_back ({ "soul", 0.0f });
                const auto out = render (GuideRender::withOs (os, settings), steadySine (c.hz, peakDb, w)).output;
                figures.add (juce::String ("aliasingDefaults.") + (clipperAlone ? "clipperAlone." : "") + c.key + "." + os.key, w,
                             GuideRender::aliasesDb (out, c.hz, rate, w), "dB", 1,
                             how (c.hz, c.cls == 1.0f ? "Class A" : "Class A/B", os)
                                 + (clipperAlone ? ", SOUL 0, clipper at its default" : ", SOUL and clipper at their defaults"));
            }
}

void GuideMeasurements::deltaWithOversampling (GuideFigures& figures, const SteadyWindows&)
{
    // DELTA at neutral settings on the drum loop with the pad: what the wet
    // path changes, per OS type, and how much of it lies above 20 kHz, where
    // the oversampling filters take away what the dry path keeps.
    const StatedSettings stated (figures, "delta.neutral");
    const auto mix = S::drumsAndPad (2.0);
    const auto from = S::samplesOf (0.5), to = mix.getNumSamples();

    for (const auto& os : GuideRender::osModes())
    {
        const auto delta = render (GuideRender::withOs (os, neutral ({ { "delta", 1.0f } })), mix).output;
        const auto name = juce::String ("delta.neutral.") + os.key;
        const auto how = juce::String (", SOUL 0, clipper OFF, drum loop with the pad, OS ") + os.name;
        figures.add (name + ".level", GuideRender::rmsDb (delta, from, to) - GuideRender::rmsDb (mix, from, to), "dB", 1,
                     "DELTA level against the input" + how);
        figures.add (name + ".above20k", percentAbove (delta, 20000.0, from, to), "%", 0, "share of the DELTA's power above 20 kHz" + how);
    }
}
