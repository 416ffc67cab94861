// Every host parameter does something: one row per parameter, in layout
// order. Two processors run the same audio; between two blocks the host
// changes the parameter on one of them. Afterwards the outputs differ, or,
// for a parameter whose change the sound does not show, each DSP setting its
// change handler writes differs between the two (read from the DSP objects
// themselves). Each row gives the settings that make its effect show: a timing
// hint needs automatic timing on, a filter type its EQ section on.

#include "ChainRunner.h"

using namespace vorex::test;

namespace
{
    using P = PluginProcessor;
    using Settings = std::vector<std::pair<const juce::String*, float>>;
    using DspReading = std::function<std::vector<double> (PluginProcessor&)>;

    constexpr double rate = 48000.0;
    constexpr int blockSize = 256;
    // Both counts are in samples at `rate`: 9600 / 48000 = 0.2 s and 14400 / 48000 = 0.3 s, so the
    // whole input is 24000 samples.
    constexpr int before = 9600, after = 14400; // 0.2 s before the change, 0.3 s after

    // Picks which of the three checks the effect test applies to a row once the second stretch of
    // audio has run.
    enum class Shows
    {
        output,     // the output differs
        dspSetting, // the DSP setting read by `reading` differs
        markerOnly  // only the modified marker: the output stays the same
    };

    // `id` points at a static ID string of PluginProcessor, so the table test can compare `*id`
    // with `parameterIDs`; `value` is in plain units and is converted with `convertTo0to1` before
    // it reaches the host parameter.
    struct Row
    {
        const juce::String* id;
        float value;       // what the host changes it to
        Settings context = {}; // set on both processors before they start
        Shows shows = Shows::output;
        // Only read for `Shows::dspSetting` rows; every other row leaves it empty.
        DspReading reading = {};
    };

    // Plain value that switches a button parameter on.
    const float on = 1.0f;
    // Threshold and ratio that make the compressor act on the input, shared by rows whose
    // parameter only matters while it compresses.
    const Settings compressing { { &P::paramThreshold, -30.0f }, { &P::paramRatio, 4.0f } };
    const Settings listening { { &P::paramListenButton, on } };

    // `a` is taken by value and `b` is appended to it, so entries keep their order; makeProcessor
    // applies them in that order, and a later entry for the same ID would win.
    Settings operator+ (Settings a, const Settings& b)
    {
        a.insert (a.end(), b.begin(), b.end());
        return a;
    }

    std::vector<Row> rows()
    {
        // Each EQ context turns its section on with gain 1.2 and a frequency that the matching row
        // then moves, e.g. 200 Hz to 2000 Hz, so the changed row value always differs from the
        // context's.
        const Settings inEQ1 { { &P::paramInEQ1Button, on }, { &P::paramInLowshelfBellGainSlider, 1.2f }, { &P::paramInLowshelfBellFreqSlider, 200.0f } };
        const Settings inEQ2 { { &P::paramInEQ2Button, on }, { &P::paramInHighshelfBellGainSlider, 1.2f }, { &P::paramInHighshelfBellFreqSlider, 2000.0f } };
        // The side-chain EQ contexts start from `listening`, as does every other side-chain row.
        const Settings scEQ1 = listening + Settings { { &P::paramScEQ1Button, on }, { &P::paramScLowshelfBellGainSlider, 1.2f }, { &P::paramScLowshelfBellFreqSlider, 200.0f } };
        const Settings scEQ2 = listening + Settings { { &P::paramScEQ2Button, on }, { &P::paramScHighshelfBellGainSlider, 1.2f }, { &P::paramScHighshelfBellFreqSlider, 2000.0f } };
        const Settings clipping { { &P::pClipperSldr, -12.0f } };
        // Master gain of +12 dB raises the level toward the -6 dB limiter ceiling.
        const Settings limiting { { &P::pBWLimiterBtn, on }, { &P::pBWLimiterSldr, -6.0f }, { &P::paramMasterGain, 12.0f } };
        const Settings halfMix { { &P::paramMix, 0.5f } };

        // Reads the first DC blocker coefficient of each of the twelve saturator and transformer
        // objects; the dspSetting check then requires every one of them to differ between the two
        // processors.
        const auto dcBlockers = [] (PluginProcessor& p)
        {
            std::vector<double> coefficients;
            for (auto* s : { p.modClipSaturator.get(), p.modStageSaturator.get(), p.inTransformerClassAB.get(), p.inTransformerClassA.get(),
                             p.soulSaturator.get(), p.soulModSaturator.get(), p.outTransformerClassAB.get(), p.outTransformerClassA.get(),
                             p.o2SaturatorB1.get(), p.o2SaturatorA1.get(), p.o2SaturatorB2.get(), p.o2SaturatorA2.get() })
                coefficients.push_back (s->dcBlocker[0].coefficient);
            return coefficients;
        };

        // Rows must follow `parameterIDs` exactly, which the table test checks, and each value
        // must differ from the parameter's value after its context, which the effect test asserts
        // before running audio.
        return {
            { &P::pInfoDump, on, {}, Shows::markerOnly },
            { &P::paramHighpass, 200.0f, listening },
            { &P::paramOutputGain, 6.0f },
            { &P::paramInputGain, 6.0f },
            { &P::paramMix, 0.5f },
            { &P::paramBypassButton, on },
            { &P::paramWetPhaseFlipButton, on },
            { &P::paramMixedPhaseFlipButton, on },
            { &P::paramThreshold, -30.0f, { { &P::paramRatio, 4.0f } } },
            { &P::paramRatio, 4.0f, { { &P::paramThreshold, -30.0f } } },
            { &P::paramAttackTime, 0.1f, compressing },
            { &P::paramReleaseTime, 1.0f, compressing },
            { &P::paramGainReductionLimiter, 3.0f, { { &P::paramThreshold, -40.0f }, { &P::paramRatio, 20.0f } } },
            { &P::paramKnee, 20.0f, compressing },
            { &P::paramListenButton, on },
            { &P::paramModernVintageButton, on },
            { &P::paramInLowshelfBellGainSlider, 0.6f, inEQ1 },
            { &P::paramInLowshelfBellFreqSlider, 2000.0f, inEQ1 },
            { &P::paramInHighshelfBellGainSlider, 0.6f, inEQ2 },
            { &P::paramInHighshelfBellFreqSlider, 500.0f, inEQ2 },
            { &P::paramAutoReleaseButton, on, compressing },
            { &P::paramAutoAttackButton, on, compressing },
            { &P::paramMasterGain, 6.0f },
            { &P::paramInClassSlider, 1.0f, { { &P::paramInputGain, 6.0f } } },
            { &P::paramOutClassSlider, 1.0f, { { &P::paramOutputGain, 6.0f } } },
            { &P::paramLinkButton, on, listening },
            { &P::paramScLowshelfBellGainSlider, 0.6f, scEQ1 },
            { &P::paramScLowshelfBellFreqSlider, 2000.0f, scEQ1 },
            { &P::paramScHighshelfBellGainSlider, 0.6f, scEQ2 },
            { &P::paramScHighshelfBellFreqSlider, 500.0f, scEQ2 },
            { &P::paramEQsRoutingSwitch, on, {}, Shows::markerOnly }, // the panel's view of the EQ pairs
            { &P::paramInEQ1ClickableModeSlider, 1.0f, inEQ1 },
            { &P::paramInEQ2ClickableModeSlider, 2.0f, inEQ2 },
            { &P::paramScEQ1ClickableModeSlider, 1.0f, scEQ1 },
            { &P::paramScEQ2ClickableModeSlider, 2.0f, scEQ2 },
            { &P::pClipperSldr, -12.0f },
            { &P::pClipperRlsSldr, 0.5f, clipping },
            { &P::paramO2Slider, 1.0f },
            { &P::paramPressureSlider, 2.0f, compressing },
            { &P::paramClipperPosClickableSlider, 0.0f, clipping },
            { &P::paramExpanderButton, on, { { &P::paramThreshold, -20.0f }, { &P::paramRatio, 4.0f } } },
            { &P::paramOversamplingButton, on },
            { &P::paramOversamplingTypeSlider, 2.0f, { { &P::paramOversamplingButton, on } } },
            { &P::paramSideChainButton, on, compressing },
            { &P::paramDeltaSoloButton, on },
            { &P::paramInEQ1Button, on, { { &P::paramInLowshelfBellGainSlider, 1.2f } } },
            { &P::paramInEQ2Button, on, { { &P::paramInHighshelfBellGainSlider, 1.2f } } },
            { &P::paramScEQ1Button, on, listening + Settings { { &P::paramScLowshelfBellGainSlider, 1.2f } } },
            { &P::paramScEQ2Button, on, listening + Settings { { &P::paramScHighshelfBellGainSlider, 1.2f } } },
            { &P::paramDiMidSideClickableSlider, 1.0f, { { &P::paramInputGain, 6.0f } } },
            { &P::pBWLimiterBtn, on, { { &P::paramMasterGain, 12.0f } } },
            { &P::pBWLimiterSldr, -3.0f, limiting },
            { &P::pBWLimiterRlsSldr, 3.0f, limiting },
            { &P::paramSoloMidSideButton, on, { { &P::paramDiMidSideClickableSlider, 1.0f } } },
            { &P::paramSoulSlider, 0.0f },
            { &P::paramAutoAttackSpeed, 10.0f, compressing + Settings { { &P::paramAutoAttackButton, on } } },
            { &P::paramAutoReleaseSpeed, 10.0f, compressing + Settings { { &P::paramAutoReleaseButton, on } } },
            { &P::paramInTrim, 6.0f },
            { &P::paramOutTrim, -6.0f },
            { &P::paramMixPosButton, 1.0f, halfMix + Settings { { &P::paramMasterGain, -12.0f } } },
            { &P::paramScFilterOrderButton, 0.0f, listening + Settings { { &P::paramHighpass, 200.0f } } },
            { &P::paramMixingRule, 3.0f, { { &P::paramMix, 0.7f } } }, // at 50 % the linear and sin6dB rules agree
            { &P::paramO2PosButton, 0.0f, halfMix + Settings { { &P::paramO2Slider, 1.0f } } },
            { &P::paramTransformerDCFreq, 4.0f, {}, Shows::dspSetting, dcBlockers },
            { &P::pLinkPerSlider, 0.0f, listening + Settings { { &P::paramLinkButton, on } } },
            // The groove switches are stored in the compressor, which does not read them.
            { &P::pAttackGrooveBtn, 0.0f, {}, Shows::dspSetting, [] (PluginProcessor& p) { return std::vector<double> { (double) p.compressor->attackGroove }; } },
            { &P::pReleaseGrooveBtn, 0.0f, {}, Shows::dspSetting, [] (PluginProcessor& p) { return std::vector<double> { (double) p.compressor->releaseGroove }; } },
            { &P::pKneeTypeBtn, on, { { &P::paramThreshold, -20.0f }, { &P::paramRatio, 4.0f }, { &P::paramKnee, 20.0f } } },
        };
    }

    // Main left and right differ (a tone on the left, noises, a low hum),
    // and the side-chain carries noise and a tone of its own.
    juce::AudioBuffer<float> input()
    {
        // Channels 0 and 1 are the main pair and 2 and 3 the side-chain; the sines below are added
        // on top of the noise: 1 kHz on 0, 30 Hz on 1 and 5 kHz on 2, leaving 3 with noise only.
        auto buffer = noise (4, before + after, 11, 0.1f);
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            // Sample index to seconds, e.g. i = 48 gives t = 0.001 s.
            const auto t = (double) i / rate;
            buffer.addSample (0, i, (float) (0.25 * std::sin (juce::MathConstants<double>::twoPi * 1000.0 * t)));
            buffer.addSample (1, i, (float) (0.1 * std::sin (juce::MathConstants<double>::twoPi * 30.0 * t)));
            buffer.addSample (2, i, (float) (0.4 * std::sin (juce::MathConstants<double>::twoPi * 5000.0 * t)));
        }
        return buffer;
    }

    // The context is set before `prepareToPlay`, so each processor starts prepared with those
    // settings.
    std::unique_ptr<PluginProcessor> makeProcessor (const Settings& context)
    {
        auto p = std::make_unique<PluginProcessor>();
        for (const auto& [id, value] : context)
        {
            auto* parameter = p->apvts.getParameter (*id);
            // `setValueNotifyingHost` takes a normalised value, hence the conversion from the
            // row's plain value.
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
        }
        // Both processors of a row get the same seed, so any difference in their output comes from
        // the parameter change.
        p->setRandomSeed (1);
        p->prepareToPlay (rate, blockSize);
        return p;
    }

    // Copies `length` samples from `start` on every channel into a new buffer; the range must lie
    // inside `buffer`.
    juce::AudioBuffer<float> slice (const juce::AudioBuffer<float>& buffer, int start, int length)
    {
        juce::AudioBuffer<float> part (buffer.getNumChannels(), length);
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            part.copyFrom (ch, 0, buffer, ch, start, length);
        return part;
    }
}

class ParameterEffect : public ProcessorTest
{
};

TEST_F (ParameterEffect, TheTableHoldsEveryHostParameterInLayoutOrder)
{
    PluginProcessor p;
    const auto table = rows();
    // Checked first so that indexing `parameterIDs` with each table position below stays in range.
    ASSERT_EQ ((int) table.size(), p.parameterIDs.size());
    for (size_t k = 0; k < table.size(); ++k)
        EXPECT_EQ (*table[k].id, p.parameterIDs[(int) k]) << "row " << k;
}

TEST_F (ParameterEffect, ChangingAnyParameterChangesTheOutputOrItsDspSetting)
{
    const auto audio = input();
    // `first` covers samples 0 to 9599 and `second` 9600 to 23999, so the change falls between the
    // two stretches.
    const auto first = slice (audio, 0, before), second = slice (audio, before, after);

    for (const auto& row : rows())
    {
        // Labels every failure in this iteration with the parameter and its target value, since
        // one test covers all rows.
        SCOPED_TRACE (row.id->toStdString() + " to " + std::to_string (row.value));

        auto unchanged = makeProcessor (row.context);
        auto changed = makeProcessor (row.context);
        auto& parameter = param (*changed, *row.id);
        // If the parameter already held the row's value, the change below would do nothing and an
        // unchanged output would tell nothing.
        ASSERT_NE (parameter.convertFrom0to1 (parameter.getValue()), row.value) << "the row must change the value";

        // Both processors get the same first stretch, so their state is equal when the change is
        // made.
        run (*unchanged, first, { blockSize });
        run (*changed, first, { blockSize });

        // Clearing first means `isModified` afterwards can only be true because of this one
        // change.
        changed->clearModified();
        parameter.setValueNotifyingHost (parameter.convertTo0to1 (row.value));
        EXPECT_TRUE (changed->isModified());

        // The same block size is used for both, so block boundaries line up in the two outputs.
        const auto outUnchanged = run (*unchanged, second, { blockSize });
        const auto outChanged = run (*changed, second, { blockSize });
        const auto difference = largestDifference (outUnchanged, outChanged);

        switch (row.shows)
        {
            case Shows::output:
                // The outputs must differ by more than 1e-5 somewhere, so a change lost in
                // rounding does not count.
                EXPECT_GT (difference, 1.0e-5) << "the output did not change";
                break;

            case Shows::dspSetting:
            {
                // Both readings are taken after the second stretch has run, so each reflects what
                // its processor holds at that point.
                const auto now = row.reading (*changed), was = row.reading (*unchanged);
                ASSERT_EQ (now.size(), was.size());
                for (size_t k = 0; k < now.size(); ++k)
                    EXPECT_NE (now[k], was[k]) << "the DSP setting " << k << " did not change";
                break;
            }

            case Shows::markerOnly:
                // A marker-only parameter must leave the sound exactly equal, not merely close.
                EXPECT_EQ (difference, 0.0) << "the sound changed";
                break;
        }
    }
}
