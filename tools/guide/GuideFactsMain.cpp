// What the guides say about the plug-in, asked of the plug-in itself, so the
// guides cannot drift from it.
//
//   vorex_guide_facts folders   prints the user guide folder and the preset
//                               guide folder, one a line, as the plug-in
//                               finds them (build.sh installs the guides there)
//   vorex_guide_facts json      prints the parameter table (every host
//                               parameter's ID, name, kind, range, default and
//                               value texts), the latency of each oversampling
//                               type at the common sample rates, and the
//                               version, as JSON (the guide renderer reads it)
//
// "json" builds a processor, which creates its "Default" preset: it does so
// in a temporary documents folder that is removed afterwards, never in the
// user's.

#include "processor/Globals.h"
#include "processor/PluginProcessor.h"

#include <cmath>
#include <cstdlib>
#include <iostream>

namespace
{
    juce::String textAt (const juce::RangedAudioParameter& p, float value)
    {
        return p.getText (p.convertTo0to1 (value), 1024);
    }

    bool isWhole (float v) { return v == std::floor (v); }

    // A number parameter that has a few named positions: whole ends, and
    // either steps of one or values between the positions that show a
    // position's text (a switch that takes finer values, like the clipper's
    // position).
    juce::Array<float> positionsOf (const juce::RangedAudioParameter& p)
    {
        const auto& range = p.getNormalisableRange();
        const auto span = range.end - range.start;

        if (! isWhole (range.start) || ! isWhole (range.end) || span < 1.0f || span > 8.0f)
            return {};

        juce::Array<float> positions;
        juce::StringArray texts;
        for (auto v = range.start; v <= range.end; v += 1.0f)
        {
            positions.add (v);
            texts.add (textAt (p, v));
        }

        const bool wholeSteps = range.interval >= 1.0f;
        const bool betweenShowsAPosition = texts.contains (textAt (p, range.start + range.interval));

        return wholeSteps || betweenShowsAPosition ? positions : juce::Array<float>();
    }

    juce::var describe (const juce::RangedAudioParameter& p, int index)
    {
        auto* o = new juce::DynamicObject();
        const auto& range = p.getNormalisableRange();
        const bool isSwitch = dynamic_cast<const juce::AudioParameterBool*> (&p) != nullptr;

        o->setProperty ("index", index);
        o->setProperty ("id", p.getParameterID());
        o->setProperty ("name", p.getName (1024));
        o->setProperty ("kind", isSwitch ? "switch" : "number");
        o->setProperty ("min", range.start);
        o->setProperty ("max", range.end);
        o->setProperty ("step", range.interval);
        o->setProperty ("skew", range.skew);
        o->setProperty ("default", p.convertFrom0to1 (p.getDefaultValue()));
        o->setProperty ("defaultText", p.getText (p.getDefaultValue(), 1024));
        o->setProperty ("minText", textAt (p, range.start));
        o->setProperty ("maxText", textAt (p, range.end));

        juce::Array<juce::var> positions;
        for (auto v : positionsOf (p))
        {
            auto* position = new juce::DynamicObject();
            position->setProperty ("value", v);
            position->setProperty ("text", textAt (p, v));
            positions.add (juce::var (position));
        }
        o->setProperty ("positions", positions);

        return juce::var (o);
    }

    void set (PluginProcessor& p, const juce::String& id, float value)
    {
        if (auto* parameter = p.apvts.getParameter (id))
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    // Latency in samples of each oversampling type, and its factor, at the
    // rates hosts commonly run.
    juce::var latencies()
    {
        juce::Array<juce::var> rows;
        const double rates[] = { 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 };
        const float types[] = { 0.0f, 1.0f, 2.0f };

        PluginProcessor p;
        set (p, PluginProcessor::paramOversamplingButton, 1.0f);

        for (auto type : types)
        {
            set (p, PluginProcessor::paramOversamplingTypeSlider, type);
            auto* parameter = p.apvts.getParameter (PluginProcessor::paramOversamplingTypeSlider);

            for (auto rate : rates)
            {
                p.prepareToPlay (rate, 512);

                auto* row = new juce::DynamicObject();
                row->setProperty ("type", parameter->getCurrentValueAsText());
                row->setProperty ("rate", rate);
                row->setProperty ("samples", p.getLatencySamples());
                // The own type always runs at twice the rate; the framework's
                // types use 2 to the power of the chosen oversampler's index.
                row->setProperty ("factor", type == 0.0f ? 2 : 1 << p.oversamplingIndex);
                rows.add (juce::var (row));
            }
        }

        p.releaseResources();
        return rows;
    }

    int printJson()
    {
        // The processor writes its "Default" preset where it finds its documents.
        auto scratch = juce::File::createTempFile ("vorex-guide-facts");
        scratch.createDirectory();
        setenv ("K27_VOREX_DOCUMENTS_DIR", scratch.getFullPathName().toRawUTF8(), 1);

        juce::var facts;
        {
            juce::ScopedJuceInitialiser_GUI framework;

            auto* o = new juce::DynamicObject();
            facts = juce::var (o);
            o->setProperty ("version", JucePlugin_VersionString);
            o->setProperty ("name", JucePlugin_Name);

            {
                PluginProcessor p;
                juce::Array<juce::var> parameters;
                int index = 0;
                for (auto* parameter : p.getParameters())
                    if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
                        parameters.add (describe (*ranged, index++));
                o->setProperty ("parameters", parameters);
            }

            o->setProperty ("latency", latencies());
        }

        scratch.deleteRecursively();
        std::cout << juce::JSON::toString (facts, false, 6) << std::endl;
        return 0;
    }

    int printFolders()
    {
        std::cout << Globals::getUserGuideFolder().getFullPathName() << "\n"
                  << Globals::getPresetGuideFolder().getFullPathName() << std::endl;
        return 0;
    }
}

int main (int argc, char** argv)
{
    const juce::String command = argc > 1 ? argv[1] : "";

    if (command == "folders")
        return printFolders();
    if (command == "json")
        return printJson();

    std::cerr << "usage: vorex_guide_facts folders | json" << std::endl;
    return 2;
}
