// Renders the whole processor on a fixed set of random settings into a file,
// and compares two such files: the check that a change meant for speed
// leaves the sound as it was (bit for bit, or within a stated bound).
// Build it before the change, keep the binary, build it after, render with
// both and compare. Run by hand, and by the tests that compare builds.
//
//   vorex_render render FILE [COUNT] [--exact-gain-law] [--double]
//                                      renders COUNT settings (600) into FILE; with
//                                      --exact-gain-law every compressor uses the exact
//                                      gain law, so only changes meant to be bit for
//                                      bit remain; with --double the host buffers are
//                                      double precision and FILE holds doubles (a
//                                      float render keeps only what survives the
//                                      rounding to float at the host edge)
//   vorex_render compare A B [--identical] [--double]
//                                      prints how far the two renders differ; with
//                                      --identical, fails unless they are the same
//                                      byte for byte; --double reads renders made
//                                      with --double
//   vorex_render show INDEX...         prints the parameter values of settings

#include "PinkNoise.h"
#include "processor/PluginProcessor.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <type_traits>
#include <vector>

namespace
{
    constexpr int samplesPerSetting = 24000; // half a second at 48 kHz
    constexpr int mainChannels = 2;

    // Stereo pink-ish noise whose level wanders between about -40 and -4
    // dBFS, so compressors, clippers and limiters cross their thresholds,
    // and a different noise on the side-chain.
    juce::AudioBuffer<float> makeInput (std::mt19937& rng)
    {
        juce::AudioBuffer<float> input (4, samplesPerSetting);
        std::uniform_real_distribution<float> uniform (0.0f, 1.0f);
        const auto rate = 1.0f + 6.0f * uniform (rng);

        for (int ch = 0; ch < 4; ++ch)
        {
            auto* x = input.getWritePointer (ch);
            PinkNoise::fill (rng, x, samplesPerSetting);
            for (int i = 0; i < samplesPerSetting; ++i)
            {
                const auto leveldB = -22.0f + 18.0f * std::sin (6.2831853f * rate * (float) i / 48000.0f + (float) ch);
                x[i] = x[i] * 0.05f * juce::Decibels::decibelsToGain (leveldB + 6.0f);
            }
        }
        return input;
    }

    bool exactGainLaw = false;

    // Every parameter at a random place in its range, bypass off.
    void drawParameters (PluginProcessor& p, std::mt19937& rng)
    {
        std::uniform_real_distribution<float> uniform (0.0f, 1.0f);
        for (auto* parameter : p.getParameters())
            parameter->setValueNotifyingHost (uniform (rng));
        if (auto* bypass = p.apvts.getParameter (PluginProcessor::paramBypassButton))
            bypass->setValueNotifyingHost (0.0f);
    }

    // Prints a setting's parameter values, one "ID value" a line.
    int show (int index)
    {
        std::mt19937 rng ((unsigned) (1000 + index));
        PluginProcessor p;
        drawParameters (p, rng);
        std::printf ("setting %d\n", index);
        for (const auto& id : p.parameterIDs)
            if (auto* parameter = p.apvts.getParameter (id))
                std::printf ("%s %g\n", id.toRawUTF8(), (double) parameter->convertFrom0to1 (parameter->getValue()));
        return 0;
    }

    // One setting's output, channel after channel, rendered through the
    // host buffers of the given precision.
    template <typename Sample>
    std::vector<Sample> renderSetting (int index)
    {
        std::mt19937 rng ((unsigned) (1000 + index));

        PluginProcessor p;
        p.setRandomSeed (index);
        drawParameters (p, rng);

        const int blockSizes[] = { 64, 128, 480, 512 };
        const auto blockSize = blockSizes[index % 4];
        p.setProcessingPrecision (std::is_same_v<Sample, double> ? juce::AudioProcessor::doublePrecision
                                                                  : juce::AudioProcessor::singlePrecision);
        p.prepareToPlay (48000.0, blockSize);

        if (exactGainLaw)
            for (auto* c : { p.compressor.get(), &p.clipperStage->firstStage, &p.clipperStage->secondStage,
                             &p.brickwallLimiter->firstStage, &p.brickwallLimiter->secondStage })
                c->gainLaw.setApproximation (false);

        // The same input in either precision: the float noise, widened.
        const auto floatInput = makeInput (rng);
        juce::AudioBuffer<Sample> input (4, samplesPerSetting);
        for (int ch = 0; ch < 4; ++ch)
            for (int i = 0; i < samplesPerSetting; ++i)
                input.setSample (ch, i, (Sample) floatInput.getSample (ch, i));

        juce::MidiBuffer midi;
        std::vector<Sample> out ((size_t) (mainChannels * samplesPerSetting));
        juce::AudioBuffer<Sample> block (4, blockSize);

        for (int offset = 0; offset < samplesPerSetting; offset += blockSize)
        {
            const auto n = juce::jmin (blockSize, samplesPerSetting - offset);
            block.setSize (4, n, false, false, true);
            for (int ch = 0; ch < 4; ++ch)
                block.copyFrom (ch, 0, input, ch, offset, n);
            p.processBlock (block, midi);
            for (int ch = 0; ch < mainChannels; ++ch)
                std::copy (block.getReadPointer (ch), block.getReadPointer (ch) + n,
                           out.begin() + (ptrdiff_t) (ch * samplesPerSetting + offset));
        }
        return out;
    }

    template <typename Sample>
    int render (const char* file, int count)
    {
        std::ofstream stream (file, std::ios::binary);
        for (int s = 0; s < count; ++s)
        {
            const auto out = renderSetting<Sample> (s);
            stream.write (reinterpret_cast<const char*> (out.data()), (std::streamsize) (out.size() * sizeof (Sample)));
        }
        return stream.good() ? 0 : 1;
    }

    template <typename Sample>
    std::vector<Sample> readAll (const char* file)
    {
        std::ifstream stream (file, std::ios::binary | std::ios::ate);
        if (! stream)
            return {};
        std::vector<Sample> data ((size_t) stream.tellg() / sizeof (Sample));
        stream.seekg (0);
        stream.read (reinterpret_cast<char*> (data.data()), (std::streamsize) (data.size() * sizeof (Sample)));
        return data;
    }

    // Samples are the same when their bytes are: +0 and -0, or two NaNs,
    // are equal in value and still count as a difference (a change that
    // flips a sign bit or a NaN's payload has changed the arithmetic).
    template <typename Sample>
    bool sameBytes (Sample a, Sample b) noexcept
    {
        return std::memcmp (&a, &b, sizeof (Sample)) == 0;
    }

    template <typename Sample>
    int compare (const char* fileA, const char* fileB, bool mustBeIdentical)
    {
        const auto a = readAll<Sample> (fileA);
        const auto b = readAll<Sample> (fileB);
        const auto perSetting = (size_t) (mainChannels * samplesPerSetting);
        if (a.size() != b.size() || a.empty() || a.size() % perSetting != 0)
        {
            std::printf ("renders differ in length or are no whole renders (%zu and %zu samples)\n", a.size(), b.size());
            return 1;
        }

        int identical = 0, settings = 0, worst = -1;
        double largest = 0.0, largestRelative = 0.0;
        size_t differing = 0, equalInValue = 0;

        for (size_t start = 0; start < a.size(); start += perSetting, ++settings)
        {
            double difference = 0.0, peak = 0.0;
            size_t here = 0;
            for (size_t i = start; i < start + perSetting; ++i)
            {
                const auto d = std::abs ((double) a[i] - (double) b[i]);
                if (! sameBytes (a[i], b[i]))
                {
                    ++here;
                    equalInValue += a[i] == b[i] || (std::isnan (a[i]) && std::isnan (b[i]));
                }
                difference = std::max (difference, std::isnan (d) && ! (std::isnan (a[i]) && std::isnan (b[i])) ? INFINITY : d);
                peak = std::max (peak, (double) std::abs (a[i]));
            }
            identical += here == 0;
            differing += here;
            if (difference > largest)
            {
                largest = difference;
                worst = settings;
            }
            if (peak > 0.0)
                largestRelative = std::max (largestRelative, difference / peak);
        }

        std::printf ("%d settings: %d bit for bit the same; %zu of %zu samples differ",
                     settings, identical, differing, a.size());
        if (equalInValue > 0)
            std::printf (" (%zu of them equal in value: signed zeros or NaN payloads)", equalInValue);
        std::printf ("\nlargest difference %.3g (%.1f dBFS, setting %d); largest relative to the setting's peak %.3g (%.1f dB)\n",
                     largest, juce::Decibels::gainToDecibels (largest, -400.0), worst,
                     largestRelative, juce::Decibels::gainToDecibels (largestRelative, -400.0));
        return mustBeIdentical && identical != settings ? 1 : 0;
    }

    bool hasOption (int argc, char** argv, int from, const char* option)
    {
        for (int i = from; i < argc; ++i)
            if (juce::String (argv[i]) == option)
                return true;
        return false;
    }
}

int main (int argc, char** argv)
{
    if (argc >= 4 && juce::String (argv[1]) == "compare")
    {
        const auto identical = hasOption (argc, argv, 4, "--identical");
        return hasOption (argc, argv, 4, "--double") ? compare<double> (argv[2], argv[3], identical)
                                                     : compare<float> (argv[2], argv[3], identical);
    }

    const auto showing = argc >= 3 && juce::String (argv[1]) == "show";

    if (argc < 3 || (juce::String (argv[1]) != "render" && ! showing))
    {
        std::fprintf (stderr, "usage: vorex_render render FILE [COUNT] [--exact-gain-law] [--double]\n"
                              "       vorex_render compare A B [--identical] [--double]\n"
                              "       vorex_render show INDEX...\n");
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juce;

    // Presets go to a throw-away folder, never into the user's documents.
    const auto documents = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("vorex-render", "");
    documents.createDirectory();
    setenv ("K27_VOREX_DOCUMENTS_DIR", documents.getFullPathName().toRawUTF8(), 1);

    if (showing)
    {
        for (int i = 2; i < argc; ++i)
            show (std::atoi (argv[i]));
        documents.deleteRecursively();
        return 0;
    }

    int count = 600;
    auto inDouble = false;
    for (int i = 3; i < argc; ++i)
    {
        if (juce::String (argv[i]) == "--exact-gain-law")
            exactGainLaw = true;
        else if (juce::String (argv[i]) == "--double")
            inDouble = true;
        else
            count = std::max (1, std::atoi (argv[i]));
    }

    const auto result = inDouble ? render<double> (argv[2], count) : render<float> (argv[2], count);
    documents.deleteRecursively();
    return result;
}
