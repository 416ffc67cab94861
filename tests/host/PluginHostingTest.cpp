// The built plug-ins as a host sees them: loaded from their bundles through
// the framework's VST3 and LV2 hosting.

#include <gtest/gtest.h>


#include <juce_audio_processors/juce_audio_processors.h>

#include "common/TestEnvironment.h"
#include "common/WetDryAlignment.h"
#include "editor/EditorTestSupport.h"

namespace
{
    struct Format
    {
        const char* name;
        std::function<std::unique_ptr<juce::AudioPluginFormat>()> make;
        std::function<juce::String()> identifier;
        bool showsPluginTexts; // LV2 hosts format values themselves
    };

    juce::String vst3Identifier() { return VOREX_VST3_BUNDLE; }

    // The LV2 host looks in ~/.lv2 (HOME is a temporary folder in tests) when
    // the format object is made, so the bundle must be there first.
    juce::String lv2Identifier()
    {
        const auto target = juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                                .getChildFile (".lv2")
                                .getChildFile (juce::File (VOREX_LV2_BUNDLE).getFileName());
        if (! target.exists())
        {
            target.getParentDirectory().createDirectory();
            juce::File (VOREX_LV2_BUNDLE).copyDirectoryTo (target);
        }
        return VOREX_LV2_URI;
    }

    const Format formats[] = {
        { "VST3", [] { return std::make_unique<juce::VST3PluginFormat>(); }, vst3Identifier, true },
        { "LV2", [] { return std::make_unique<juce::LV2PluginFormat>(); }, lv2Identifier, false },
    };

    void PrintTo (const Format& f, std::ostream* os) { *os << f.name; }

    // What the VST3 host lists for the built bundle: exactly one plug-in.
    std::unique_ptr<juce::PluginDescription> describeVst3 (juce::VST3PluginFormat& format)
    {
        juce::OwnedArray<juce::PluginDescription> found;
        format.findAllTypesForFile (found, VOREX_VST3_BUNDLE);
        return found.size() == 1 ? std::make_unique<juce::PluginDescription> (*found[0]) : nullptr;
    }

    // A VST3 instance of the built bundle, as a host makes one; null (and a
    // failure) when the host finds no single plug-in there or cannot load it.
    std::unique_ptr<juce::AudioPluginInstance> instantiateVst3 (juce::VST3PluginFormat& format, double rate, int block)
    {
        const auto description = describeVst3 (format);
        if (description == nullptr)
        {
            ADD_FAILURE() << "the VST3 host finds no single plug-in in " << VOREX_VST3_BUNDLE;
            return nullptr;
        }

        juce::String error;
        auto instance = format.createInstanceFromDescription (*description, rate, block, error);
        EXPECT_NE (instance, nullptr) << error;
        return instance;
    }

    class HostedPlugin : public ::testing::TestWithParam<Format>
    {
    protected:
        void SetUp() override
        {
            const auto identifier = GetParam().identifier();
            format = GetParam().make();
            juce::OwnedArray<juce::PluginDescription> found;
            format->findAllTypesForFile (found, identifier);
            ASSERT_EQ (found.size(), 1) << GetParam().name;
            description = *found[0];
        }

        std::unique_ptr<juce::AudioPluginInstance> instantiate()
        {
            juce::String error;
            auto instance = format->createInstanceFromDescription (description, 48000.0, 512, error);
            EXPECT_NE (instance, nullptr) << error;
            return instance;
        }

        static juce::AudioProcessorParameter* find (juce::AudioPluginInstance& p, const juce::String& name)
        {
            for (auto* parameter : p.getParameters())
                if (parameter->getName (100) == name)
                    return parameter;
            return nullptr;
        }

        std::unique_ptr<juce::AudioPluginFormat> format;
        juce::PluginDescription description;
    };
}

TEST_P (HostedPlugin, ShowsItsNameAndParameters)
{
    EXPECT_EQ (description.name, "K27 Vorex");
    EXPECT_EQ (description.manufacturerName, "Corvane Works");
    EXPECT_FALSE (description.isInstrument);

    auto plugin = instantiate();
    ASSERT_NE (plugin, nullptr);

    // The hosts may add a program or bypass parameter of their own; LV2
    // lists parameters by ID, VST3 in the plug-in's order (see
    // HostedParameterList below).
    juce::StringArray names;
    for (auto* parameter : plugin->getParameters())
        if (parameter->getName (100) != "Program" && parameter->getName (100) != "Bypass")
            names.add (parameter->getName (100));
    ASSERT_EQ (names.size(), 68) << names.joinIntoString (",");
    for (auto name : { "InfoDump", "Threshold", "CLIP Threshold", "Bypass#", "S/C HPF", "log(x)" })
        EXPECT_TRUE (names.contains (name)) << name;
    if (GetParam().showsPluginTexts)
    {
        EXPECT_EQ (names[0], "InfoDump");
        EXPECT_EQ (names[8], "Threshold");
        EXPECT_EQ (names[35], "CLIP Threshold");
        EXPECT_EQ (names[67], "log(x)");
    }

    // Defaults, as the host's normalised values.
    EXPECT_EQ (find (*plugin, "Bypass#")->getDefaultValue(), 0.0f);
    EXPECT_EQ (find (*plugin, "SOUL")->getDefaultValue(), 1.0f);
    EXPECT_EQ (find (*plugin, "ATK Groove")->getDefaultValue(), 1.0f);
    EXPECT_NEAR (find (*plugin, "CLIP Pos")->getDefaultValue(), 0.25f, 1.0e-6f);

    if (! GetParam().showsPluginTexts)
        return;

    struct Row { const char* name; const char* typed; const char* shown; };
    const Row rows[] = {
        { "Threshold", "-3.5", "-3.50 dB" },
        { "Attack", "22.8 ms", "22.80 ms" },
        { "IN EQ2 Freq", "9k", "9.00 kHz" },
        { "CLIP Pos", "1", "CLIP > OUT" },
        { "Ratio", "4", "4.00:1" },
        { "S/C HPF", "9", "OFF" },
    };
    for (const auto& row : rows)
    {
        auto* parameter = find (*plugin, row.name);
        ASSERT_NE (parameter, nullptr) << row.name;
        parameter->setValue (parameter->getValueForText (row.typed));
        EXPECT_EQ (parameter->getCurrentValueAsText(), row.shown) << row.name;
    }
}

TEST_P (HostedPlugin, StateSurvivesSaveAndReloadInAnotherInstance)
{
    // Some formats carry parameter changes with the audio, so a block runs
    // after each change, as in a host.
    auto runBlock = [] (juce::AudioPluginInstance& p)
    {
        juce::AudioBuffer<float> buffer (juce::jmax (p.getTotalNumInputChannels(), p.getTotalNumOutputChannels()), 256);
        buffer.clear();
        juce::MidiBuffer midi;
        p.processBlock (buffer, midi);
    };

    auto first = instantiate();
    ASSERT_NE (first, nullptr);
    first->prepareToPlay (48000.0, 256);

    const std::pair<const char*, float> changes[] = { { "Threshold", 0.3f }, { "Ratio", 0.6f }, { "Delta SW.", 1.0f } };
    for (const auto& [name, value] : changes)
        find (*first, name)->setValue (value);
    runBlock (*first);

    juce::MemoryBlock state;
    first->getStateInformation (state);
    ASSERT_GT (state.getSize(), 9u);

    auto second = instantiate();
    ASSERT_NE (second, nullptr);
    second->prepareToPlay (48000.0, 256);
    for (const auto& [name, value] : changes)
        EXPECT_GT (std::abs (find (*second, name)->getValue() - value), 0.05f) << name;

    second->setStateInformation (state.getData(), (int) state.getSize());
    runBlock (*second);
    // Within one parameter step of what was set.
    for (const auto& [name, value] : changes)
        EXPECT_NEAR (find (*second, name)->getValue(), value, 0.01f) << name;
}

TEST_P (HostedPlugin, ProcessesABlock)
{
    auto plugin = instantiate();
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (48000.0, 512);

    const int channels = juce::jmax (plugin->getTotalNumInputChannels(), plugin->getTotalNumOutputChannels());
    juce::AudioBuffer<float> buffer (channels, 512);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < 512; ++i)
            buffer.setSample (ch, i, 0.25f * std::sin (0.05f * (float) i));

    juce::MidiBuffer midi;
    plugin->processBlock (buffer, midi);
    for (int ch = 0; ch < plugin->getTotalNumOutputChannels(); ++ch)
        for (int i = 0; i < 512; ++i)
            ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i)));

    plugin->releaseResources();
}

// The controls each host lists. The VST3 host lists the plug-in's 68
// parameters in the plug-in's order and takes Bypass# as the bypass. The LV2
// host puts a bypass of its own first: the "enabled" port, which it names
// "Bypass". After it come the 68 parameters, sorted by their URIs (the
// plug-in's URI, a colon, the parameter ID), so in the order of their IDs.
// The wrapper sets Bypass# from that port with every block.
TEST (HostedParameterList, VST3KeepsThePluginsOrderAndLV2AddsItsBypassThenSortsByID)
{
    juce::VST3PluginFormat vst3;
    auto vst3Plugin = instantiateVst3 (vst3, 48000.0, 256);
    ASSERT_NE (vst3Plugin, nullptr);

    juce::StringArray pluginOrder;
    for (auto* parameter : vst3Plugin->getParameters())
        pluginOrder.add (parameter->getName (100));
    ASSERT_EQ (pluginOrder.size(), 68) << pluginOrder.joinIntoString (",");
    ASSERT_NE (vst3Plugin->getBypassParameter(), nullptr);
    EXPECT_EQ (vst3Plugin->getBypassParameter()->getName (100), "Bypass#");

    const auto lv2Uri = lv2Identifier(); // the bundle in place before the format looks
    juce::LV2PluginFormat lv2;
    juce::OwnedArray<juce::PluginDescription> found;
    lv2.findAllTypesForFile (found, lv2Uri);
    ASSERT_EQ (found.size(), 1);
    juce::String error;
    auto lv2Plugin = lv2.createInstanceFromDescription (*found[0], 48000.0, 256, error);
    ASSERT_NE (lv2Plugin, nullptr) << error;

    const auto& parameters = lv2Plugin->getParameters();
    ASSERT_EQ (parameters.size(), 69);
    auto* hostBypass = parameters[0];
    EXPECT_EQ (hostBypass->getName (100), "Bypass");
    EXPECT_EQ (hostBypass, lv2Plugin->getBypassParameter());

    juce::StringArray names, ids;
    for (int i = 1; i < parameters.size(); ++i)
    {
        auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameters[i]);
        ASSERT_NE (hosted, nullptr);
        names.add (parameters[i]->getName (100));
        ids.add (hosted->getParameterID().fromLastOccurrenceOf (":", false, false));
    }

    // The plug-in's parameters, each once, in strictly rising order of ID.
    auto sortedNames = names, sortedPluginOrder = pluginOrder;
    sortedNames.sort (false);
    sortedPluginOrder.sort (false);
    EXPECT_EQ (sortedNames, sortedPluginOrder);
    for (int i = 1; i < ids.size(); ++i)
        EXPECT_LT (ids[i - 1].compare (ids[i]), 0) << ids[i - 1] << " before " << ids[i];

    // Where some of them stand in each list (0 is the first entry).
    struct Row { const char* name; const char* id; int lv2Position, vst3Position; };
    const Row rows[] = {
        { "Attack", "attck", 1, 10 },
        { "Bypass#", "bypss", 8, 5 },
        { "log(x)", "cw_k27_kneetype_btn", 15, 67 },
        { "InfoDump", "infoDump", 27, 0 },
        { "Threshold", "trshld", 68, 8 },
    };
    for (const auto& row : rows)
    {
        EXPECT_EQ (names[row.lv2Position - 1], row.name);
        EXPECT_EQ (ids[row.lv2Position - 1], row.id) << row.name;
        EXPECT_EQ (pluginOrder[row.vst3Position], row.name);
    }

    // The host's bypass decides Bypass#: set alone, the next block puts it back.
    lv2Plugin->prepareToPlay (48000.0, 256);
    auto runBlock = [&lv2Plugin]
    {
        juce::AudioBuffer<float> buffer (juce::jmax (lv2Plugin->getTotalNumInputChannels(), lv2Plugin->getTotalNumOutputChannels()), 256);
        buffer.clear();
        juce::MidiBuffer midi;
        lv2Plugin->processBlock (buffer, midi);
        editortest::runQueuedCallbacks();
    };
    auto* pluginBypass = parameters[8];
    pluginBypass->setValue (1.0f);
    runBlock();
    EXPECT_EQ (pluginBypass->getValue(), 0.0f);

    hostBypass->setValue (1.0f);
    runBlock();
    EXPECT_EQ (pluginBypass->getValue(), 1.0f);

    hostBypass->setValue (0.0f);
    runBlock();
    EXPECT_EQ (pluginBypass->getValue(), 0.0f);
    lv2Plugin->releaseResources();
}

// The delay a host compensates is the one the plug-in reports, in every
// oversampling mode at the common rates, so that a partial mix and the delta
// signal line up: the fully wet path puts an impulse's peak on it and is
// delayed by it across the band (read from the phase of its impulse response
// at 1 and 10 kHz), the fully dry path is the input delayed by exactly that
// much, and the two null as deeply as the wet path's filters allow. The own
// 2x type leads by half a sample, which it keeps by design
// (tests/common/WetDryAlignment.h has the bounds).
//
// The VST3 alone: the LV2 client reports a latency changed by a parameter
// only from a message-thread timer, which a test that never waits cannot run.
TEST (HostedLatency, VST3ReportsTheDelayOfItsWetAndDryPathsInEveryModeAndRate)
{
    namespace alignment = vorex::test::alignment;
    juce::VST3PluginFormat format;
    const auto description = describeVst3 (format);
    ASSERT_NE (description, nullptr);

    struct Mode { const char* name; float on, type; };
    const Mode modes[] = { { "off", 0.0f, 0.0f }, { "Vint.", 1.0f, 0.0f }, { "Intel.", 1.0f, 0.5f }, { "HD", 1.0f, 1.0f } };
    constexpr int block = 512, length = 8 * block, at = 1000;

    for (const auto rate : alignment::rates)
        for (const auto& mode : modes)
        {
            const auto what = std::string (mode.name) + " at " + std::to_string ((int) rate);
            const auto expected = alignment::expectationFor (mode.name, rate);
            juce::String error;
            auto plugin = format.createInstanceFromDescription (*description, rate, block, error);
            ASSERT_NE (plugin, nullptr) << error;
            auto set = [&] (const char* name, float value)
            {
                for (auto* parameter : plugin->getParameters())
                    if (parameter->getName (100) == name)
                        return parameter->setValue (value);
                ADD_FAILURE() << "no parameter " << name;
            };

            // Settings reach the plug-in with the audio, so a block carries
            // them; preparing again reports at once the latency they call for
            // (hosts skip a prepare for the same rate and size unless the
            // plug-in was released). A tenth of a second of silence lets the
            // mix settle before the signal.
            const auto channels = juce::jmax (plugin->getTotalNumInputChannels(), plugin->getTotalNumOutputChannels());
            const auto settle = (int) std::ceil (0.1 * rate / block) * block;
            juce::MidiBuffer midi;
            auto runWith = [&] (float dryShare, const juce::AudioBuffer<float>& input)
            {
                set ("Mix", dryShare);
                set ("SOUL", 0.0f);
                set ("CLIP Pos", 1.0f); // off: nothing in the wet path but linear stages
                set ("OS SW.", mode.on);
                set ("OS TYPE", mode.type);
                plugin->prepareToPlay (rate, block);
                juce::AudioBuffer<float> carrier (channels, block);
                carrier.clear();
                plugin->processBlock (carrier, midi);
                plugin->releaseResources();
                plugin->prepareToPlay (rate, block);
                editortest::runQueuedCallbacks();

                juce::AudioBuffer<float> output (2, length);
                for (int start = -settle; start < length; start += block)
                {
                    juce::AudioBuffer<float> piece (channels, block);
                    piece.clear();
                    if (start >= 0)
                        for (int ch = 0; ch < 2; ++ch)
                            piece.copyFrom (ch, 0, input, ch, start, block);
                    plugin->processBlock (piece, midi);
                    if (start >= 0)
                        for (int ch = 0; ch < 2; ++ch)
                            output.copyFrom (ch, start, piece, ch, 0, block);
                }
                return output;
            };

            // The left channel's response to an impulse on both channels.
            juce::AudioBuffer<float> impulse (2, length);
            impulse.clear();
            impulse.setSample (0, at, 0.5f);
            impulse.setSample (1, at, 0.5f);
            auto responseOf = [&] (float dryShare)
            {
                const auto output = runWith (dryShare, impulse);
                std::vector<double> h ((size_t) (length - at));
                for (size_t i = 0; i < h.size(); ++i)
                    h[i] = output.getSample (0, at + (int) i) / 0.5;
                return h;
            };

            const auto wet = responseOf (0.0f);
            const auto latency = plugin->getLatencySamples();
            if (mode.on == 0.0f)
                EXPECT_EQ (latency, 0) << what;

            const auto peak = (int) (std::max_element (wet.begin(), wet.end(), [] (double a, double b) { return std::abs (a) < std::abs (b); })
                                     - wet.begin());
            // On the latency; half a sample early is a tie the own 2x type may break either way.
            EXPECT_LE (std::abs (peak - (latency - expected.lead)), 0.5) << what << ": impulse peak at " << peak;
            EXPECT_NEAR (alignment::delayAt (wet, 1000.0, rate, latency), latency - expected.lead, expected.delayTolerance1k) << what << ", 1 kHz";
            EXPECT_NEAR (alignment::delayAt (wet, 10000.0, rate, latency), latency - expected.lead, expected.delayTolerance10k) << what << ", 10 kHz";

            juce::AudioBuffer<float> noise (2, length);
            juce::Random random (7);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < length; ++i)
                    noise.setSample (ch, i, random.nextFloat() - 0.5f);
            const auto dry = runWith (1.0f, noise);
            EXPECT_EQ (plugin->getLatencySamples(), latency) << what;
            int mismatches = 0;
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < length; ++i)
                    if (dry.getSample (ch, i) != (i >= latency ? noise.getSample (ch, i - latency) : 0.0f))
                        ++mismatches;
            EXPECT_EQ (mismatches, 0) << what << ": the dry path is not the input delayed by the reported latency";

            const auto null = alignment::nullOf (wet, responseOf (1.0f), rate);
            EXPECT_LT (null.depthDb, expected.nullDb) << what << ": null of the wet path against the dry path, 20 Hz to 20 kHz";
            EXPECT_LT (std::abs (null.gainDb), 0.2) << what << ": the level match";
        }
}

// A host opens the editor in a window of its own, resizes it and closes it.
// The plug-in keeps the window on its aspect ratio inside its limits.
TEST (HostedEditor, VST3OpensResizesAndCloses)
{
    juce::VST3PluginFormat format;
    auto plugin = instantiateVst3 (format, 48000.0, 512);
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (48000.0, 512);

    for (int round = 0; round < 3; ++round)
    {
        std::unique_ptr<juce::AudioProcessorEditor> window (plugin->createEditorIfNeeded());
        ASSERT_NE (window, nullptr);
        EXPECT_EQ (window->getWidth(), 1167);
        EXPECT_EQ (window->getHeight(), 346);

        window->addToDesktop (0);
        window->setVisible (true);
        editortest::runQueuedCallbacks();

        struct Case { int askedWidth, askedHeight; };
        for (const auto& c : { Case { 1500, 445 }, Case { 1600, 300 }, Case { 900, 300 }, Case { 1300, 386 } })
        {
            window->setSize (c.askedWidth, c.askedHeight);
            editortest::runQueuedCallbacks();

            const auto w = window->getWidth(), h = window->getHeight();
            EXPECT_NEAR ((double) w / h, 1167.0 / 346.0, 0.01) << w << " x " << h;
            EXPECT_GE (w, 1167);
            EXPECT_GE (h, 346);
        }

        window->setSize (1500, 445);
        editortest::runQueuedCallbacks();
        EXPECT_NEAR (window->getWidth(), 1500, 4);

        window.reset();
        editortest::runQueuedCallbacks();
        EXPECT_EQ (plugin->getActiveEditor(), nullptr);
    }

    plugin->releaseResources();
}

// What a host lists before it loads anything: the VST3 factory's class
// entry and the LV2 manifest carry the product version and, for VST3, the
// sub-categories hosts sort plug-ins by.
TEST (HostMetadata, VST3ReportsItsCategoriesAndVersion)
{
    juce::VST3PluginFormat format;
    const auto description = describeVst3 (format);
    ASSERT_NE (description, nullptr);

    EXPECT_EQ (description->category, "Fx|Dynamics");
    EXPECT_EQ (description->version, "2.2.2");
}

TEST (HostMetadata, LV2ManifestCarriesTheVersion)
{
    const auto ttl = juce::File (VOREX_LV2_BUNDLE).getChildFile ("dsp.ttl").loadFileAsString();
    ASSERT_TRUE (ttl.isNotEmpty());

    EXPECT_TRUE (ttl.contains ("doap:revision \"2.2.2\""));
    EXPECT_TRUE (ttl.contains ("lv2:minorVersion 2 ;"));
    EXPECT_TRUE (ttl.contains ("lv2:microVersion 2 ;"));
}

INSTANTIATE_TEST_SUITE_P (Formats, HostedPlugin, ::testing::ValuesIn (formats),
                          [] (const auto& info) { return std::string (info.param.name); });
