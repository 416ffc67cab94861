// One row per stage of the wet chain: the setting that switches the stage
// on, and what it does to a test signal as it comes out of the real
// processor (gain at a frequency, polarity, distortion, peak ceiling,
// channel balance, timing on a tone burst, latency). A stage taken out of
// the chain, or moved to another place in it, turns its row red.
//
// Every row starts from a neutral chain: fully wet, SOUL at 0 (which leaves
// the signal +0.1 dB louder, its level compensation), the clipper off and
// the compressor at ratio 1.

#include "ChainRunner.h"

#include <complex>

using namespace vorex::test;

namespace
{
    constexpr double rate = 48000.0;
    constexpr int settle = 24000;  // half a second for filters, envelopes and ramps
    constexpr int window = 48000;  // one second: whole cycles of any whole frequency
    constexpr double soulZero = 1.0115794542598986; // +0.1 dB, SOUL's level compensation at 0

    using P = PluginProcessor;
    using Settings = std::vector<std::pair<const juce::String*, float>>;

    //==============================================================================
    // A sine per input channel (main left, main right, side-chain left, side-chain
    // right), given as frequency and peak level in dBFS; a level of -200 is silence.
    struct Tone
    {
        double frequency = 1000.0, dB = -200.0;
    };

    struct Input
    {
        Tone channels[4];
    };

    Input mainTone (double frequency, double dB) { return { { { frequency, dB }, { frequency, dB }, {}, {} } }; }
    Input leftTone (double frequency, double dB) { return { { { frequency, dB }, {}, {}, {} } }; }

    juce::AudioBuffer<float> render (const Input& input, int length)
    {
        juce::AudioBuffer<float> buffer (4, length);
        for (int ch = 0; ch < 4; ++ch)
        {
            const auto& tone = input.channels[ch];
            const auto amplitude = tone.dB > -199.0 ? std::pow (10.0, tone.dB / 20.0) : 0.0;
            for (int i = 0; i < length; ++i)
                buffer.setSample (ch, i, (float) (amplitude * std::sin (juce::MathConstants<double>::twoPi * tone.frequency * i / rate)));
        }
        return buffer;
    }

    std::unique_ptr<PluginProcessor> makeProcessor (const Settings& settings, juce::int64 seed = 1)
    {
        auto p = std::make_unique<PluginProcessor>();
        const Settings neutral { { &P::paramMix, 0.0f }, { &P::paramSoulSlider, 0.0f }, { &P::paramClipperPosClickableSlider, 4.0f } };

        for (const auto* list : { &neutral, &settings })
            for (const auto& [id, value] : *list)
            {
                auto* parameter = p->apvts.getParameter (*id);
                if (parameter == nullptr)
                    throw std::runtime_error ("no parameter " + id->toStdString());
                parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
            }

        makeReproducible (*p, seed);
        p->prepareToPlay (rate, 512);
        return p;
    }

    juce::AudioBuffer<float> process (const Settings& settings, const juce::AudioBuffer<float>& input, juce::int64 seed = 1)
    {
        auto p = makeProcessor (settings, seed);
        return run (*p, input, { 512 });
    }

    //==============================================================================
    // The complex amplitude of the frequency in the measuring window.
    std::complex<double> componentAt (const juce::AudioBuffer<float>& buffer, int channel, double frequency,
                                      int start = settle, int length = window)
    {
        std::complex<double> sum;
        for (int i = start; i < start + length; ++i)
            sum += (double) buffer.getSample (channel, i)
                   * std::polar (1.0, -juce::MathConstants<double>::twoPi * frequency * i / rate);
        return sum * (2.0 / length);
    }

    double toDecibels (double gain) { return 20.0 * std::log10 (juce::jmax (gain, 1.0e-12)); }

    // Output against input at the frequency: the gain, signed by the polarity
    // for paths without delay.
    double signedGain (const juce::AudioBuffer<float>& in, int inChannel, const juce::AudioBuffer<float>& out,
                       int outChannel, double frequency)
    {
        const auto ratio = componentAt (out, outChannel, frequency) / componentAt (in, inChannel, frequency);
        return std::abs (ratio) * (ratio.real() < 0.0 ? -1.0 : 1.0);
    }

    //==============================================================================
    // What a row measures; each returns one or more numbers.
    using Probe = std::function<std::vector<double> (const Settings&)>;

    // Gain in dB at the frequency, main input to output channel 0.
    Probe gainDb (double frequency, double dB = -12.0)
    {
        return [=] (const Settings& settings)
        {
            const auto in = render (mainTone (frequency, dB), settle + window);
            return std::vector<double> { toDecibels (std::abs (signedGain (in, 0, process (settings, in), 0, frequency))) };
        };
    }

    // Signed gains of both output channels against a tone on the given input channel.
    Probe signedGains (const Input& input, int inChannel, double frequency)
    {
        return [=] (const Settings& settings)
        {
            const auto in = render (input, settle + window);
            const auto out = process (settings, in);
            return std::vector<double> { signedGain (in, inChannel, out, 0, frequency), signedGain (in, inChannel, out, 1, frequency) };
        };
    }

    // Total harmonic distortion (2nd to 10th) of a sine, in dB below the fundamental.
    Probe thdDb (double frequency, double dB)
    {
        return [=] (const Settings& settings)
        {
            const auto out = process (settings, render (mainTone (frequency, dB), settle + window));
            double harmonics = 0.0;
            for (int k = 2; k <= 10; ++k)
                harmonics += std::norm (componentAt (out, 0, k * frequency));
            return std::vector<double> { toDecibels (std::sqrt (harmonics) / std::abs (componentAt (out, 0, frequency))) };
        };
    }

    // The highest output peak in dBFS, once settled.
    Probe peakDb (const Input& input)
    {
        return [=] (const Settings& settings)
        {
            const auto out = process (settings, render (input, settle + window));
            return std::vector<double> { toDecibels ((double) out.getMagnitude (0, settle, window)) };
        };
    }

    // A 1 kHz burst, -6 dBFS for a second between stretches at -50 dBFS, well
    // below the threshold: the milliseconds until the gain reduction has
    // come 63 % of the way in, and after the burst 63 % of the way out.
    Probe compressorTimesMs()
    {
        return [] (const Settings& settings)
        {
            constexpr int period = 48, onset = 24000, offset = onset + 48000, length = offset + 96000;
            auto in = render (mainTone (1000.0, -50.0), length);
            for (int ch = 0; ch < 2; ++ch)
                in.applyGain (ch, onset, offset - onset, (float) std::pow (10.0, 44.0 / 20.0));

            const auto out = process (settings, in);

            // Gain reduction in dB per period of the tone.
            auto reductionAt = [&] (int start)
            {
                return -toDecibels (std::abs (componentAt (out, 0, 1000.0, start, period) / componentAt (in, 0, 1000.0, start, period)));
            };
            const auto quiet = reductionAt (onset - period);
            const auto loud = reductionAt (offset - period) - quiet;

            int attack = onset, release = offset;
            while (attack < offset && reductionAt (attack) - quiet < 0.632 * loud)
                attack += period;
            while (release < length - period && reductionAt (release) - quiet > 0.368 * loud)
                release += period;

            return std::vector<double> { (attack - onset) * 1000.0 / rate, (release - offset) * 1000.0 / rate };
        };
    }

    // Where an impulse comes out, and the latency the processor reports.
    Probe impulseAndLatency()
    {
        return [] (const Settings& settings)
        {
            juce::AudioBuffer<float> in (4, 8192);
            in.clear();
            in.setSample (0, 1000, 0.5f);
            auto p = makeProcessor (settings);
            p->timerCallback (12); // reports a changed latency
            const auto out = run (*p, in, { 512 });
            const auto* data = out.getReadPointer (0);
            const auto peak = std::max_element (data, data + 8192, [] (float a, float b) { return std::abs (a) < std::abs (b); }) - data;
            return std::vector<double> { (double) (peak - 1000), (double) p->getLatencySamples() };
        };
    }

    // How far apart two runs with different random seeds come out: the drifts
    // are the only randomness, so without them the runs are identical.
    Probe seedDifference (const Input& input)
    {
        return [=] (const Settings& settings)
        {
            const auto in = render (input, settle + window);
            return std::vector<double> { largestDifference (process (settings, in, 1), process (settings, in, 2)) };
        };
    }

    //==============================================================================
    struct Range
    {
        double low, high;
    };

    Range around (double value, double tolerance) { return { value - tolerance, value + tolerance }; }

    struct Row
    {
        std::string stage;
        Settings settings;
        Probe probe;
        std::vector<Range> expected;
    };

    // Shorthands for the settings.
    const auto on = 1.0f;

    // The mixing rules at 30 % wet with the wet signal at half gain: dry and
    // wet weights (1 - p, p), (1, 2p), sin of a quarter turn times each, and
    // their squares.
    constexpr double halfWet = 0.5011872336272722 * soulZero; // -6 dB of master gain, +0.1 dB
    const double pWet = 0.3, quarter = juce::MathConstants<double>::halfPi;

    std::vector<Row> rows()
    {
        const auto gainOf = [] (double dB) { return std::pow (10.0, dB / 20.0); };
        const auto db = [] (double gain) { return 20.0 * std::log10 (gain); };

        // Clipper rows: input -6 dBFS, +3 dB input trim, +6 dB input drive,
        // +4 dB output drive, -3 dB master, -2 dB output trim, clipping at
        // -18 dB. The ceiling shows which of the gains come after the
        // clipper, so it shows where the clipper sits among them.
        const Settings clipperGains { { &P::paramInTrim, 3.0f }, { &P::paramInputGain, 6.0f }, { &P::paramOutputGain, 4.0f },
                                      { &P::paramMasterGain, -3.0f }, { &P::paramOutTrim, -2.0f }, { &P::pClipperSldr, -18.0f } };
        auto clipper = [&] (float position, Settings extra = {})
        {
            auto s = clipperGains;
            s.push_back ({ &P::paramClipperPosClickableSlider, position });
            s.insert (s.end(), extra.begin(), extra.end());
            return s;
        };

        // Mid/side rows: a tone on the left only, +6 dB drive on the wet
        // signal (g), so the processed half is g times the other.
        const auto g = gainOf (6.0) * soulZero;
        const auto driveWet = std::pair { &P::paramInputGain, 6.0f };

        // EQ rows: band 1 at 200 Hz, band 2 at 2 kHz, gain 1.2: a shelf of
        // 2.2, the band-pass added 1.2 times at the centre, or the dip of 0.4
        // under a bump of 1.2.
        const auto shelf = db (2.2), dip = db (0.4 * 1.2);
        auto eq = [] (const juce::String* onSwitch, const juce::String* type, float typeValue,
                      const juce::String* gain, const juce::String* frequency, float hz, bool listen)
        {
            Settings s { { onSwitch, 1.0f }, { type, typeValue }, { gain, 1.2f }, { frequency, hz } };
            if (listen)
                s.push_back ({ &P::paramListenButton, 1.0f });
            return s;
        };
        const auto wetDb = db (soulZero);

        // Compressor rows: a -15 dBFS tone, threshold -20 dB, ratio 4, a 20 dB
        // knee, fast attack and slow release so the envelope sits on the peaks.
        const Settings compressor { { &P::paramThreshold, -20.0f }, { &P::paramRatio, 4.0f }, { &P::paramKnee, 20.0f },
                                    { &P::paramAttackTime, 0.001f }, { &P::paramReleaseTime, 1.0f } };
        auto with = [] (Settings base, Settings extra)
        {
            base.insert (base.end(), extra.begin(), extra.end());
            return base;
        };

        // Timing rows: threshold -30 dB, ratio 20, slow manual times.
        const Settings timing { { &P::paramThreshold, -30.0f }, { &P::paramRatio, 20.0f },
                                { &P::paramAttackTime, 0.25f }, { &P::paramReleaseTime, 2.5f } };

        // O2 rows: full O2 at half mix; after the mix it works on the whole
        // signal, before it on the wet half only, 6 dB less.
        const Settings o2 { { &P::paramO2Slider, 1.0f }, { &P::paramMix, 0.5f } };

        // MOD row: heavy compression, which drives the MOD saturators.
        const Settings squeeze { { &P::paramThreshold, -30.0f }, { &P::paramRatio, 50.0f },
                                 { &P::paramAttackTime, 0.25f }, { &P::paramReleaseTime, 2.5f } };

        const Settings mixNeighbours { { &P::paramMix, 0.5f }, { &P::paramMasterGain, -12.0f }, { &P::paramInTrim, 3.0f },
                                       { &P::paramOutputGain, 4.0f }, { &P::paramOutTrim, -2.0f } };

        std::vector<Row> table {
            { "input trim", { { &P::paramInTrim, 6.0f } }, gainDb (1000.0), { around (6.0 + wetDb, 0.02) } },
            { "master gain", { { &P::paramMasterGain, 6.0f } }, gainDb (1000.0), { around (6.0 + wetDb, 0.02) } },
            { "output trim", { { &P::paramOutTrim, -6.0f } }, gainDb (1000.0), { around (-6.0 + wetDb, 0.02) } },
            { "fully dry mix", { { &P::paramMix, 1.0f } }, gainDb (1000.0), { around (0.0, 0.005) } },

            // Polarity. The wet flip at half mix cancels the dry half; after
            // the mix it would invert everything.
            { "wet phase flip", { { &P::paramWetPhaseFlipButton, on }, { &P::paramMix, 0.5f } },
              signedGains (mainTone (1000.0, -12.0), 0, 1000.0), { around (0.5 - 0.5 * soulZero, 0.001), around (0.5 - 0.5 * soulZero, 0.001) } },
            { "output phase flip, also of the listened key", { { &P::paramMixedPhaseFlipButton, on }, { &P::paramListenButton, on } },
              signedGains (mainTone (1000.0, -12.0), 0, 1000.0), { around (-1.0, 0.001), around (-1.0, 0.001) } },

            // Delta: the trimmed input minus the output; +6 dB of master gain
            // leaves the input inverted.
            { "delta", { { &P::paramDeltaSoloButton, on }, { &P::paramMasterGain, 6.0f } },
              signedGains (mainTone (1000.0, -12.0), 0, 1000.0), { around (1.0 - gainOf (6.0) * soulZero, 0.002), around (1.0 - gainOf (6.0) * soulZero, 0.002) } },

            // The key from the side-chain input (300 Hz) replaces the output.
            { "side-chain key, listened", { { &P::paramSideChainButton, on }, { &P::paramListenButton, on } },
              [] (const Settings& settings)
              {
                  const Input input { { { 1000.0, -12.0 }, { 1000.0, -12.0 }, { 300.0, -12.0 }, { 300.0, -12.0 } } };
                  const auto in = render (input, settle + window);
                  const auto out = process (settings, in);
                  return std::vector<double> { signedGain (in, 2, out, 0, 300.0), toDecibels (std::abs (componentAt (out, 0, 1000.0))) };
              },
              { around (1.0, 0.001), { -400.0, -100.0 } } },

            // Clipper: its ceiling moves with the gains after it. Fully wet, or
            // fully dry where the mix position decides what the clipper sees.
            { "clipper RAW > CLIP", clipper (0.0f), peakDb (mainTone (1000.0, -6.0)), { around (-18.0 + 6.0 + wetDb + 4.0 - 3.0 - 2.0, 0.3) } },
            { "clipper CLIP > OUT", clipper (1.0f), peakDb (mainTone (1000.0, -6.0)), { around (-18.0 + 4.0 - 3.0 - 2.0, 0.3) } },
            { "clipper OUT > CLIP, mix POST", clipper (2.0f, { { &P::paramMixPosButton, 1.0f } }), peakDb (mainTone (1000.0, -6.0)), { around (-18.0 - 3.0 - 2.0, 0.3) } },
            { "clipper OUT > CLIP, mix PRE", clipper (2.0f, { { &P::paramMixPosButton, 0.0f } }), peakDb (mainTone (1000.0, -6.0)), { around (-18.0 - 3.0 - 2.0, 0.3) } },
            { "clipper OUT > CLIP, mix POST, fully dry", clipper (2.0f, { { &P::paramMixPosButton, 1.0f }, { &P::paramMix, 1.0f } }),
              peakDb (mainTone (1000.0, -6.0)), { around (-6.0 + 3.0 - 2.0, 0.05) } },
            { "clipper OUT > CLIP, mix PRE, fully dry", clipper (2.0f, { { &P::paramMixPosButton, 0.0f }, { &P::paramMix, 1.0f } }),
              peakDb (mainTone (1000.0, -6.0)), { around (-18.0 - 3.0 - 2.0, 0.3) } },
            { "clipper CLIP > S/C, on the listened key", clipper (3.0f, { { &P::paramListenButton, on } }), peakDb (mainTone (1000.0, -6.0)), { around (-18.0, 0.3) } },
            { "clipper OFF", clipper (4.0f), peakDb (mainTone (1000.0, -6.0)), { around (-6.0 + 3.0 + 6.0 + wetDb + 4.0 - 3.0 - 2.0, 0.05) } },
            { "clipper off by the editor's switch", clipper (1.0f), [] (const Settings& settings)
              {
                  auto p = makeProcessor (settings);
                  p->clipperEnabled = false;
                  const auto out = run (*p, render (mainTone (1000.0, -6.0), settle + window), { 512 });
                  return std::vector<double> { toDecibels ((double) out.getMagnitude (0, settle, window)) };
              },
              { around (-6.0 + 3.0 + 6.0 + wetDb + 4.0 - 3.0 - 2.0, 0.05) } },

            // Mid/side on a left-only tone: the processed half is g times the other.
            { "channel mode DI", { driveWet }, signedGains (leftTone (1000.0, -12.0), 0, 1000.0), { around (g, 0.002), around (0.0, 0.001) } },
            { "channel mode MID", { driveWet, { &P::paramDiMidSideClickableSlider, 1.0f } },
              signedGains (leftTone (1000.0, -12.0), 0, 1000.0), { around ((g + 1.0) / 2.0, 0.002), around ((g - 1.0) / 2.0, 0.002) } },
            { "channel mode SIDE", { driveWet, { &P::paramDiMidSideClickableSlider, 2.0f } },
              signedGains (leftTone (1000.0, -12.0), 0, 1000.0), { around ((g + 1.0) / 2.0, 0.002), around ((1.0 - g) / 2.0, 0.002) } },
            { "MID solo", { driveWet, { &P::paramDiMidSideClickableSlider, 1.0f }, { &P::paramSoloMidSideButton, on } },
              signedGains (leftTone (1000.0, -12.0), 0, 1000.0), { around (g / 2.0, 0.002), around (g / 2.0, 0.002) } },
            { "SIDE solo", { driveWet, { &P::paramDiMidSideClickableSlider, 2.0f }, { &P::paramSoloMidSideButton, on } },
              signedGains (leftTone (1000.0, -12.0), 0, 1000.0), { around (g / 2.0, 0.002), around (-g / 2.0, 0.002) } },

            // Side-chain high-pass at 200 Hz on the listened key: -3 dB at the
            // cutoff for the 2-pole filter (Butterworth), -6 dB for the 1-pole (Q 0.5).
            { "side-chain high-pass, 2 pole", { { &P::paramHighpass, 200.0f }, { &P::paramScFilterOrderButton, 1.0f }, { &P::paramListenButton, on } },
              gainDb (200.0), { around (db (std::sqrt (0.5)), 0.05) } },
            { "side-chain high-pass, 1 pole", { { &P::paramHighpass, 200.0f }, { &P::paramScFilterOrderButton, 0.0f }, { &P::paramListenButton, on } },
              gainDb (200.0), { around (db (0.5), 0.05) } },

            // EQ sections, each mode; the IN sections on the output, the S/C sections on the listened key.
            { "IN EQ1 shelf", eq (&P::paramInEQ1Button, &P::paramInEQ1ClickableModeSlider, 0.0f, &P::paramInLowshelfBellGainSlider, &P::paramInLowshelfBellFreqSlider, 200.0f, false),
              gainDb (20.0), { around (shelf + wetDb, 0.3) } },
            { "IN EQ1 band", eq (&P::paramInEQ1Button, &P::paramInEQ1ClickableModeSlider, 1.0f, &P::paramInLowshelfBellGainSlider, &P::paramInLowshelfBellFreqSlider, 200.0f, false),
              gainDb (200.0), { around (shelf + wetDb, 0.1) } },
            { "IN EQ1 dip", eq (&P::paramInEQ1Button, &P::paramInEQ1ClickableModeSlider, 2.0f, &P::paramInLowshelfBellGainSlider, &P::paramInLowshelfBellFreqSlider, 200.0f, false),
              gainDb (200.0), { around (dip + wetDb, 0.1) } },
            { "IN EQ2 shelf", eq (&P::paramInEQ2Button, &P::paramInEQ2ClickableModeSlider, 0.0f, &P::paramInHighshelfBellGainSlider, &P::paramInHighshelfBellFreqSlider, 2000.0f, false),
              gainDb (20000.0), { around (shelf + wetDb, 0.3) } },
            { "IN EQ2 band", eq (&P::paramInEQ2Button, &P::paramInEQ2ClickableModeSlider, 1.0f, &P::paramInHighshelfBellGainSlider, &P::paramInHighshelfBellFreqSlider, 2000.0f, false),
              gainDb (2000.0), { around (shelf + wetDb, 0.1) } },
            { "IN EQ2 dip", eq (&P::paramInEQ2Button, &P::paramInEQ2ClickableModeSlider, 2.0f, &P::paramInHighshelfBellGainSlider, &P::paramInHighshelfBellFreqSlider, 2000.0f, false),
              gainDb (2000.0), { around (dip + wetDb, 0.1) } },
            { "S/C EQ1 shelf", eq (&P::paramScEQ1Button, &P::paramScEQ1ClickableModeSlider, 0.0f, &P::paramScLowshelfBellGainSlider, &P::paramScLowshelfBellFreqSlider, 200.0f, true),
              gainDb (20.0), { around (shelf, 0.3) } },
            { "S/C EQ1 band", eq (&P::paramScEQ1Button, &P::paramScEQ1ClickableModeSlider, 1.0f, &P::paramScLowshelfBellGainSlider, &P::paramScLowshelfBellFreqSlider, 200.0f, true),
              gainDb (200.0), { around (shelf, 0.1) } },
            { "S/C EQ1 dip", eq (&P::paramScEQ1Button, &P::paramScEQ1ClickableModeSlider, 2.0f, &P::paramScLowshelfBellGainSlider, &P::paramScLowshelfBellFreqSlider, 200.0f, true),
              gainDb (200.0), { around (dip, 0.1) } },
            { "S/C EQ2 shelf", eq (&P::paramScEQ2Button, &P::paramScEQ2ClickableModeSlider, 0.0f, &P::paramScHighshelfBellGainSlider, &P::paramScHighshelfBellFreqSlider, 2000.0f, true),
              gainDb (20000.0), { around (shelf, 0.3) } },
            { "S/C EQ2 band", eq (&P::paramScEQ2Button, &P::paramScEQ2ClickableModeSlider, 1.0f, &P::paramScHighshelfBellGainSlider, &P::paramScHighshelfBellFreqSlider, 2000.0f, true),
              gainDb (2000.0), { around (shelf, 0.1) } },
            { "S/C EQ2 dip", eq (&P::paramScEQ2Button, &P::paramScEQ2ClickableModeSlider, 2.0f, &P::paramScHighshelfBellGainSlider, &P::paramScHighshelfBellFreqSlider, 2000.0f, true),
              gainDb (2000.0), { around (dip, 0.1) } },

            // Stereo link of a left-only key, listened: at 100 % both sides
            // carry the mean, at 25 % a quarter of the way to it.
            { "link 100 %", { { &P::paramLinkButton, on }, { &P::pLinkPerSlider, 100.0f }, { &P::paramListenButton, on } },
              signedGains (leftTone (1000.0, -12.0), 0, 1000.0), { around (0.5, 0.001), around (0.5, 0.001) } },
            { "link 25 %", { { &P::paramLinkButton, on }, { &P::pLinkPerSlider, 25.0f }, { &P::paramListenButton, on } },
              signedGains (leftTone (1000.0, -12.0), 0, 1000.0), { around (0.875, 0.001), around (0.125, 0.001) } },

            // Compressor on a -15 dBFS tone, 5 dB into the 20 dB knee: the
            // linear law takes 3/8 of the overshoot above the knee's foot
            // (-5.625 dB), the decibel law the quadratic knee (-4.22 dB).
            { "compressor, linear knee law", compressor, gainDb (1000.0, -15.0), { around (-0.375 * 15.0 + wetDb, 0.2) } },
            { "compressor, decibel knee law", with (compressor, { { &P::pKneeTypeBtn, on } }), gainDb (1000.0, -15.0),
              { around (-0.75 * 15.0 * 15.0 / 40.0 + wetDb, 0.2) } },
            { "expander", { { &P::paramExpanderButton, on }, { &P::paramThreshold, -20.0f }, { &P::paramRatio, 4.0f },
                            { &P::paramAttackTime, 0.001f }, { &P::paramReleaseTime, 1.0f } },
              gainDb (1000.0, -30.0), { around (-7.5 + wetDb, 0.2) } },
            { "gain-reduction limit", with (compressor, { { &P::paramThreshold, -40.0f }, { &P::paramRatio, 50.0f },
                                                          { &P::paramGainReductionLimiter, 3.0f } }),
              gainDb (1000.0, -6.0), { around (-3.0 + wetDb, 0.05) } },

            // Attack and release on a tone burst. At PSI 10 the envelope's time
            // constants are the set times / (2 pi): 40 ms and 400 ms here,
            // which bring the reduction 63 % in after about 20 ms and 63 % out
            // after about 700 ms. PSI 5 stretches them by 1000 / 550. The
            // automatic times follow the crest factor: at a burst's onset it
            // is high, so the attack is quick; the release of a steady tone
            // comes out about a third of the slow manual one.
            { "compressor timing, manual", timing, compressorTimesMs(), { { 15.0, 45.0 }, { 550.0, 850.0 } } },
            { "automatic attack", with (timing, { { &P::paramAutoAttackButton, on } }), compressorTimesMs(), { { 0.0, 10.0 }, { 550.0, 850.0 } } },
            { "automatic release", with (timing, { { &P::paramAutoReleaseButton, on } }), compressorTimesMs(), { { 15.0, 45.0 }, { 100.0, 400.0 } } },
            { "PSI", with (timing, { { &P::paramPressureSlider, 5.0f } }), compressorTimesMs(), { { 35.0, 80.0 }, { 1000.0, 1550.0 } } },

            // MOD: the gain reduction drives two more saturators.
            { "MOD saturation", with (squeeze, { { &P::paramModernVintageButton, on } }), thdDb (1000.0, -6.0), { { -57.0, -44.0 } } },

            // SOUL at full amount: the stage cascade, and with MOD the clip
            // cascade at 0.08, whose small-signal gain (1.5^3 at -4 dB) the
            // level compensation of -1 dB follows.
            { "SOUL", { { &P::paramSoulSlider, 100.0f } }, thdDb (1000.0, -6.0), { { -55.0, -40.0 } } },
            { "SOUL with MOD", { { &P::paramSoulSlider, 100.0f }, { &P::paramModernVintageButton, on } }, thdDb (1000.0, -6.0), { { -82.0, -68.0 } } },
            { "SOUL level compensation with MOD", { { &P::paramSoulSlider, 100.0f }, { &P::paramModernVintageButton, on } },
              gainDb (1000.0, -40.0), { around (db (0.92 + 0.08 * 3.375 * gainOf (-4.0)) - 1.0, 0.01) } },

            // O2 after the mix distorts the whole signal, before it only the wet half.
            { "O2 POST", with (o2, { { &P::paramO2PosButton, 1.0f } }), thdDb (1000.0, -6.0), { { -37.0, -31.0 } } },
            { "O2 PRE", with (o2, { { &P::paramO2PosButton, 0.0f } }), thdDb (1000.0, -6.0), { { -42.5, -36.5 } } },

            // Mix position: -12 dB of master gain on the wet half only (POST)
            // or on the mix (PRE). Around them +3 dB of input trim on both
            // halves, +4 dB of output drive on the wet half before the mix,
            // -2 dB of output trim on both after it.
            { "mix POST", with (mixNeighbours, { { &P::paramMixPosButton, 1.0f } }),
              gainDb (1000.0), { around (3.0 - 2.0 + db (0.5 + 0.5 * gainOf (4.0) * soulZero * gainOf (-12.0)), 0.02) } },
            { "mix PRE", with (mixNeighbours, { { &P::paramMixPosButton, 0.0f } }),
              gainDb (1000.0), { around (3.0 - 2.0 - 12.0 + db (0.5 + 0.5 * gainOf (4.0) * soulZero), 0.02) } },

            // Mixing rules at 30 % wet, the wet part at -6 dB (master gain before the mix).
            { "mixing rule linear", { { &P::paramMix, 0.7f }, { &P::paramMasterGain, -6.0f }, { &P::paramMixPosButton, 1.0f }, { &P::paramMixingRule, 0.0f } },
              gainDb (1000.0), { around (db ((1.0 - pWet) + pWet * halfWet), 0.02) } },
            { "mixing rule balanced", { { &P::paramMix, 0.7f }, { &P::paramMasterGain, -6.0f }, { &P::paramMixPosButton, 1.0f }, { &P::paramMixingRule, 1.0f } },
              gainDb (1000.0), { around (db (1.0 + 2.0 * pWet * halfWet), 0.02) } },
            { "mixing rule sin3dB", { { &P::paramMix, 0.7f }, { &P::paramMasterGain, -6.0f }, { &P::paramMixPosButton, 1.0f }, { &P::paramMixingRule, 2.0f } },
              gainDb (1000.0), { around (db (std::sin (quarter * (1.0 - pWet)) + std::sin (quarter * pWet) * halfWet), 0.02) } },
            { "mixing rule sin6dB", { { &P::paramMix, 0.7f }, { &P::paramMasterGain, -6.0f }, { &P::paramMixPosButton, 1.0f }, { &P::paramMixingRule, 3.0f } },
              gainDb (1000.0), { around (db (std::pow (std::sin (quarter * (1.0 - pWet)), 2.0) + std::pow (std::sin (quarter * pWet), 2.0) * halfWet), 0.02) } },

            // Brick-wall limiter at -6 dB on a +6 dBFS signal, before a -3 dB output trim.
            { "brick-wall limiter", { { &P::pBWLimiterBtn, on }, { &P::pBWLimiterSldr, -6.0f }, { &P::paramMasterGain, 12.0f }, { &P::paramOutTrim, -3.0f } },
              peakDb (mainTone (1000.0, -6.0)), { around (-6.0 - 3.0, 0.3) } },

            // Oversampling: the wet path's delay is the reported latency.
            { "oversampling Vint.", { { &P::paramOversamplingButton, on }, { &P::paramOversamplingTypeSlider, 0.0f } },
              impulseAndLatency(), { around (40.0, 0.0), around (40.0, 0.0) } },
            { "oversampling Intel.", { { &P::paramOversamplingButton, on }, { &P::paramOversamplingTypeSlider, 1.0f } },
              impulseAndLatency(), { around (98.0, 0.0), around (98.0, 0.0) } },
            { "oversampling HD", { { &P::paramOversamplingButton, on }, { &P::paramOversamplingTypeSlider, 2.0f } },
              impulseAndLatency(), { around (129.0, 0.0), around (129.0, 0.0) } },

            // The drifts: only they make two seeds sound different, the colour
            // drift through the clipper threshold, the EQ drift through a band.
            { "colour drift", { { &P::paramClipperPosClickableSlider, 1.0f }, { &P::pClipperSldr, -12.0f } },
              seedDifference (mainTone (1000.0, -6.0)), { { 1.0e-4, 0.1 } } },
            { "EQ drift", eq (&P::paramInEQ2Button, &P::paramInEQ2ClickableModeSlider, 2.0f, &P::paramInHighshelfBellGainSlider, &P::paramInHighshelfBellFreqSlider, 2000.0f, false),
              seedDifference (mainTone (2000.0, -6.0)), { { 1.0e-5, 0.1 } } },
        };

        // The stages inside the oversampled section, each in every
        // oversampling mode: the transformers' drive gains and saturators.
        // Distortion of a 1 kHz tone at -6 dBFS, full drive: the input
        // transformer sees +6 dBFS, the output one +18 dBFS, so each class in
        // each place has its own figure, far above what the chain leaves
        // without a transformer.
        struct OversampledRow
        {
            const char* stage;
            Settings settings;
            Probe probe;
            std::vector<Range> expected[4]; // off, Vint., Intel., HD
        };

        const OversampledRow oversampled[] = {
            { "input transformer drive", { { &P::paramInputGain, 6.0f } }, gainDb (1000.0), { { around (6.0 + wetDb, 0.02) } } },
            { "output transformer drive", { { &P::paramOutputGain, -6.0f } }, gainDb (1000.0), { { around (-6.0 + wetDb, 0.02) } } },
            { "input transformer Class A", { { &P::paramInClassSlider, 1.0f }, { &P::paramInputGain, 12.0f } }, thdDb (1000.0, -6.0), { { { -11.0, -7.0 } } } },
            { "input transformer Class A/B", { { &P::paramInClassSlider, 2.0f }, { &P::paramInputGain, 12.0f } }, thdDb (1000.0, -6.0), { { { -55.0, -49.0 } } } },
            { "output transformer Class A", { { &P::paramOutClassSlider, 1.0f }, { &P::paramOutputGain, 24.0f } }, thdDb (1000.0, -6.0), { { { -4.0, 0.0 } } } },
            { "output transformer Class A/B", { { &P::paramOutClassSlider, 2.0f }, { &P::paramOutputGain, 24.0f } }, thdDb (1000.0, -6.0), { { { -38.0, -32.0 } } } },
            { "no transformer", { { &P::paramInputGain, 12.0f }, { &P::paramOutputGain, 24.0f } }, thdDb (1000.0, -6.0), { { { -200.0, -140.0 } } } },
        };

        for (const auto& row : oversampled)
            for (int m = 0; m < 4; ++m)
            {
                const auto& mode = oversamplingModes[m];
                const auto& expected = row.expected[m].empty() ? row.expected[0] : row.expected[m];
                table.push_back ({ std::string (row.stage) + ", oversampling " + mode.name,
                                   with (row.settings, { { &P::paramOversamplingButton, mode.on }, { &P::paramOversamplingTypeSlider, mode.type } }),
                                   row.probe, expected });
            }

        return table;
    }

    const std::vector<Row>& table()
    {
        static const auto all = rows();
        return all;
    }
}

class ChainStage : public ::testing::TestWithParam<size_t>
{
protected:
    juce::File documents { makeTempFolder ("documents") };
    ScopedDocumentsFolder scopedDocuments { documents };
};

TEST_P (ChainStage, HasItsSignature)
{
    const auto& row = table()[GetParam()];
    const auto measured = row.probe (row.settings);

    ASSERT_EQ (measured.size(), row.expected.size()) << row.stage;
    for (size_t k = 0; k < measured.size(); ++k)
    {
        EXPECT_GE (measured[k], row.expected[k].low) << row.stage << ", value " << k;
        EXPECT_LE (measured[k], row.expected[k].high) << row.stage << ", value " << k;
    }
}

INSTANTIATE_TEST_SUITE_P (Table, ChainStage, ::testing::Range ((size_t) 0, table().size()),
                          [] (const auto& rowInfo)
                          {
                              std::string name;
                              for (const auto c : table()[rowInfo.param].stage)
                                  name += std::isalnum ((unsigned char) c) ? c : '_';
                              return name;
                          });
