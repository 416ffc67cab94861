// Prints how many times faster than real time the built plug-in runs at
// 48 kHz stereo, in the cases a user meets, loaded the way a host loads it
// (the framework's VST3 hosting). When Debian's lsp-plugins-lv2 is installed,
// "LSP Compressor Stereo" runs beside it through the framework's LV2 hosting
// with the same threshold and ratio, and every case is also given as a
// ratio to it. Run by hand; see README.md beside this file.
//
//   vorex_bench [--case N] [--block 512|64] [--runs N] [--seconds S] [--only-vorex] [--show] [BUNDLE.vst3 ...]
//
// --show prints the text each setting reads back as.
//
// With bundles given, each one is measured in turn in the same run (for
// example a build from before a change beside the current one); without,
// the bundle built beside this program.

#include <juce_audio_processors/juce_audio_processors.h>

#include "PinkNoise.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSizes[] = { 512, 64 };
    const juce::String peerUri = "http://lsp-plug.in/plugins/lv2/compressor_stereo";

    // Settings of one case: parameter name and the text the parameter reads.
    struct Setting { const char* name; const char* text; };

    struct Case
    {
        const char* label;
        std::vector<Setting> settings;
    };

    std::vector<Setting> compressing (std::vector<Setting> more = {})
    {
        std::vector<Setting> s { { "Threshold", "-24" }, { "Ratio", "4" } };
        s.insert (s.end(), more.begin(), more.end());
        return s;
    }

    std::vector<Setting> everythingOn (const char* oversampling)
    {
        std::vector<Setting> s {
            { "IN EQ1 SW.", "ON" }, { "IN EQ2 SW.", "ON" }, { "S/C EQ1 SW.", "ON" }, { "S/C EQ2 SW.", "ON" },
            { "MOD", "ON" }, { "LMT SW.", "ON" }, { "Link", "ON" }, { "Auto Atk", "ON" }, { "Auto Rls", "ON" },
            { "S/C HPF", "120" }, { "IN EQ1 Type", "0" }, { "IN EQ2 Type", "2" }, { "S/C EQ1 Type", "1" }, { "S/C EQ2 Type", "2" },
            { "IN EQ1 Gain", "5.004" }, { "IN EQ2 Gain", "5.004" }, { "SOUL", "80" }, { "O2", "0.5" },
            { "CLIP Threshold", "-6" }, { "CLIP Pos", "1" }, { "Threshold", "-20" }, { "Ratio", "4" },
            { "T. IN Type", "1" }, { "T. OUT Type", "2" }, { "T. IN", "6" }, { "Mix", "20" }
        };
        if (oversampling != nullptr)
        {
            s.push_back ({ "OS SW.", "ON" });
            s.push_back ({ "OS TYPE", oversampling });
        }
        return s;
    }

    const std::vector<Case> cases {
        { "default state", {} },
        { "compressing -24 dB 4:1", compressing() },
        { "  knee 6 dB, linear law", compressing ({ { "Knee", "6" } }) },
        { "  knee 6 dB, dB law", compressing ({ { "Knee", "6" }, { "log(x)", "ON" } }) },
        { "  automatic attack/release", compressing ({ { "Auto Atk", "ON" }, { "Auto Rls", "ON" } }) },
        { "everything on, OS off", everythingOn (nullptr) },
        { "everything on, Vint.", everythingOn ("Vint.") },
        { "everything on, Intel.", everythingOn ("Intel.") },
        { "everything on, HD", everythingOn ("HD") },
    };

    // Stereo pink noise (two independent channels), scaled to -14 dBFS RMS.
    juce::AudioBuffer<float> makePinkNoise (int numSamples)
    {
        juce::AudioBuffer<float> noise (2, numSamples);
        std::mt19937 rng (27);

        for (int ch = 0; ch < 2; ++ch)
        {
            PinkNoise::fill (rng, noise.getWritePointer (ch), numSamples);
            const auto rms = noise.getRMSLevel (ch, 0, numSamples);
            noise.applyGain (ch, 0, numSamples, juce::Decibels::decibelsToGain (-14.0f) / rms);
        }

        return noise;
    }

    struct Plugin
    {
        juce::String label;
        std::unique_ptr<juce::AudioPluginInstance> instance;
        double outputDb = 0.0;
    };

    juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& p, const juce::String& name)
    {
        for (auto* parameter : p.getParameters())
            if (parameter->getName (100) == name)
                return parameter;
        return nullptr;
    }

    bool apply (juce::AudioPluginInstance& p, const Setting& s)
    {
        auto* parameter = findParameter (p, s.name);
        if (parameter == nullptr)
            return false;
        parameter->setValueNotifyingHost (parameter->getValueForText (s.text));
        return true;
    }

    std::unique_ptr<juce::AudioPluginInstance> load (juce::AudioPluginFormat& format, const juce::String& identifier, int blockSize)
    {
        juce::OwnedArray<juce::PluginDescription> found;
        format.findAllTypesForFile (found, identifier);
        if (found.isEmpty())
            return nullptr;

        juce::String error;
        auto instance = format.createInstanceFromDescription (*found[0], sampleRate, blockSize, error);
        if (instance == nullptr)
            std::fprintf (stderr, "cannot load %s: %s\n", identifier.toRawUTF8(), error.toRawUTF8());
        return instance;
    }

    // Times one plug-in over the whole signal, block by block.
    class Runner
    {
    public:
        Runner (juce::AudioPluginInstance& p, const juce::AudioBuffer<float>& source, int block, bool level)
            : plugin (p), signal (source), blockSize (block), measureLevel (level),
              buffer (std::max ({ 2, p.getTotalNumInputChannels(), p.getTotalNumOutputChannels() }), block)
        {
            plugin.setNonRealtime (false);
            plugin.prepareToPlay (sampleRate, blockSize);
        }

        ~Runner() { plugin.releaseResources(); }

        // Real-time factor of one pass; the output level of the pass in dBFS.
        double pass (double& outputDb)
        {
            const auto blocks = signal.getNumSamples() / blockSize;
            double sumSquares = 0.0;
            const auto start = std::chrono::steady_clock::now();

            for (int b = 0; b < blocks; ++b)
            {
                // Every input channel (a side-chain too) gets the stereo signal.
                for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                    buffer.copyFrom (ch, 0, signal, ch % 2, b * blockSize, blockSize);
                plugin.processBlock (buffer, midi);
                if (measureLevel)
                    sumSquares += (double) buffer.getRMSLevel (0, 0, blockSize) * buffer.getRMSLevel (0, 0, blockSize);
            }

            const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
            outputDb = 10.0 * std::log10 (std::max (1.0e-20, sumSquares / blocks));
            return (double) blocks * blockSize / sampleRate / elapsed.count();
        }

    private:
        juce::AudioPluginInstance& plugin;
        const juce::AudioBuffer<float>& signal;
        const int blockSize;
        const bool measureLevel; // the output level costs time, so only when it is shown
        juce::AudioBuffer<float> buffer;
        juce::MidiBuffer midi;
    };

    struct Options
    {
        int onlyCase = -1;
        int onlyBlock = 0;
        int runs = 7;
        double seconds = 6.0;
        bool withPeer = true;
        bool show = false;
        juce::StringArray bundles;
    };

    Options parse (int argc, char** argv)
    {
        Options o;
        for (int i = 1; i < argc; ++i)
        {
            const juce::String a (argv[i]);
            if (a == "--case" && i + 1 < argc)         o.onlyCase = std::atoi (argv[++i]);
            else if (a == "--block" && i + 1 < argc)   o.onlyBlock = std::atoi (argv[++i]);
            else if (a == "--runs" && i + 1 < argc)    o.runs = std::max (1, std::atoi (argv[++i]));
            else if (a == "--seconds" && i + 1 < argc) o.seconds = std::max (0.1, std::atof (argv[++i]));
            else if (a == "--only-vorex")              o.withPeer = false;
            else if (a == "--show")                    o.show = true;
            else                                       o.bundles.add (a);
        }
        if (o.bundles.isEmpty())
            o.bundles.add (VOREX_VST3_BUNDLE);
        return o;
    }

    double median (std::vector<double> v)
    {
        std::sort (v.begin(), v.end());
        return v[v.size() / 2];
    }
}

int main (int argc, char** argv)
{
    const auto options = parse (argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;

    // The plug-in writes its presets into a throw-away folder, never into the user's documents.
    const auto documents = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("vorex-bench", "");
    documents.createDirectory();
    setenv ("K27_VOREX_DOCUMENTS_DIR", documents.getFullPathName().toRawUTF8(), 1);

    juce::VST3PluginFormat vst3;
    juce::LV2PluginFormat lv2;
    const auto signal = makePinkNoise ((int) (options.seconds * sampleRate));

    std::printf ("48 kHz stereo pink noise at -14 dBFS RMS; median of %d passes of %.0f s; one thread.\n", options.runs, options.seconds);
    std::printf ("x = times faster than real time; \"/peer\" = a pass divided by the peer's pass at the same block size in the\n"
                 "same round, \"of 512\" = a block-64 pass divided by the same plug-in's block-512 pass in the same round;\n"
                 "each the median over the rounds.\n\n");

    bool peerMissing = false;

    for (int c = 0; c < (int) cases.size(); ++c)
    {
        if (options.onlyCase >= 0 && options.onlyCase != c)
            continue;

        const auto& thisCase = cases[(size_t) c];
        std::printf ("%-30s", thisCase.label);

        // One set of instances per block size, all prepared before timing.
        struct Column
        {
            int blockSize;
            std::vector<Plugin> plugins;
            std::vector<std::unique_ptr<Runner>> runners;
            std::vector<std::vector<double>> factors;
        };
        std::vector<Column> columns;
        bool hasPeer = false;

        for (auto blockSize : blockSizes)
        {
            if (options.onlyBlock > 0 && blockSize != options.onlyBlock)
                continue;

            auto& column = columns.emplace_back();
            column.blockSize = blockSize;
            auto& plugins = column.plugins;

            for (auto& bundle : options.bundles)
            {
                Plugin p { juce::File (bundle).getParentDirectory().getFileName(), load (vst3, bundle, blockSize) };
                if (p.instance == nullptr)
                {
                    std::fprintf (stderr, "\nno plug-in at %s\n", bundle.toRawUTF8());
                    return 1;
                }
                plugins.push_back (std::move (p));
            }

            if (options.withPeer)
            {
                Plugin peer { "peer", load (lv2, peerUri, blockSize) };
                if (peer.instance != nullptr)
                    plugins.push_back (std::move (peer));
                else
                    peerMissing = true;
            }

            hasPeer = options.withPeer && ! peerMissing;

            // Prepared first: a host may hand settings over only to a running plug-in.
            for (auto& p : plugins)
                column.runners.push_back (std::make_unique<Runner> (*p.instance, signal, blockSize, options.show));

            for (size_t i = 0; i < plugins.size(); ++i)
            {
                const auto isPeer = hasPeer && i + 1 == plugins.size();
                auto& instance = *plugins[i].instance;

                if (isPeer)
                {
                    // The same threshold and ratio; the rest as the peer starts.
                    const auto threshold = juce::String (juce::Decibels::decibelsToGain (-24.0));
                    for (const Setting s : { Setting { "Attack threshold", threshold.toRawUTF8() }, Setting { "Ratio", "4" } })
                    {
                        if (! apply (instance, s))
                            std::fprintf (stderr, "\nno peer parameter \"%s\"\n", s.name);
                        else if (options.show && blockSize == blockSizes[0] && c == 1)
                            std::printf ("\n    peer %s = %s", s.name, findParameter (instance, s.name)->getCurrentValueAsText().toRawUTF8());
                    }
                }
                else
                {
                    for (auto& s : thisCase.settings)
                    {
                        if (! apply (instance, s))
                            std::fprintf (stderr, "\nno parameter \"%s\"\n", s.name);
                        else if (options.show && blockSize == blockSizes[0] && i == 0)
                            std::printf ("\n    %s = %s", s.name, findParameter (instance, s.name)->getCurrentValueAsText().toRawUTF8());
                    }
                }
            }

            // Warm up, and let the settings arrive.
            column.factors.resize (plugins.size());
            for (size_t i = 0; i < plugins.size(); ++i)
                column.runners[i]->pass (plugins[i].outputDb);
        }

        // Every plug-in at every block size takes its turn pass by pass, so a
        // moment of load on a shared machine falls on all of them alike; the
        // ratios are taken within a round, then their median.
        for (int r = 0; r < options.runs; ++r)
            for (auto& column : columns)
                for (size_t i = 0; i < column.plugins.size(); ++i)
                    column.factors[i].push_back (column.runners[i]->pass (column.plugins[i].outputDb));

        const auto medianRatio = [] (const std::vector<double>& a, const std::vector<double>& b)
        {
            std::vector<double> ratios;
            for (size_t r = 0; r < a.size() && r < b.size(); ++r)
                ratios.push_back (a[r] / b[r]);
            return median (ratios);
        };

        for (auto& column : columns)
        {
            const auto& factors = column.factors;
            const auto ours = hasPeer ? column.plugins.size() - 1 : column.plugins.size();

            for (size_t i = 0; i < ours; ++i)
            {
                std::printf (" | %6.1fx", median (factors[i]));
                if (hasPeer)
                    std::printf (" %4.2f/peer", medianRatio (factors[i], factors.back()));
                if (column.blockSize == 64 && columns.front().blockSize != 64)
                    std::printf (" %4.2f of 512", medianRatio (factors[i], columns.front().factors[i]));
            }

            if (hasPeer)
                std::printf (" | peer %6.1fx", median (factors.back()));

            // Output levels, to see that the settings took and both compress alike.
            if (options.show)
            {
                std::printf (" (out");
                for (auto& p : column.plugins)
                    std::printf (" %.1f", p.outputDb);
                std::printf (" dB)");
            }
        }

        columns.clear();

        std::printf ("\n");
        std::fflush (stdout);
    }

    std::printf ("\nColumns: block 512, then block 64; per block each bundle (%s)%s.\n",
                 options.bundles.joinIntoString (", ").toRawUTF8(),
                 options.withPeer ? (peerMissing ? "; peer not found: install Debian's lsp-plugins-lv2" : ", then the peer") : "");

    documents.deleteRecursively();
    return 0;
}
