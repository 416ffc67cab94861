#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include "dsp/DSPMixer.h"
#include "dsp/K_514.h"
#include "dsp/MCompressor.h"
#include "dsp/MDelayLine.h"
#include "dsp/MIIR.h"
#include "dsp/MLimiter.h"
#include "dsp/MasterGain.h"
#include "dsp/OverSampling.h"
#include "dsp/OversamplerFactory.h"
#include "dsp/StateVariableFilter.h"
#include "dsp/StkContext.h"
#include "presets/PresetManager.h"

#include <array>
#include <atomic>

// The plug-in's audio processor: one per instance. It owns the parameters and
// their state tree, the EXTRA settings and A/B slots that travel with it, the
// preset list, every DSP object of the chain and the values it publishes to
// the editor.
//
// Its code is split by concern:
//   PluginProcessor.cpp               construction, prepareToPlay, timers, capabilities
//   PluginProcessorLayout.cpp         parameter IDs and the parameter table
//   PluginProcessorState.cpp          host state, EXTRA settings, start-up preset
//   PluginProcessorChanges.cpp        the change table and the work it hands to the audio thread
//   PluginProcessorBlockFrame.cpp     processBlock: precisions, bypass, dry/side-chain/key signals
//   PluginProcessorInputSection.cpp   wet chain up to the stereo link of the key
//   PluginProcessorDynamics.cpp       automatic timing, compressor, MOD saturation
//   PluginProcessorOutputSection.cpp  SOUL, drifts, output stages, mix, limiter, meters, listening
class PluginProcessor : public juce::AudioProcessor,
                        public juce::AudioProcessorValueTreeState::Listener,
                        public juce::MultiTimer
{
public:
    PluginProcessor();
    ~PluginProcessor() override;

    //==============================================================================
    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void reset() override;

    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    void processBlock (juce::AudioBuffer<double>&, juce::MidiBuffer&) override;
    void processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    void processBlockBypassed (juce::AudioBuffer<double>&, juce::MidiBuffer&) override;
    bool supportsDoublePrecisionProcessing() const override { return true; }

    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return true; }
    bool isMidiEffect() const override { return false; }
    juce::AudioProcessorParameter* getBypassParameter() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int index) override;
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void timerCallback (int timerID) override;

    //==============================================================================
    // Settings that are not parameters, kept as EXTRA children of the state tree.
    juce::var getEXTRAState (juce::String key, juce::String tree);
    void setEXTRAState (juce::var value, juce::String key, juce::String tree);

    // The folder the preset files live in.
    juce::File getPresetFolder() const { return presetManager.presetFolder; }

    // Held while the state tree is copied, replaced or its settings are read
    // or written. The audio thread never takes it.
    juce::CriticalSection& getStateLock() noexcept { return stateLock; }

    //==============================================================================
    // Parameter IDs, in layout order, then the three keys that are not parameters.
    static const juce::String pInfoDump;
    static const juce::String paramHighpass;
    static const juce::String paramOutputGain;
    static const juce::String paramInputGain;
    static const juce::String paramMix;
    static const juce::String paramBypassButton;
    static const juce::String paramWetPhaseFlipButton;
    static const juce::String paramMixedPhaseFlipButton;
    static const juce::String paramThreshold;
    static const juce::String paramRatio;
    static const juce::String paramAttackTime;
    static const juce::String paramReleaseTime;
    static const juce::String paramGainReductionLimiter;
    static const juce::String paramKnee;
    static const juce::String paramListenButton;
    static const juce::String paramModernVintageButton;
    static const juce::String paramInLowshelfBellGainSlider;
    static const juce::String paramInLowshelfBellFreqSlider;
    static const juce::String paramInHighshelfBellGainSlider;
    static const juce::String paramInHighshelfBellFreqSlider;
    static const juce::String paramAutoReleaseButton;
    static const juce::String paramAutoAttackButton;
    static const juce::String paramMasterGain;
    static const juce::String paramInClassSlider;
    static const juce::String paramOutClassSlider;
    static const juce::String paramLinkButton;
    static const juce::String paramScLowshelfBellGainSlider;
    static const juce::String paramScLowshelfBellFreqSlider;
    static const juce::String paramScHighshelfBellGainSlider;
    static const juce::String paramScHighshelfBellFreqSlider;
    static const juce::String paramEQsRoutingSwitch;
    static const juce::String paramInEQ1ClickableModeSlider;
    static const juce::String paramInEQ2ClickableModeSlider;
    static const juce::String paramScEQ1ClickableModeSlider;
    static const juce::String paramScEQ2ClickableModeSlider;
    static const juce::String pClipperSldr;
    static const juce::String pClipperRlsSldr;
    static const juce::String paramO2Slider;
    static const juce::String paramPressureSlider;
    static const juce::String paramClipperPosClickableSlider;
    static const juce::String paramExpanderButton;
    static const juce::String paramOversamplingButton;
    static const juce::String paramOversamplingTypeSlider;
    static const juce::String paramSideChainButton;
    static const juce::String paramDeltaSoloButton;
    static const juce::String paramInEQ1Button;
    static const juce::String paramInEQ2Button;
    static const juce::String paramScEQ1Button;
    static const juce::String paramScEQ2Button;
    static const juce::String paramDiMidSideClickableSlider;
    static const juce::String pBWLimiterBtn;
    static const juce::String pBWLimiterSldr;
    static const juce::String pBWLimiterRlsSldr;
    static const juce::String paramSoloMidSideButton;
    static const juce::String paramSoulSlider;
    static const juce::String paramAutoAttackSpeed;
    static const juce::String paramAutoReleaseSpeed;
    static const juce::String paramInTrim;
    static const juce::String paramOutTrim;
    static const juce::String paramMixPosButton;
    static const juce::String paramScFilterOrderButton;
    static const juce::String paramMixingRule;
    static const juce::String paramO2PosButton;
    static const juce::String paramTransformerDCFreq;
    static const juce::String pLinkPerSlider;
    static const juce::String pAttackGrooveBtn;
    static const juce::String pReleaseGrooveBtn;
    static const juce::String pKneeTypeBtn;
    static const juce::String pAAXgrParam;          // only under an AAX host
    static const juce::String paramMeterModeButton; // key only
    static const juce::String paramThemeButton;     // key only
    static const juce::String paramClipMeterDisplayUnit; // key only

    //==============================================================================
    // 1. Processing set-up
    juce::dsp::ProcessSpec processSpec { 44100.0, 512, 2 };
    stk::Stk stkContext; // outlives every saturator declared below
    float eq1RangeEnd = 20000.0f;
    float eq1RangeStart = 15.0f;

    // 2. Compressor meter values, published once per block
    std::atomic<float> gainReductionDb { 0.0f };
    std::atomic<int> grLimitReached { 0 };

    // 3. Parameters: every ID in layout order, and one mirror per ID holding
    // the value the audio code reads. Mirrors start at the parameter defaults.
    juce::StringArray parameterIDs;

    juce::Atomic<float> infoDump { 0.0f };
    juce::Atomic<float> highpass { 9.0f };
    juce::Atomic<float> outputGain { 0.0f };
    juce::Atomic<float> inputGain { 0.0f };
    juce::Atomic<float> mix { 0.0f };
    juce::Atomic<float> bypass { 0.0f };
    juce::Atomic<float> wetPhaseFlip { 0.0f };
    juce::Atomic<float> mixedPhaseFlip { 0.0f };
    juce::Atomic<float> threshold { 0.0f };
    juce::Atomic<float> ratio { 1.0f };
    juce::Atomic<float> attackTime { 0.0228f };
    juce::Atomic<float> releaseTime { 0.081f };
    juce::Atomic<float> gainReductionLimit { 50.0f };
    juce::Atomic<float> knee { 0.0f };
    juce::Atomic<float> sideChainListen { 0.0f };
    juce::Atomic<float> modSaturation { 0.0f };
    juce::Atomic<float> inEQ1Gain { 0.0f };
    juce::Atomic<float> inEQ1Freq { 45.0f };
    juce::Atomic<float> inEQ2Gain { 0.0f };
    juce::Atomic<float> inEQ2Freq { 9000.0f };
    juce::Atomic<float> autoRelease { 0.0f };
    juce::Atomic<float> autoAttack { 0.0f };
    juce::Atomic<float> masterVolume { 0.0f };
    juce::Atomic<float> inClass { 0.0f };
    juce::Atomic<float> outClass { 0.0f };
    juce::Atomic<float> link { 0.0f };
    juce::Atomic<float> scEQ1Gain { 0.0f };
    juce::Atomic<float> scEQ1Freq { 45.0f };
    juce::Atomic<float> scEQ2Gain { 0.0f };
    juce::Atomic<float> scEQ2Freq { 9000.0f };
    juce::Atomic<float> eqRouting { 0.0f };
    juce::Atomic<float> inEQ1Type { 0.0f };
    juce::Atomic<float> inEQ2Type { 0.0f };
    juce::Atomic<float> scEQ1Type { 0.0f };
    juce::Atomic<float> scEQ2Type { 0.0f };
    juce::Atomic<float> clipperThreshold { 0.0f };
    juce::Atomic<float> clipperRelease { 10.0f };
    juce::Atomic<float> o2 { 0.0f };
    juce::Atomic<float> pressure { 10.0f };
    juce::Atomic<float> clipperPosition { 1.0f };
    juce::Atomic<float> expander { 0.0f };
    juce::Atomic<float> oversampling { 0.0f };
    juce::Atomic<float> oversamplingType { 1.0f };
    juce::Atomic<float> sideChain { 0.0f };
    juce::Atomic<float> delta { 0.0f };
    juce::Atomic<float> inEQ1On { 0.0f };
    juce::Atomic<float> inEQ2On { 0.0f };
    juce::Atomic<float> scEQ1On { 0.0f };
    juce::Atomic<float> scEQ2On { 0.0f };
    juce::Atomic<float> midSideMode { 0.0f };
    juce::Atomic<float> limiterOn { 0.0f };
    juce::Atomic<float> limiterThreshold { 0.0f };
    juce::Atomic<float> limiterRelease { 10.0f };
    juce::Atomic<float> midSideSolo { 0.0f };
    juce::Atomic<float> soul { 100.0f };
    juce::Atomic<float> autoAttackSpeed { 0.0f };
    juce::Atomic<float> autoReleaseSpeed { 0.0f };
    juce::Atomic<float> inTrim { 0.0f };
    juce::Atomic<float> outTrim { 0.0f };
    juce::Atomic<float> mixPosition { 0.0f };
    juce::Atomic<float> scFilterOrder { 1.0f };
    juce::Atomic<float> mixingRule { 0.0f };
    juce::Atomic<float> o2Position { 1.0f };
    juce::Atomic<float> transformerDCFreq { 0.0f };
    juce::Atomic<float> linkPercent { 100.0f };
    juce::Atomic<float> attackGroove { 1.0f };
    juce::Atomic<float> releaseGroove { 1.0f };
    juce::Atomic<float> kneeType { 0.0f };
    juce::Atomic<float> aaxGainReduction { 1.0f };
    juce::Atomic<float> meterMode { 0.0f };
    juce::Atomic<float> theme { 0.0f };
    juce::Atomic<float> clipMeterDisplayUnit { 0.0f };

    juce::String wrapperTypeName;
    juce::String osName;

    // 4. Presets, settings and A/B
    PresetManager presetManager;
    juce::Array<juce::File> presetFileList;

    // The modified marker. Every parameter change and editor-only setting
    // raises it; timer 0 records it in the settings while the processor
    // holds it. An editor that opens or takes up a loaded preset takes it
    // over for a moment, so its own changes do not count as the user's, and
    // hands it back, dropping what was raised meanwhile.
    //
    // Any thread: markModified, clearModified, isModified and
    // isRecordingModifiedMarker (one atomic or one locked look each).
    // Message thread only: takeOverModifiedMarker, handBackModifiedMarker
    // and resumeModifiedMarker, which start or stop timer 0 and must not
    // interleave with its callback. They check their thread in every build
    // (MessageThreadCheck) and still act when the check fails.
    void markModified() noexcept { redDot.store (true); }
    void clearModified() noexcept { redDot.store (false); }
    bool isModified() const noexcept { return redDot.load(); }
    // Stops recording the marker.
    void takeOverModifiedMarker();
    // Drops the marker and records it again from now on.
    void handBackModifiedMarker();
    // Records the marker again if nobody holds it, keeping what was raised.
    void resumeModifiedMarker();
    bool isRecordingModifiedMarker() const noexcept { return isTimerRunning (0); }

private:
    std::atomic<bool> redDot { false };

public:
    juce::MemoryBlock abStates[2];
    int abIndex = 0;
    juce::UndoManager undoManager;
    juce::AudioProcessorValueTreeState apvts;
    // Looked up once: hosts ask for it with every block.
    juce::AudioProcessorParameter* const bypassParameter { apvts.getParameter (paramBypassButton) };
    std::atomic<bool> infoDumpPending { false };

    // 5. Level meters (linear peaks; -100 means nothing held)
    std::atomic<float> inPeakHoldLeft { -100.0f };
    std::atomic<float> inPeakHoldRight { -100.0f };
    std::atomic<float> outPeakHoldLeft { -100.0f };
    std::atomic<float> outPeakHoldRight { -100.0f };
    std::atomic<int> lastKnownSampleRate { 48000 };
    // RMS levels in dB, published once per block.
    std::atomic<float> inRmsLeft { -100.0f };
    std::atomic<float> inRmsRight { -100.0f };
    std::atomic<float> outRmsLeft { -100.0f };
    std::atomic<float> outRmsRight { -100.0f };
    // Clipper and brick-wall limiter gain reduction in dB, published once per block.
    std::atomic<float> clipperGainReduction { 0.0f };
    std::atomic<float> limiterGainReduction { 0.0f };
    // Counts single-precision blocks 1..10000, then 0; the meters read it.
    std::atomic<int> blockCounter { 0 };
    std::atomic<int> eq1MinFrequency { 15 };

    // 7. Flags the editor may toggle while audio runs
    std::atomic<bool> clipperEnabled { true };
    std::atomic<bool> highpassEnabled { true };
    std::atomic<bool> o2Enabled { true };

    // The gain-reduction value last sent to an AAX host by timer 12.
    float aaxMeterValue = -1.0f;

    //==============================================================================
    // 6. DSP objects of the chain. Settings change only between blocks, on the
    // audio thread (see applyPendingWork), or in prepareToPlay.
    std::unique_ptr<K_514> modClipSaturator, modStageSaturator;
    std::unique_ptr<K_514> inTransformerClassAB, inTransformerClassA;
    std::unique_ptr<K_514> outTransformerClassAB, outTransformerClassA;
    std::unique_ptr<MasterGain> outTransformerGain, masterGain, inTransformerGain;
    std::unique_ptr<DSPMixer> dryWetMixer;
    std::unique_ptr<K_514> soulSaturator, soulModSaturator;
    std::unique_ptr<MLimiter<double>> clipperStage;
    StateVariableFilter sideChainFilter;
    std::unique_ptr<MIIR> eqFilterA[4], eqFilterB[4], eqFilterC[4], eqFilterD[4];
    float eqShelfQ[4] { 0.907f, 0.707f, 0.707f, 0.707f };
    float eqBandQ[4] { 0.4f, 0.4f, 0.4f, 0.4f };
    float eqPeakQMin = 0.84945f;
    float eqPeakQMax = 2.002f;
    juce::Random modJitterRandom;
    std::unique_ptr<MCompressor<double>> compressor;
    std::unique_ptr<K_514> o2SaturatorB1, o2SaturatorA1, o2SaturatorB2, o2SaturatorA2;
    float o2CompensationGain = 1.0f;
    float soulCompensationDb = 0.0f, soulCompensation = 1.0f; // the last SOUL level compensation and its factor
    MDelayLine inputStageDelay, outputStageDelay, bypassDelay;
    // Mid and side (channels 0 and 1) delayed by the stage latencies, so the
    // half a mid or side mode leaves untouched meets the oversampled one in
    // time. It runs only in those modes with oversampling on, and starts from
    // silence whenever it did not run in the block before.
    MDelayLine midSideDelay;
    bool midSideDelayRan = false;
    std::unique_ptr<OversamplerFactory::Oversampler> inputOversamplers[4], outputOversamplers[4];
    int oversamplingIndex = 0;
    std::unique_ptr<OverSampling> vintageInputOversampler, vintageOutputOversampler;
    std::unique_ptr<MLimiter<double>> brickwallLimiter;
    std::unique_ptr<MIIR> sideChainHighPass;
    std::unique_ptr<MasterGain> inTrimGain, outTrimGain;

    //==============================================================================
    // Parameter work waiting for the audio thread. Applies every pending row
    // of the change table, in table order; called at the start of each block
    // and by prepareToPlay. Audio thread (or no audio running) only.
    void applyPendingWork() noexcept;
    bool hasPendingWork() const noexcept;

    void updateOS();
    void updateMIIR_EQ_Filter (juce::String id, std::unique_ptr<MIIR>& filter,
                               float frequency, float q, float jitter, float gain);
    void updateO2Saturation (float o2Value);
    void updateSoul (double soulValue);

    // The wet chain of one block on the dry buffer, in place.
    void processWet (juce::AudioBuffer<double>& dry);

    //==============================================================================
    // The drifts and the MOD jitter draw from generators seeded from one seed,
    // chosen at random per instance, and restarted from it by prepareToPlay
    // and reset. A test may fix it to run the chain reproducibly. Call it
    // while no block is being processed.
    void setRandomSeed (juce::int64 seed) noexcept;

    //==============================================================================
    // The mirror that belongs to an ID (parameter or key), or nullptr.
    juce::Atomic<float>* getMirror (const juce::String& parameterID) noexcept;

private:
    // Gives each saturator its shaper and prepares it for the rate, in order.
    template <size_t N>
    static void prepareSaturators (const std::pair<K_514*, K_514::ShaperType> (&saturators)[N], double sampleRate);

    juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    //==============================================================================
    // Values of the mirrors the chain reads, taken once per block.
    struct Snapshot
    {
        float bypass, sideChain, oversampling, oversamplingType, phaseFlip, mixedPhaseFlip;
        float clipperPosition, midSide, midSideSolo, inClass, outClass, highpass, scFilterOrder;
        float eqOn[4], eqType[4], eqGain[4];
        float link, linkPercent, autoAttack, autoRelease, modSaturation, soul, o2, clipper;
        float mixPosition, o2Position, limiterOn, delta, listen, clipMeterUnit;
    };
    Snapshot snapshot {};
    void takeSnapshot() noexcept;

    void createDSPObjects();

    // Clears every piece of state the chain carries from one block to the
    // next (filters, DC blockers, envelopes, ramps, delay lines,
    // oversamplers, meters, drifts), as a fresh instance has it.
    void resetChainState() noexcept;

    // The twelve saturators, in the order their DC-blocker frequency is set.
    std::array<K_514*, 12> allSaturators() const noexcept;
    float getParameterValue (const juce::String& parameterID) const;
    void prepareWorkBuffers (int numMainChannels, int numKeyChannels, int maxBlock);

    // One prepared-size piece of a host buffer, from offset on.
    template <typename Sample>
    void processBlockInDouble (juce::AudioBuffer<Sample>& buffer, int offset, int length, int numMainChannels,
                               int numSideChannels, int sideChainStart);
    void publishMeters() noexcept;
    void bypassChunk (juce::AudioBuffer<double>& buffer, int numMainChannels, bool hasNonAudio);
    template <typename Sample>
    void processHostBuffer (juce::AudioBuffer<Sample>& buffer, bool hostBypassed);

    // Side-chain channels the host really supplies after the main ones.
    int sideChainChannelsIn (int bufferChannels, int numMainChannels) const noexcept;

    void calculateRMSLevel (juce::SmoothedValue<double>& meter, juce::AudioBuffer<double>& buffer, int channel) noexcept;
    void processClipper (juce::AudioBuffer<double>& buffer) noexcept;
    void processTransformer (bool inputSide) noexcept;
    void processInputSection (juce::AudioBuffer<double>& dry) noexcept;
    void processDynamics() noexcept;
    // The MOD saturators on a stereo pair, driven by its gains' decibels;
    // their volumes take the places of the spent gains.
    void driveModSaturators (int n) noexcept;
    void processOutputSection (juce::AudioBuffer<double>& dry) noexcept;
    void processDrifts() noexcept;
    void mixMidAndSide (juce::AudioBuffer<double>& mid, juce::AudioBuffer<double>& side, juce::AudioBuffer<double>& out) noexcept;
    void processO2Saturations (juce::AudioBuffer<double>& buffer) noexcept;
    void mixDryWet (juce::AudioBuffer<double>& dry) noexcept;
    void updateEQSection (int section, float jitter);
    void applyO2Work();
    // A new input maximum restarts the hold period.
    void holdInputPeak (std::atomic<float>& hold, float peak) noexcept;
    // The input meters of a block: peaks of the wet copy, RMS of the dry signal.
    void meterInput (juce::AudioBuffer<double>& dry, const juce::AudioBuffer<double>& wet) noexcept;

    // The change table (PluginProcessorChanges.cpp): each ID whose changes
    // are handled, its mirror, and the work that waits for the audio thread
    // (null when storing the mirror is all).
    struct ChangeRow
    {
        const juce::String* id;
        juce::Atomic<float> PluginProcessor::* mirror;
        void (*work) (PluginProcessor&, float);
    };
    static constexpr int numChangeRows = 70;
    static const ChangeRow changeRows[];
    static int changeRowOf (const juce::String& parameterID) noexcept;

    // The work of every row from the current mirrors, pending or not.
    void applyEveryRow() noexcept;

    // The parameters of the four EQ sections, in processing order.
    struct EQSection
    {
        const juce::String* frequencyID;
        juce::Atomic<float> PluginProcessor::* on, PluginProcessor::* type, PluginProcessor::* gain, PluginProcessor::* frequency;
    };
    static const EQSection eqSections[4];

    // One flag per row of the change table whose work is waiting, and one
    // that says any of them may be set.
    std::array<std::atomic<bool>, numChangeRows> pendingRow;
    std::atomic<bool> anyPending { false };
    std::atomic<bool> peakHoldRestartRequested { false };
    std::atomic<int> latencyToReport { -1 };
    int computedLatency = 0;

    // Audio-side meter smoothers; their values are published to the atomics above.
    juce::SmoothedValue<double> inRmsLeftMeter, inRmsRightMeter, outRmsLeftMeter, outRmsRightMeter;
    juce::SmoothedValue<double> gainReductionSmoother;
    juce::SmoothedValue<double> clipperMeter;

    // 8. Work state of the chain, sized in prepareToPlay.
    juce::AudioBuffer<double> hostBuffer;   // single-precision blocks the host bypasses, in double
    juce::AudioBuffer<double> dryBuffer, bypassBuffer;
    juce::AudioBuffer<double> wetChainBuffer, keyBuffer, sideChainBuffer, deltaReference;
    juce::AudioBuffer<double> midBuffer, sideBuffer, eqBandBuffers[4];
    juce::AudioBuffer<double> o2BufferA, o2BufferB, vintageInputBuffer, vintageOutputBuffer;
    juce::AudioBuffer<float> compressorGains; // a stereo block's compressor gains (0, 1) and their dB (2, 3)
    int preparedBlockSize = 0;
    int preparedHostChannels = 0;
    int preparedSideChannels = 0;
    int sideChainFilterChannels = 0; // channels the 2-pole side-chain filter holds state for

    // How the transformer stages run, decided together with the delay lengths
    // by updateOS so the two never disagree within a block.
    enum class StageOversampling { none, vintage, framework };
    StageOversampling activeOversampling = StageOversampling::none;

    // The drifts keep time in samples at the host rate, counted from the
    // last prepareToPlay or reset, so their rate per second of audio is the
    // same however fast the host renders.
    struct Drift { float value = 0.0f, lastValue = -1.0f; juce::int64 lastSample = 0; bool started = false; };
    Drift colourDrift, eqDrift;
    juce::int64 samplesProcessed = 0;
    juce::Random driftRandom;
    juce::int64 randomSeed = juce::Random().nextInt64();
    void restartRandomGenerators() noexcept;

    void addToTree (juce::AudioProcessorValueTreeState::ParameterLayout& layout,
                    const juce::String& parameterID,
                    juce::String name,
                    juce::Atomic<float>& mirror,
                    float minimum, float maximum, float step, float skew,
                    std::function<juce::String (float, int)> toText = nullptr,
                    std::function<float (const juce::String&)> fromText = nullptr);

    void addToTree (juce::AudioProcessorValueTreeState::ParameterLayout& layout,
                    const juce::String& parameterID,
                    juce::String name,
                    juce::Atomic<float>& mirror,
                    std::function<juce::String (float, int)> toText = nullptr,
                    std::function<float (const juce::String&)> fromText = nullptr);

    // Lists, orders and rewrites the preset folder, creating "Default" when
    // it is missing; then loads the first preset into the state and both A/B slots.
    void loadStartupPreset();

    // The parameter table (PluginProcessorLayout.cpp), in the host's order.
    struct LayoutRow
    {
        enum Kind { number, bandOneFrequency, onOff };

        const juce::String* id;
        const char* name;
        juce::Atomic<float> PluginProcessor::* mirror;
        Kind kind;
        float minimum, maximum, step, skew; // numbers only; band-1 frequencies take eq1RangeStart..eq1RangeEnd
        juce::String (*toText) (float, int);
        float (*fromText) (const juce::String&);
    };
    static const LayoutRow layoutRows[];

    juce::CriticalSection stateLock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginProcessor)
};
