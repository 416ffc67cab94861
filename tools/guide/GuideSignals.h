#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// The test signals the guide's figures are measured on, made here from fixed
// formulas and a fixed noise seed, so that every run renders the same samples
// on every machine. Stereo, at `rate`, in the host's single precision.
class GuideSignals
{
public:
    static constexpr double rate = 48000.0;

    static int samplesOf (double seconds) { return (int) std::lround (seconds * rate); }

    // A sine on both channels (or, with `antiPhase`, the right channel the
    // left one inverted) at a peak level in dBFS.
    static juce::AudioBuffer<float> sine (double hz, double peakDb, double seconds, bool antiPhase = false);

    // `before` seconds of a sine at `quietDb`, then the same sine at `loudDb`
    // until `seconds`: a burst that starts at samplesOf (before), in phase.
    static juce::AudioBuffer<float> burst (double hz, double quietDb, double loudDb, double before, double seconds);

    // A drum loop at 120 beats a minute: kick on beats one and three, snare
    // on two and four, a hi-hat every eighth note, slightly to the left;
    // peaks at -3 dBFS.
    static juce::AudioBuffer<float> drums (double seconds);

    // A held three-note chord, the two channels detuned against each other,
    // so it is wide: much of it is side.
    static juce::AudioBuffer<float> pad (double seconds, double rmsDb);

    // A sung line: a 180 Hz voice with harmonics and vibrato in phrases of
    // 0.6 s with 0.15 s gaps, alternating between a loud phrase (RMS
    // loudPhraseRmsDb) and a quiet one 12 dB lower; with `sibilants`, each
    // phrase starts with 80 ms of a hiss around 7 kHz, sibilanceBelowVoiceDb
    // below the phrase's voice in RMS, as sibilants are in a sung line. Mono
    // in the middle.
    static juce::AudioBuffer<float> vocal (double seconds, bool sibilants);
    static constexpr double loudPhraseRmsDb = -12.0;
    static constexpr double sibilanceBelowVoiceDb = 10.0;

    // Where the phrases of vocal() lie: phrase k runs from phraseStart (k)
    // for phraseLength samples; even phrases are the loud ones.
    static int phraseStart (int k) { return samplesOf (0.75 * k); }
    static int phraseLength() { return samplesOf (0.6); }
    static int sibilantLength() { return samplesOf (0.08); }

    // One kick drum every half second (a ducking key).
    static juce::AudioBuffer<float> kicks (double seconds);

    // The drum loop with the pad 22 dB RMS below full scale under it: a
    // short mix with a wide part.
    static juce::AudioBuffer<float> drumsAndPad (double seconds) { return sum (drums (seconds), pad (seconds, -22.0)); }

    // a + b, sample by sample.
    static juce::AudioBuffer<float> sum (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b);

    // The buffer scaled so that its RMS level (both channels) is rmsDb.
    static juce::AudioBuffer<float> atRms (juce::AudioBuffer<float> buffer, double rmsDb);
};
