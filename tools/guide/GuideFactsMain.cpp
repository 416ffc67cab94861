// What the guides say about the plug-in, asked of the plug-in itself, so the
// guides cannot drift from it.
//
//   vorex_guide_facts folders   prints the user guide folder and the preset
//                               guide folder, one a line, as the plug-in
//                               finds them (build.sh installs the guides there)
//   vorex_guide_facts json [--guides FOLDER]
//                               prints, as JSON: the parameter table (every
//                               host parameter's ID, name, kind, range, default
//                               and value texts), the latency and factor of each
//                               oversampling type at the common sample rates,
//                               the lowest EQ frequency by rate, what a new
//                               window and its meters start with, the figures
//                               the guides state (measured on renders of test
//                               signals, see GuideMeasurements and
//                               GuideRecipes), the recipes' settings, and the
//                               version. The guide renderer reads it and keeps
//                               it beside the guides as docs/guides/guide-facts.json.
//                               Fails when a recipe names a control that does
//                               not matter at its settings; when a figure of a
//                               steady signal measured again on a second window
//                               of the signal's steady part disagrees with
//                               itself (SteadyWindows); and, with --guides, when
//                               the guide sources in FOLDER state a meter
//                               figure in another mode than it was measured in,
//                               or a figure away from its group's settings
//                               (GuideSourceCheck).
//   vorex_guide_facts recipe NAME [ID=VALUE ...]
//                               renders one recipe, with the settings given
//                               added or changed, and prints its figures and
//                               how far each control it names moves them;
//                               fails when one moves them less than the margin.
//   vorex_guide_facts steady GROUP [SECONDS FROM TO]
//                               measures one group of figures (GuideMeasurements)
//                               and prints each figure; its steady sines last
//                               SECONDS and are measured from FROM to TO
//                               seconds (by default the guide's windows), and
//                               checked on a window as long, a quarter second
//                               earlier; fails, naming each, when a figure
//                               differs between the two.
//
// Both build processors, which create their "Default" preset: they do so in
// a temporary documents folder that is removed afterwards, never in the
// user's.

#include "GuideFigures.h"
#include "GuideMeasurements.h"
#include "GuideRecipes.h"
#include "GuideSignals.h"
#include "GuideSourceCheck.h"
#include "SteadyWindows.h"

#include "dsp/OverSampling.h"
#include "dsp/OversamplerFactory.h"
#include "editor/BrickwallLimiterGRMeter.h"
#include "editor/ClipMeter.h"
#include "editor/GainReductionMeter.h"
#include "editor/IOMeter.h"
#include "editor/K27GUI.h"
#include "editor/PluginEditor.h"
#include "editor/ThemeDecision.h"
#include "processor/Globals.h"
#include "processor/PluginProcessor.h"

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <optional>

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

    // The rates the plug-in supports and hosts commonly run.
    const double rates[] = { 32000.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 };

    // Latency in samples of each oversampling type, and its factor, at the
    // rates hosts commonly run, and how much of it the input stage holds
    // (the wet signal's delay when it reaches the compressor).
    juce::var latencies()
    {
        juce::Array<juce::var> rows;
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
                row->setProperty ("inputStage", p.inputStageDelay.delaySamples);
                rows.add (juce::var (row));
            }
        }

        p.releaseResources();
        return rows;
    }

    // The filters behind each type, as the code builds them.
    juce::var oversamplingFilters()
    {
        auto* o = new juce::DynamicObject();

        OverSampling vintage;
        o->setProperty ("vintDecimatorOrder", (int) vintage.decimatorOrder);
        o->setProperty ("vintCutoff", vintage.cutoffRatio);
        o->setProperty ("vintCompensation", OverSampling::latencyInSamples);

        juce::Array<juce::var> stages;
        for (int stage = 0; stage < OversamplerFactory::numFactorExponents - 1; ++stage)
        {
            const auto settings = OversamplerFactory::stageSettings (stage);
            auto* s = new juce::DynamicObject();
            s->setProperty ("upStopbandDb", settings.upStopbandDb);
            s->setProperty ("downStopbandDb", settings.downStopbandDb);
            s->setProperty ("upTransition", settings.upTransition);
            s->setProperty ("downTransition", settings.downTransition);
            stages.add (juce::var (s));
        }
        o->setProperty ("halfBandStages", stages);
        return juce::var (o);
    }

    // The DC blockers' cutoff for each position of the low-cut switch.
    juce::var dcBlockerCutoffs()
    {
        juce::Array<juce::var> cutoffs;
        for (int position = 0; position <= 4; ++position)
        {
            PluginProcessor p;
            set (p, PluginProcessor::paramTransformerDCFreq, (float) position);
            p.prepareToPlay (48000.0, 512);
            cutoffs.add (p.stkContext.dcBlockerFc);
            p.releaseResources();
        }
        return cutoffs;
    }

    // The lowest frequency of band 1 of the EQs at each rate.
    juce::var eqLowest()
    {
        juce::Array<juce::var> rows;
        PluginProcessor p;
        for (auto rate : { 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0, 384000.0 })
        {
            p.prepareToPlay (rate, 512);
            auto* row = new juce::DynamicObject();
            row->setProperty ("rate", rate);
            row->setProperty ("hz", p.eq1MinFrequency.load());
            rows.add (juce::var (row));
        }
        p.releaseResources();
        return rows;
    }

    // What a new instance's window shows before anything was chosen: the
    // settings the editor decides on from a fresh state, and the sizes and
    // scales of the window and its meters.
    juce::var editorStart()
    {
        PluginProcessor p;
        const auto decision = ThemeDecision::decide (ThemeDecision::Settings::fromState (p));
        const auto size = PluginEditor::storedWindowSize (p.getEXTRAState (Globals::pWindowWidth, Globals::pEXTRATree),
                                                          p.getEXTRAState (Globals::pWindowHeight, Globals::pEXTRATree),
                                                          { 0, 0, 10000, 10000 });
        const auto largest = PluginEditor::maximumWindowSize ({ 0, 0, 10000, 10000 });

        auto* o = new juce::DynamicObject();
        o->setProperty ("theme", Globals::themeToText (decision.theme));
        o->setProperty ("perPresetTheme", decision.presetThemeSwitch.has_value());
        const char* faces[] = { "black", "yellow", "blue" };
        o->setProperty ("meterFace", faces[juce::jlimit (0, 2, decision.meterThemeType)]);
        o->setProperty ("clipMeterMode", decision.clipMeterToggleOn ? "PEAK" : "RMS");
        o->setProperty ("levelReadouts", decision.meterModeButtonOn ? "PEAK" : "RMS");
        o->setProperty ("barReadouts", decision.vuToggleOn ? "OUT" : "IN");
        o->setProperty ("width", size.x);
        o->setProperty ("height", size.y);
        o->setProperty ("largestPercent", juce::roundToInt (100.0 * largest.x / 10000.0));
        o->setProperty ("gainReductionFullScaleDb", meters::GainReductionMeter::fullScaleDb);
        o->setProperty ("clipFullScaleDb", meters::ClipMeter::fullScaleDb);
        o->setProperty ("levelFloorDb", meters::IOMeter::floorDb);

        meters::BrickwallLimiterGRMeter limiterMeter ([] { return 0.0f; }, [] { return 0.0f; }, [] { return 0.0f; });
        o->setProperty ("limiterFullScaleDb", limiterMeter.rangeDb);

        // The step of the level readouts in RMS mode.
        float smallestStep = 100.0f, last = K27GUI::quantiseLevelReadout (-20.0f);
        for (int i = 1; i <= 1000; ++i)
        {
            const auto shown = K27GUI::quantiseLevelReadout (-20.0f + 0.001f * (float) i);
            if (shown != last)
                smallestStep = juce::jmin (smallestStep, shown - last);
            last = shown;
        }
        o->setProperty ("readoutStepDb", smallestStep);

        // How long an input peak is held: the timer a new peak restarts.
        p.prepareToPlay (48000.0, 512);
        juce::AudioBuffer<float> block (4, 512);
        block.clear();
        block.setSample (0, 100, 0.5f);
        juce::MidiBuffer midi;
        p.processBlock (block, midi);
        p.timerCallback (12);
        o->setProperty ("peakHoldMs", p.getTimerInterval (10));
        p.stopTimer (10);
        p.releaseResources();

        return juce::var (o);
    }

    // Runs `work` with the framework up and the plug-in's documents in a
    // temporary folder: the processors it builds create their "Default"
    // preset there, never in the user's folder.
    template <typename Work>
    int withScratchDocuments (Work&& work)
    {
        auto scratch = juce::File::createTempFile ("vorex-guide-facts");
        scratch.createDirectory();
        setenv ("K27_VOREX_DOCUMENTS_DIR", scratch.getFullPathName().toRawUTF8(), 1);

        int result = 0;
        {
            juce::ScopedJuceInitialiser_GUI framework;
            result = work();
        }

        scratch.deleteRecursively();
        return result;
    }

    // Where the figures of steady sines are measured, and how closely the
    // two windows of each must agree.
    juce::var steadyWindows()
    {
        const auto w = SteadyWindows::standard();
        auto* o = new juce::DynamicObject();
        o->setProperty ("signalSeconds", w.seconds);
        o->setProperty ("fromSeconds", w.window.start / GuideSignals::rate);
        o->setProperty ("toSeconds", w.window.end / GuideSignals::rate);
        o->setProperty ("checkFromSeconds", w.check.start / GuideSignals::rate);
        o->setProperty ("checkToSeconds", w.check.end / GuideSignals::rate);
        o->setProperty ("marginDb", GuideFigures::marginFor ("dB"));
        o->setProperty ("floorMarginDb", GuideFigures::floorMarginDb);
        return juce::var (o);
    }

    int printJson (const juce::String& guides)
    {
        juce::var facts;
        const auto failed = withScratchDocuments ([&facts]
        {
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
            o->setProperty ("oversamplingFilters", oversamplingFilters());
            o->setProperty ("eqLowest", eqLowest());
            o->setProperty ("dcBlockerHz", dcBlockerCutoffs());
            o->setProperty ("editor", editorStart());

            GuideFigures figures;
            GuideMeasurements::measure (figures);
            o->setProperty ("recipes", GuideRecipes::measure (figures));
            o->setProperty ("figures", figures.toVar());
            o->setProperty ("settings", figures.settingsToVar());
            o->setProperty ("steadyWindows", steadyWindows());

            for (const auto& problem : figures.unsteady())
                std::cerr << "not steady: " << problem << std::endl;
            return figures.unsteady().isEmpty() ? 0 : 1;
        });

        if (failed != 0)
            return failed;

        if (guides.isNotEmpty())
        {
            const auto problems = GuideSourceCheck::check (facts["figures"], facts["settings"], juce::File::getCurrentWorkingDirectory().getChildFile (guides));
            for (const auto& problem : problems)
                std::cerr << problem << std::endl;
            if (! problems.isEmpty())
                return 1;
        }

        // Plain line ends, so the file kept beside the guides reads the same everywhere.
        std::cout << juce::JSON::toString (facts, false, 6).replace ("\r\n", "\n") << std::endl;
        return 0;
    }

    int checkRecipe (const juce::String& name, const GuideRender::Settings& more)
    {
        return withScratchDocuments ([&] { return GuideRecipes::check (name, more) ? 0 : 1; });
    }

    int measureGroup (const juce::String& group, std::optional<SteadyWindows> windows)
    {
        if (! GuideMeasurements::groupNames().contains (group))
        {
            std::cerr << "no group " << group << "; the groups are " << GuideMeasurements::groupNames().joinIntoString (" ") << std::endl;
            return 2;
        }

        return withScratchDocuments ([&]
        {
            GuideFigures figures;
            GuideMeasurements::measure (group, figures, windows.value_or (SteadyWindows::standard()));
            for (const auto& [name, value] : figures.measured())
                std::cout << name << " " << value << std::endl;
            for (const auto& problem : figures.unsteady())
                std::cerr << "not steady: " << problem << std::endl;
            return figures.unsteady().isEmpty() ? 0 : 1;
        });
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
    if (command == "json" && (argc == 2 || (argc == 4 && juce::String (argv[2]) == "--guides")))
        return printJson (argc == 4 ? argv[3] : "");
    if (command == "recipe" && argc > 2)
    {
        GuideRender::Settings more;
        std::vector<std::string> ids;
        ids.reserve ((size_t) argc);
        for (int k = 3; k < argc; ++k)
        {
            const juce::String setting (argv[k]);
            ids.push_back (setting.upToFirstOccurrenceOf ("=", false, false).toStdString());
            more.push_back ({ ids.back().c_str(), setting.fromFirstOccurrenceOf ("=", false, false).getFloatValue() });
        }
        return checkRecipe (argv[2], more);
    }

    if (command == "steady" && (argc == 3 || argc == 6))
    {
        std::optional<SteadyWindows> windows;
        if (argc == 6)
        {
            const auto seconds = juce::String (argv[3]).getDoubleValue();
            windows = SteadyWindows::of (seconds, juce::String (argv[4]).getDoubleValue(), juce::String (argv[5]).getDoubleValue());
            if (windows->check.start < 0 || windows->window.end > GuideSignals::samplesOf (seconds) || windows->window.end <= windows->window.start)
            {
                std::cerr << "the windows must lie within the signal, the second one starting at least "
                          << SteadyWindows::checkShiftSeconds << " s in" << std::endl;
                return 2;
            }
        }
        return measureGroup (argv[2], windows);
    }

    std::cerr << "usage: vorex_guide_facts folders | json [--guides FOLDER] | recipe NAME [ID=VALUE ...] | steady GROUP [SECONDS FROM TO]" << std::endl;
    return 2;
}
