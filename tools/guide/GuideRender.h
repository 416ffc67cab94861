#pragma once

#include "GuideFigures.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

class PluginProcessor;

// Runs a test signal through a real processor as a host does (parameters set
// through the parameter tree, prepareToPlay, blocks of the host's single
// precision) and measures what comes out, with a new window open on the
// instance whose meters are read as they play. Every render starts from a new
// instance with a fixed random seed, so the same settings give the same
// samples every time.
class GuideRender
{
public:
    struct Setting
    {
        const char* id;
        float value;
    };

    using Settings = std::vector<Setting>;

    struct Input
    {
        const juce::AudioBuffer<float>* main = nullptr;
        const juce::AudioBuffer<float>* sideChain = nullptr; // silence when null
        bool passSideChainChannels = true; // false: the host hands over the main channels only
        double rate = 48000.0;
        int blockSize = 512;
    };

    struct Result
    {
        // The output moved back by the reported latency: sample i answers
        // input sample i.
        juce::AudioBuffer<float> output;
        int latency = 0;

        // What the window's meters show, read at each of its display frames
        // while the audio plays: the readouts of the gain-reduction and clip
        // meters and the value on the limiter meter, in dB, with the input
        // sample the frame falls on.
        struct Frame
        {
            int sample;
            float gainReduction, clip, limiter;
        };
        std::vector<Frame> frames;
        juce::String clipMeterMode; // "PEAK" or "RMS", as the window's switch stands

        // The mean and the largest reading of a meter over the frames that
        // fall within samples [start, end).
        GuideFigures::Reading meanGainReduction (int start, int end) const;
        GuideFigures::Reading largestGainReduction (int start, int end) const;
        GuideFigures::Reading largestClipReduction (int start, int end) const;
        GuideFigures::Reading largestLimiterReduction (int start, int end) const;
    };

    static Result run (const Settings& settings, const Input& input);

    // Keeps the settings of every render made while it lives, so that a group
    // of figures can state what it was measured at: the settings all its
    // renders set alike, other than their defaults. Records may be nested;
    // a render counts for each one open.
    class Record
    {
    public:
        Record();
        ~Record();

        // A render made without run() (a processor driven directly).
        void add (const Settings& settings);

        // [{ id, value, text }] of the settings every render set to the same
        // value, other than the default, in the order the first render set them.
        juce::var shared() const;

    private:
        friend class GuideRender;
        std::vector<Settings> renders;
        Record* outer;
        static Record* innermost;

        JUCE_DECLARE_NON_COPYABLE (Record)
    };

    // OS off and each oversampling type: the name the panel shows, a key for
    // figure names, and the values of the OS switch and the type switch.
    struct OsMode
    {
        const char* name;
        const char* key;
        float on, type;
    };

    static const std::vector<OsMode>& osModes();

    // `settings` with OS set to `mode`.
    static Settings withOs (const OsMode& mode, Settings settings);

    // Sets one parameter as the host would, by its value in the parameter's range.
    static void set (PluginProcessor& processor, const char* id, float value);

    // The value text the plug-in shows for a value of a parameter, and for its default.
    static juce::String textOf (const char* id, float value);
    static juce::String defaultTextOf (const char* id);

    //==========================================================================
    // Levels of samples [start, end) of both channels, in dBFS.
    static double rmsDb (const juce::AudioBuffer<float>& buffer, int start, int end);
    static double peakDb (const juce::AudioBuffer<float>& buffer, int start, int end);

    // The amplitude (dBFS peak) and phase (radians) of the component at `hz`
    // in samples [start, end) of one channel, by a least-squares fit of a
    // sine and a cosine.
    struct Tone
    {
        double amplitudeDb, phase;
    };
    static Tone tone (const juce::AudioBuffer<float>& buffer, int channel, double hz, double rate, int start, int end);

    // Power of harmonics 2 to 10 of a tone at `hz` against its fundamental,
    // in dB, in samples [start, end) of one channel.
    static double harmonicsDb (const juce::AudioBuffer<float>& buffer, int channel, double hz, double rate, int start, int end);

    // Power of the aliases of a tone at `hz` against the tone, in dB, in
    // samples [start, end) of one channel: harmonics 2 to 60 that lie above
    // half the rate, folded back below it, where they land on no harmonic.
    // Every frequency involved must make whole cycles in the window, so that
    // each is measured apart from the others.
    static double aliasesDb (const juce::AudioBuffer<float>& buffer, int channel, double hz, double rate, int start, int end);

    // The same measurements of the left channel (both channels for the
    // levels) on both windows of a steady signal.
    using Value = SteadyWindows::Value;
    static Value rmsDb (const juce::AudioBuffer<float>& buffer, const SteadyWindows& windows);
    static Value peakDb (const juce::AudioBuffer<float>& buffer, const SteadyWindows& windows);
    static Value toneDb (const juce::AudioBuffer<float>& buffer, double hz, double rate, const SteadyWindows& windows);
    static Value harmonicsDb (const juce::AudioBuffer<float>& buffer, double hz, double rate, const SteadyWindows& windows);
    static Value aliasesDb (const juce::AudioBuffer<float>& buffer, double hz, double rate, const SteadyWindows& windows);

    // The mid (L + R) / 2 (sign 1) or the side (L - R) / 2 (sign -1) of a
    // stereo buffer, as one channel.
    static juce::AudioBuffer<float> half (const juce::AudioBuffer<float>& stereo, float sign);

    // a - b, sample by sample.
    static juce::AudioBuffer<float> difference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b);
};
