// Parameter changes: the change table, the work each row hands to the audio
// thread, and the oversampling, EQ and saturation updates it calls.
#include "PluginProcessor.h"

namespace
{
    // A parameter's 0 dB comes back from its normalised form a few 1e-7 dB
    // off; such a value is unity, so a neutral gain leaves the signal untouched.
    double gainOf (float decibels) noexcept
    {
        if (std::abs (decibels) < 1.0e-4f)
            return 1.0;
        // At or below -100 dB the gain is exactly 0; otherwise it is 10^(dB/20), worked out in
        // float and then widened. For example, -6 dB gives about 0.501 and +6 dB about 1.995.
        return decibels <= -100.0f ? 0.0 : (double) std::pow (10.0f, 0.05f * decibels);
    }

    // Transformer drive: the Class A and Class A/B volumes for x.
    float classABVolume (float x) noexcept
    {
        // At x = 0 the two terms cancel, since 0.1 * 6^-0.5 is 0.0408248, so the Class A/B volume
        // is 0. At x = 0.6 it is about 0.1196 - 0.0408, or 0.0788.
        return 0.1f * std::pow (6.0f, x - 0.5f) - 0.0408248f;
    }

    // A linear map shared by the auto attack and auto release speeds. v = -10 gives 0.045, v = 0
    // gives 0.9225 and v = 10 gives 1.8.
    float autoSpeedOf (float v) noexcept
    {
        return ((10.0f + v) * 1.95f / 20.0f + 0.05f) * 0.9f;
    }
}

//==============================================================================
using P = PluginProcessor;

// The index is the section number that updateEQSection takes: 0 and 1 are the input EQ, 2 and 3
// the side-chain EQ. The order must match the index that each gain and frequency row passes.
const P::EQSection P::eqSections[4] = {
    { &P::paramInLowshelfBellFreqSlider, &P::inEQ1On, &P::inEQ1Type, &P::inEQ1Gain, &P::inEQ1Freq },
    { &P::paramInHighshelfBellFreqSlider, &P::inEQ2On, &P::inEQ2Type, &P::inEQ2Gain, &P::inEQ2Freq },
    { &P::paramScLowshelfBellFreqSlider, &P::scEQ1On, &P::scEQ1Type, &P::scEQ1Gain, &P::scEQ1Freq },
    { &P::paramScHighshelfBellFreqSlider, &P::scEQ2On, &P::scEQ2Type, &P::scEQ2Gain, &P::scEQ2Freq },
};

// Every ID whose changes are handled, each with its mirror and the work that
// waits for the audio thread (none where storing the mirror is all). Pending
// work is applied in this order. The hidden change marker and the AAX meter
// have no row: a change of either only raises the modified marker.
const P::ChangeRow P::changeRows[] = {
    { &P::paramHighpass, &P::highpass, [] (P& p, float v)
      {
          const auto rate = p.processSpec.sampleRate;
          // The cutoff is clamped to between 1 Hz and 0.49 times the sample rate, so at 48 kHz it
          // is at most 23520 Hz. The second high-pass below gets the unclamped value.
          p.sideChainFilter.setCutoffFrequency ((double) juce::jlimit (1.0f, (float) (0.49 * rate), v));
          p.sideChainHighPass->frequency = v;
          p.sideChainHighPass->Q = 0.5f;
          p.sideChainHighPass->gainFactor = 1.0f;
          // The coefficients depend on processSpec.sampleRate, so they are only right once the
          // spec has been set.
          p.sideChainHighPass->updateCoefficients (rate);
      } },
    { &P::paramOutputGain, &P::outputGain, [] (P& p, float v)
      {
          // The same decibel value sets the plain gain and the drive. At +24 dB the drive x is
          // 0.6, which gives a Class A/B volume of about 0.0788.
          p.outTransformerGain->gain = gainOf (v);
          // Below 0 dB the drive is that of 0 dB: no saturation.
          auto x = juce::jmax (0.0f, v) * 0.6f / 24.0f;
          // A drive under 0.001, meaning an output gain under 0.04 dB, counts as none.
          if (x < 0.001f)
              x = 0.0f;
          p.outTransformerClassA->setVolume (x);
          p.outTransformerClassAB->setVolume (classABVolume (x));
      } },
    { &P::paramMasterGain, &P::masterVolume, [] (P& p, float v) { p.masterGain->gain = gainOf (v); } },
    { &P::paramInputGain, &P::inputGain, [] (P& p, float v)
      {
          p.inTransformerGain->gain = gainOf (v);
          // 12 dB gives x = 0.6. Negative gains give a negative x.
          auto x = 0.6f * v / 12.0f;
          // This also catches every negative x, so any input gain below 0.02 dB drives neither
          // saturator.
          if (x < 0.001f)
              x = 0.0f;
          p.inTransformerClassA->setVolume (x);
          p.inTransformerClassAB->setVolume (classABVolume (x));
      } },
    { &P::paramMix, &P::mix, [] (P& p, float v) { p.dryWetMixer->mixer.setWetMixProportion (juce::jlimit (0.0, 1.0, 1.0 - (double) v)); } },
    { &P::paramBypassButton, &P::bypass, [] (P& p, float) { p.updateOS(); } },
    { &P::paramAttackTime, &P::attackTime, [] (P& p, float v) { p.compressor->setAttack ((double) (v * 1000.0f)); } },
    { &P::paramReleaseTime, &P::releaseTime, [] (P& p, float v) { p.compressor->setRelease ((double) (v * 1000.0f)); } },
    { &P::paramThreshold, &P::threshold, [] (P& p, float v) { p.compressor->setThreshold ((double) v); } },
    { &P::paramRatio, &P::ratio, [] (P& p, float v) { p.compressor->setRatio ((double) v); } },
    { &P::paramGainReductionLimiter, &P::gainReductionLimit, [] (P& p, float v) { p.compressor->setGRLimit ((double) v); } },
    { &P::paramKnee, &P::knee, [] (P& p, float v) { p.compressor->setKnee ((double) v); } },
    { &P::paramInLowshelfBellGainSlider, &P::inEQ1Gain, [] (P& p, float) { p.updateEQSection (0, 0.0f); } },
    { &P::paramInLowshelfBellFreqSlider, &P::inEQ1Freq, [] (P& p, float) { p.updateEQSection (0, 0.0f); } },
    { &P::paramInHighshelfBellGainSlider, &P::inEQ2Gain, [] (P& p, float) { p.updateEQSection (1, 0.0f); } },
    { &P::paramInHighshelfBellFreqSlider, &P::inEQ2Freq, [] (P& p, float) { p.updateEQSection (1, 0.0f); } },
    { &P::paramListenButton, &P::sideChainListen, nullptr },
    { &P::paramModernVintageButton, &P::modSaturation, nullptr },
    { &P::paramAutoReleaseButton, &P::autoRelease, [] (P& p, float v)
      {
          // The stored release time is sent again after the flag changes, so the compressor takes
          // it under the new mode. The value comes from the releaseTime mirror, not from this
          // row's v.
          p.compressor->envelopeFilter.autoRelease = v != 0.0f;
          p.compressor->setRelease ((double) (p.releaseTime.get() * 1000.0f));
      } },
    { &P::paramAutoAttackButton, &P::autoAttack, [] (P& p, float v)
      {
          // As for auto release: the attack time is read from its own mirror and sent again after
          // the flag is set.
          p.compressor->envelopeFilter.autoAttack = v != 0.0f;
          p.compressor->setAttack ((double) (p.attackTime.get() * 1000.0f));
      } },
    { &P::paramInClassSlider, &P::inClass, [] (P& p, float) { p.updateOS(); } },
    { &P::paramOutClassSlider, &P::outClass, [] (P& p, float) { p.updateOS(); } },
    { &P::paramLinkButton, &P::link, nullptr },
    { &P::paramScLowshelfBellGainSlider, &P::scEQ1Gain, [] (P& p, float) { p.updateEQSection (2, 0.0f); } },
    { &P::paramScLowshelfBellFreqSlider, &P::scEQ1Freq, [] (P& p, float) { p.updateEQSection (2, 0.0f); } },
    { &P::paramScHighshelfBellGainSlider, &P::scEQ2Gain, [] (P& p, float) { p.updateEQSection (3, 0.0f); } },
    { &P::paramScHighshelfBellFreqSlider, &P::scEQ2Freq, [] (P& p, float) { p.updateEQSection (3, 0.0f); } },
    { &P::paramInEQ1ClickableModeSlider, &P::inEQ1Type, nullptr },
    { &P::paramInEQ2ClickableModeSlider, &P::inEQ2Type, nullptr },
    { &P::paramScEQ1ClickableModeSlider, &P::scEQ1Type, nullptr },
    { &P::paramScEQ2ClickableModeSlider, &P::scEQ2Type, nullptr },
    { &P::pClipperSldr, &P::clipperThreshold, [] (P& p, float v)
      {
          // The field is set first and update() then recomputes the stage. Calling update() before
          // the assignment would keep the old threshold.
          p.clipperStage->thresholddB = (double) v;
          p.clipperStage->update();
      } },
    { &P::pClipperRlsSldr, &P::clipperRelease, [] (P& p, float v)
      {
          // Same order as the threshold row: field first, then update().
          p.clipperStage->releaseTime = (double) v;
          p.clipperStage->update();
      } },
    { &P::paramO2Slider, &P::o2, [] (P& p, float) { p.applyO2Work(); } },
    { &P::paramClipperPosClickableSlider, &P::clipperPosition, [] (P& p, float) { p.updateOS(); } },
    { &P::paramExpanderButton, &P::expander, [] (P& p, float v)
      {
          // Only an exact 1 selects the expander; any other value compresses.
          p.compressor->setOpMode (v == 1.0f ? MCompressor<double>::OpMode::expand : MCompressor<double>::OpMode::compress);
      } },
    { &P::paramOversamplingButton, &P::oversampling, [] (P& p, float) { p.updateOS(); } },
    { &P::paramOversamplingTypeSlider, &P::oversamplingType, [] (P& p, float) { p.updateOS(); } },
    { &P::paramSideChainButton, &P::sideChain, nullptr },
    { &P::paramWetPhaseFlipButton, &P::wetPhaseFlip, nullptr },
    { &P::paramMixedPhaseFlipButton, &P::mixedPhaseFlip, nullptr },
    { &P::paramMeterModeButton, &P::meterMode, nullptr },
    { &P::paramPressureSlider, &P::pressure, [] (P& p, float v) { p.compressor->envelopeFilter.setTauFactor (v * 900.0f / 10.0f + 100.0f); } },
    { &P::paramThemeButton, &P::theme, nullptr },
    { &P::paramEQsRoutingSwitch, &P::eqRouting, nullptr },
    { &P::paramDeltaSoloButton, &P::delta, nullptr },
    { &P::paramInEQ1Button, &P::inEQ1On, nullptr },
    { &P::paramInEQ2Button, &P::inEQ2On, nullptr },
    { &P::paramScEQ1Button, &P::scEQ1On, nullptr },
    { &P::paramScEQ2Button, &P::scEQ2On, nullptr },
    { &P::paramDiMidSideClickableSlider, &P::midSideMode, nullptr },
    { &P::pBWLimiterBtn, &P::limiterOn, nullptr },
    { &P::pBWLimiterSldr, &P::limiterThreshold, [] (P& p, float v)
      {
          // The limiter follows the clipper's pattern: set the field, then call update().
          p.brickwallLimiter->thresholddB = (double) v;
          p.brickwallLimiter->update();
      } },
    { &P::pBWLimiterRlsSldr, &P::limiterRelease, [] (P& p, float v)
      {
          p.brickwallLimiter->releaseTime = (double) v;
          p.brickwallLimiter->update();
      } },
    { &P::paramSoloMidSideButton, &P::midSideSolo, nullptr },
    { &P::paramSoulSlider, &P::soul, [] (P& p, float v)
      {
          // The O2 volumes follow the SOUL volumes; the "o2" mirror is only read.
          p.updateSoul ((double) v);
          // updateO2Saturation reads the soul saturators' volumes, so it must run after updateSoul
          // has set them.
          p.applyO2Work();
      } },
    { &P::paramMixPosButton, &P::mixPosition, nullptr },
    { &P::paramScFilterOrderButton, &P::scFilterOrder, nullptr },
    { &P::paramClipMeterDisplayUnit, &P::clipMeterDisplayUnit, nullptr },
    { &P::paramMixingRule, &P::mixingRule, [] (P& p, float v)
      {
          using Rule = juce::dsp::DryWetMixingRule;
          auto& mixer = p.dryWetMixer->mixer;
          // A value other than 0 to 3 leaves the mixer's rule as it was.
          if (v == 0.0f)      mixer.setMixingRule (Rule::linear);
          else if (v == 1.0f) mixer.setMixingRule (Rule::balanced);
          else if (v == 2.0f) mixer.setMixingRule (Rule::sin3dB);
          else if (v == 3.0f) mixer.setMixingRule (Rule::sin6dB);
      } },
    { &P::paramAutoAttackSpeed, &P::autoAttackSpeed, [] (P& p, float v) { p.compressor->envelopeFilter.attackSpeed = autoSpeedOf (v); } },
    { &P::paramAutoReleaseSpeed, &P::autoReleaseSpeed, [] (P& p, float v) { p.compressor->envelopeFilter.releaseSpeed = autoSpeedOf (v); } },
    { &P::paramInTrim, &P::inTrim, [] (P& p, float v) { p.inTrimGain->gain = gainOf (v); } },
    { &P::paramOutTrim, &P::outTrim, [] (P& p, float v) { p.outTrimGain->gain = gainOf (v); } },
    { &P::paramO2PosButton, &P::o2Position, nullptr },
    { &P::paramTransformerDCFreq, &P::transformerDCFreq, [] (P& p, float v)
      {
          const float frequencies[] = { 3.0f, 5.0f, 10.0f, 15.0f, 20.0f };
          const auto index = (int) v;
          // v must be a whole index from 0 to 4; anything else falls back to 3 Hz. For example, v
          // = 2 gives 10 Hz and v = 2.5 gives 3 Hz.
          const auto fc = (v == (float) index && juce::isPositiveAndBelow (index, 5)) ? frequencies[index] : 3.0f;

          for (auto* saturator : p.allSaturators())
              saturator->setDCBlockerHpfFreq (fc);
      } },
    { &P::pLinkPerSlider, &P::linkPercent, nullptr },
    { &P::pAttackGrooveBtn, &P::attackGroove, [] (P& p, float v) { p.compressor->attackGroove = v != 0.0f; } },
    { &P::pReleaseGrooveBtn, &P::releaseGroove, [] (P& p, float v) { p.compressor->releaseGroove = v != 0.0f; } },
    { &P::pKneeTypeBtn, &P::kneeType, [] (P& p, float v) { p.compressor->kneeType = (int) v; } },
};

//==============================================================================
// Stores the mirror at once; any other work waits for the audio thread, which
// applies it before the next block (applyPendingWork).
void PluginProcessor::parameterChanged (const juce::String& parameterID, float newValue)
{
    // The modified marker is raised for every ID, including those with no row.
    markModified();

    // An ID without a row stops here, after the marker has been raised.
    const auto row = changeRowOf (parameterID);
    if (row < 0)
        return;

    const auto& entry = changeRows[row];
    (this->*entry.mirror).exchange (newValue);

    // For a row with no work, storing the mirror is the whole change.
    if (entry.work != nullptr)
    {
        // The row's flag is raised before the shared one. When applyPendingWork takes anyPending,
        // the row flag it then scans for is already set.
        pendingRow[(size_t) row].store (true);
        anyPending.store (true);
    }
}

int PluginProcessor::changeRowOf (const juce::String& parameterID) noexcept
{
    // The pending flags are sized by this count; a row added or removed must change both.
    static_assert (std::size (changeRows) == numChangeRows);

    // A linear scan over the table's ID strings. If an ID appeared twice, only its first row would
    // ever match.
    for (int row = 0; row < numChangeRows; ++row)
        if (*changeRows[row].id == parameterID)
            return row;
    return -1;
}

juce::Atomic<float>* PluginProcessor::getMirror (const juce::String& parameterID) noexcept
{
    const auto row = changeRowOf (parameterID);
    // The pointer is into this processor's own mirror; an unknown ID gives nullptr.
    return row >= 0 ? &(this->*changeRows[row].mirror) : nullptr;
}

bool PluginProcessor::hasPendingWork() const noexcept
{
    return anyPending.load();
}

void PluginProcessor::applyPendingWork() noexcept
{
    // Most blocks find nothing pending: a plain read says so without the
    // locked exchange, which is only needed to take a raised flag.
    if (! anyPending.load (std::memory_order_relaxed) || ! anyPending.exchange (false))
        return;

    // Rows run in table order, and each work call reads the mirror at that moment. Several changes
    // to one parameter between blocks therefore become one call with the latest value.
    for (int row = 0; row < numChangeRows; ++row)
        if (pendingRow[(size_t) row].exchange (false))
            changeRows[row].work (*this, (this->*changeRows[row].mirror).get());
}

void PluginProcessor::applyEveryRow() noexcept
{
    // Flags are cleared before the full pass. A change that arrives during the pass raises its
    // flag again and is applied again on the next block.
    for (auto& flag : pendingRow)
        flag.store (false);
    anyPending.store (false);

    for (const auto& row : changeRows)
        if (row.work != nullptr)
            row.work (*this, (this->*row.mirror).get());
}

void PluginProcessor::applyO2Work()
{
    const auto v = o2.get();
    updateO2Saturation (v);
    // The compensation gain is the inverse of 2.5 dB per unit of O2. For example, v = 4 means 10
    // dB, which gives about 0.316; from v = 40 (100 dB) on, the gain is 0.
    const auto dB = 2.5f * v;
    o2CompensationGain = dB >= 100.0f ? 0.0f : std::pow (10.0f, -0.05f * dB);
}

void PluginProcessor::updateEQSection (int section, float jitter)
{
    const auto& parameters = eqSections[section];
    const auto& id = *parameters.frequencyID;
    const auto g = (this->*parameters.gain).get();
    const auto f = (this->*parameters.frequency).get();

    // Filter A is the shelf, with a gain factor of 1 + g. Filter B is the band, at unity; its
    // output is scaled by the gain later, in the input section.
    updateMIIR_EQ_Filter (id, eqFilterA[section], f, eqShelfQ[section], jitter, 1.0f + g);
    updateMIIR_EQ_Filter (id, eqFilterB[section], f, eqBandQ[section], jitter, 1.0f);
    // C's Q moves from eqPeakQMin at g = 0 to eqPeakQMax at g = 1.2, while its gain factor falls
    // from 1 to 0.4 over the same range.
    updateMIIR_EQ_Filter (id, eqFilterC[section], f, eqPeakQMin + (eqPeakQMax - eqPeakQMin) * g / 1.2f,
                          jitter, 1.0f - 0.6f * g / 1.2f);
    // D's Q is twice C's Q as just stored, jitter included, so C must be updated first. D's gain
    // factor reaches about 1.2 at g = 1.2.
    updateMIIR_EQ_Filter (id, eqFilterD[section], f, 2.0f * eqFilterC[section]->Q,
                          jitter, 1.0f + g * 0.20000005f / 1.2f);
}

void PluginProcessor::updateMIIR_EQ_Filter (juce::String id, std::unique_ptr<MIIR>& filter,
                                            float frequency, float q, float jitter, float gain)
{
    // The jitter scales the frequency, the Q and the gain factor alike. Every call in this file
    // passes 0, so m is 1.
    const auto m = 1.0f + jitter;
    auto shifted = frequency * m;
    const auto rate = (int) processSpec.sampleRate;
    auto floor = eq1RangeStart;

    if (id.equalsIgnoreCase (paramInLowshelfBellFreqSlider) || id.equalsIgnoreCase (paramScLowshelfBellFreqSlider))
    {
        // The floor rises with the integer sample rate: up to 96000 it is 15 Hz, below 192000 it
        // is 20, below 384000 it is 25, and above that 40.
        floor = rate <= 96000 ? 15.0f : rate < 192000 ? 20.0f : rate < 384000 ? 25.0f : 40.0f;
        // The frequency is raised to the floor only above 96 kHz. For example, at 176400 Hz a 15
        // Hz request becomes 20 Hz, while at 48 kHz it stays at 15.
        if (rate > 96000)
            shifted = juce::jmax (floor, shifted);
        eq1RangeStart = floor;
    }

    // Every section sets this, including the high-shelf ones. Those take the floor last stored by
    // a low-shelf call.
    eq1MinFrequency = (int) floor;

    filter->frequency = shifted;
    filter->Q = q * m;
    filter->gainFactor = gain * m;
    filter->updateCoefficients (processSpec.sampleRate);
}

void PluginProcessor::updateO2Saturation (float o2Value)
{
    const auto a = 150.0f * o2Value;
    const auto vM = soulModSaturator->volume;
    const auto vS = soulSaturator->volume;

    o2SaturatorB1->setVolume (vM);
    o2SaturatorB2->setVolume (vS);
    // The A volumes are the soul volume plus 0.22 times O2, since a / 150 equals o2Value. For
    // example, O2 = 0.5 adds 0.11.
    o2SaturatorA1->setVolume (vM + ((vM + 0.22f) - vM) * a / 150.0f);
    o2SaturatorA2->setVolume (vS + ((0.22f + vS) - vS) * a / 150.0f);
}

void PluginProcessor::updateSoul (double soulValue)
{
    // At 100, the soul volume is 0.1 and the MOD soul volume is 0.08.
    soulSaturator->setVolume ((float) (0.1 * soulValue / 100.0));
    soulModSaturator->setVolume ((float) (soulValue * 0.08 / 100.0));
}

void PluginProcessor::updateOS()
{
    const auto on = oversampling.get() != 0.0f;
    const auto type = oversamplingType.get();
    const auto rate = processSpec.sampleRate;

    // This index chooses the oversampler pair. Type 2 picks by rate: 44.1 or 48 kHz gives 3, 88.2
    // to 96 kHz gives 2, and any other rate gives 1.
    if (! on)
        oversamplingIndex = 0;
    else if (type == 1.0f)
        oversamplingIndex = 1;
    else if (type == 2.0f)
        oversamplingIndex = rate <= 48000.0 ? 3 : (rate >= 88200.0 && rate <= 96000.0) ? 2 : 1;
    else
        oversamplingIndex = 0;

    int total = 0;

    if (! on)
    {
        // With oversampling off, the dry path needs no stage delay.
        inputStageDelay.setDelayInSamples (0);
        outputStageDelay.setDelayInSamples (0);
        activeOversampling = StageOversampling::none;
    }
    else if (type == 1.0f || type == 2.0f)
    {
        // The two stages' delay together; where it is whole only as a pair
        // (4x: 59.5 samples each; 8x: 64.25, and 64.75 with the output
        // stage's pad), the input stage's line takes the smaller part.
        const auto latency = OversamplerFactory::latencyInSamples (*inputOversamplers[oversamplingIndex],
                                                                   *outputOversamplers[oversamplingIndex]);
        inputStageDelay.setDelayInSamples (latency.input);
        outputStageDelay.setDelayInSamples (latency.output);
        total = latency.total();
        activeOversampling = StageOversampling::framework;
    }
    else if (type == 0.0f)
    {
        // The wet path of this type runs a quarter sample ahead per stage
        // (see OverSampling); the whole-sample compensation is kept.
        inputStageDelay.setDelayInSamples (OverSampling::latencyInSamples);
        outputStageDelay.setDelayInSamples (OverSampling::latencyInSamples);
        // Each of the two stages adds OverSampling::latencyInSamples.
        total = 2 * OverSampling::latencyInSamples;
        activeOversampling = StageOversampling::vintage;
    }
    else
    {
        // A type other than 0, 1 or 2 runs no oversampled stage, and total stays 0.
        activeOversampling = StageOversampling::none;
    }

    // The bypass and mid/side lines wait the full wet-path delay, so their signals line up with
    // the wet signal after both stages.
    bypassDelay.setDelayInSamples (total);
    midSideDelay.setDelayInSamples (total);

    // Reported by the message thread (timer 12), or by prepareToPlay.
    if (total != computedLatency)
    {
        // The atomic is written only on a change; computedLatency itself is left to this thread.
        computedLatency = total;
        latencyToReport.store (total);
    }
}
