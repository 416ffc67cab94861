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

    // The mid (L + R) / 2 (sign 1) or the side (L - R) / 2 (sign -1) of a
    // stereo buffer, as one channel.
    static juce::AudioBuffer<float> half (const juce::AudioBuffer<float>& stereo, float sign);

    // a - b, sample by sample.
    static juce::AudioBuffer<float> difference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b);
};
