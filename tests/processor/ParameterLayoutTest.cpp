/*
 * Checks the processor's parameter set as a host sees it: the exact order and IDs of the 68
 * parameters, their ranges and defaults, how each value is shown as text, and how typed text is
 * read back. Every test builds a fresh processor inside the fixture's empty documents folder.
 * Parameters are reached either through the fixture's param helper or through the host-facing
 * parameter list. The last test sweeps every step of every range, so it catches show/read
 * mismatches that the hand-picked rows would miss.
 */
#include "ProcessorFixture.h"

namespace
{
    // Host index i must carry layoutOrder[i], and the list holds 68 IDs. Inserting or moving an ID
    // here or in the processor shifts every later index and fails both per-index checks.
    const char* const layoutOrder[] = {
        "infoDump", "hpass", "outvol", "invol", "mix", "bypss", "phaseflip", "mixedphaseflip",
        "trshld", "ratio", "attck", "rls", "gainrl", "knee", "scbtn", "modvin",
        "inlpbellgain", "inlpbellfreq", "inhpbellgain", "inhpbellfreq", "autorl", "autoat", "masvol", "inclass",
        "outclass", "link", "sclpbellgain", "sclpbellfreq", "schpbellgain", "schpbellfreq", "schsw", "inbandsw1",
        "inbandsw2", "scbandsw1", "scbandsw2", "clipper", "cw_k27_clipperrls_sldr", "o2", "pressure", "clipposbtn",
        "expbtn", "osbtn", "oversampletype", "sidechain", "delta", "ineq1onoff", "ineq2onoff", "sceq1onoff",
        "sceq2onoff", "msbtn", "brickbtn", "brickthreshold", "cw_k27_bwrls_sldr", "solomidsidebtn", "soul", "autoattackspd",
        "autorlsspd", "intrim", "outtrim", "mixpos", "scfilterorder", "mixingrule", "o2pos", "cw_k27_k514hpf",
        "cw_k27_linkper", "cw_k27_attackgroove_btn", "cw_k27_releasegroove_btn", "cw_k27_kneetype_btn"
    };
}

TEST_F (ProcessorTest, HostSeesTheSixtyEightParametersInLayoutOrder)
{
    PluginProcessor p;
    const auto& parameters = p.getParameters();

    // Both the host-visible list and the processor's own ID list must hold exactly 68 entries
    // before the indexed loop runs, because it reads layoutOrder by the same index.
    ASSERT_EQ (parameters.size(), 68);
    ASSERT_EQ (p.parameterIDs.size(), 68);

    for (int i = 0; i < 68; ++i)
    {
        // The cast gives null for a parameter without an ID, and the assert stops the test before
        // paramID would be read through it.
        auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameters[i]);
        ASSERT_NE (withId, nullptr);
        EXPECT_EQ (withId->paramID, layoutOrder[i]) << "index " << i;
        EXPECT_EQ (p.parameterIDs[i], layoutOrder[i]) << "index " << i;
        // Every parameter shares version hint 1, an empty unit label, the generic category and
        // automation support.
        EXPECT_EQ (withId->getVersionHint(), 1);
        EXPECT_TRUE (withId->getLabel().isEmpty());
        EXPECT_EQ (withId->getCategory(), juce::AudioProcessorParameter::genericParameter);
        EXPECT_TRUE (withId->isAutomatable());
    }

    // A plain build must neither list these keys nor resolve them by ID. The gain reduction key
    // cw_k64_aax appears only when the processor is built as AAX.
    for (auto key : { "cw_k64_aax", "metermode", "theme", "clipmetermode" })
    {
        EXPECT_FALSE (p.parameterIDs.contains (key));
        EXPECT_EQ (p.apvts.getParameter (key), nullptr);
    }

    // The host's bypass control must be the very same object as the bypss parameter, not a second
    // parameter.
    EXPECT_EQ (p.getBypassParameter(), p.apvts.getParameter ("bypss"));
    EXPECT_EQ (p.getName(), "K27 Vorex");
}

TEST_F (ProcessorTest, RangesAndDefaultsFollowTheTable)
{
    // min, max and def are all in real units. min and max are compared with the range's start and
    // end; def is checked both as the declared default and as the live value after construction.
    struct Row { const char* id; const char* name; float min, max, def; };
    const Row rows[] = {
        { "hpass", "S/C HPF", 9.0f, 1000.0f, 9.0f },
        { "mix", "Mix", 0.0f, 1.0f, 0.0f },
        { "trshld", "Threshold", -50.0f, 0.0f, 0.0f },
        { "ratio", "Ratio", 1.0f, 50.0f, 1.0f },
        { "attck", "Attack", 0.000001f, 0.25f, 0.0228f },
        { "rls", "Release", 0.000001f, 2.5f, 0.081f },
        { "gainrl", "GR Limit", 0.0f, 50.0f, 50.0f },
        { "inlpbellfreq", "IN EQ1 Freq", 15.0f, 20000.0f, 45.0f },
        { "inhpbellfreq", "IN EQ2 Freq", 15.0f, 20000.0f, 9000.0f },
        { "cw_k27_clipperrls_sldr", "CLIP Rls", 0.1f, 10.0f, 10.0f },
        { "pressure", "PSI", 0.0f, 10.0f, 10.0f },
        { "clipposbtn", "CLIP Pos", 0.0f, 4.0f, 1.0f },
        { "oversampletype", "OS TYPE", 0.0f, 2.0f, 1.0f },
        { "cw_k27_bwrls_sldr", "LMT Rls", 3.0f, 10.0f, 10.0f },
        { "soul", "SOUL", 0.0f, 100.0f, 100.0f },
        { "scfilterorder", "S/C Filter Type", 0.0f, 1.0f, 1.0f },
        { "o2pos", "O2 Pos", 0.0f, 1.0f, 1.0f },
        { "cw_k27_linkper", "Link %", 0.0f, 100.0f, 100.0f },
        { "cw_k27_attackgroove_btn", "ATK Groove", 0.0f, 1.0f, 1.0f },
        { "cw_k27_kneetype_btn", "log(x)", 0.0f, 1.0f, 0.0f },
        { "bypss", "Bypass#", 0.0f, 1.0f, 0.0f },
    };

    PluginProcessor p;
    for (const auto& row : rows)
    {
        auto& parameter = param (p, row.id);
        const auto& range = parameter.getNormalisableRange();
        // A limit of 100 characters is high enough that the full name is compared.
        EXPECT_EQ (parameter.getName (100), row.name) << row.id;
        EXPECT_FLOAT_EQ (range.start, row.min) << row.id;
        EXPECT_FLOAT_EQ (range.end, row.max) << row.id;
        // getDefaultValue is normalised, so it is converted back before comparing; for example,
        // attck's default comes back as 0.0228.
        EXPECT_NEAR (parameter.convertFrom0to1 (parameter.getDefaultValue()), row.def, 1.0e-6f) << row.id;
        // The live value must also equal the default, so the start-up preset load at construction
        // must not move it.
        EXPECT_NEAR (getValue (p, row.id), row.def, 1.0e-6f) << row.id;
    }
}

TEST_F (ProcessorTest, ValueTextsThroughTheRealParameters)
{
    // value is in real units; the loop normalises it before asking for text.
    struct Row { const char* id; float value; const char* text; };
    // The rows pin the unit switches. attck shows microseconds below 1 ms (0.0005 gives 500.00 us)
    // and milliseconds from 1 ms on. inhpbellfreq shows whole Hz up to 999 and kHz with two
    // decimals from 1000. The bell gains show value / 0.12, so 1.2 gives 10.00 and 0.9 gives 7.50.
    // hpass at its 9 Hz minimum shows OFF.
    const Row rows[] = {
        { "hpass", 9.0f, "OFF" },
        { "hpass", 10.0f, "10" },
        { "attck", 0.0228f, "22.80 ms" },
        { "attck", 0.0005f, "500.00 us" },
        { "attck", 0.001f, "1.00 ms" },
        { "rls", 0.081f, "81.00 ms" },
        { "rls", 2.5f, "2500.00 ms" },
        { "inlpbellgain", 1.2f, "10.00" },
        { "inlpbellgain", 0.6f, "5.00" },
        { "schpbellgain", 0.9f, "7.50" },
        { "masvol", -0.004f, "0.00 dB" },  // not "-0.00 dB", which would read back as 0.00 dB
        { "masvol", -0.006f, "-0.01 dB" },
        { "inhpbellfreq", 9000.0f, "9.00 kHz" },
        { "inhpbellfreq", 999.0f, "999 Hz" },
        { "inhpbellfreq", 1000.0f, "1.00 kHz" },
        { "mix", 0.25f, "25% D" },
        { "o2", 0.5f, "50.00" },
        { "ratio", 4.0f, "4.00:1" },
        { "trshld", -3.5f, "-3.50 dB" },
        { "clipper", -3.5f, "-3.5 dB" },
        { "cw_k27_clipperrls_sldr", 10.0f, "10.0 ms" },
        { "clipposbtn", 1.0f, "CLIP > OUT" },
        { "clipposbtn", 0.0f, "RAW > CLIP" },
        { "clipposbtn", 2.5f, "OFF" },
        { "clipposbtn", 4.0f, "OFF" },
        { "inclass", 0.0f, "NO TR" },
        { "inclass", 1.0f, "Class A" },
        { "outclass", 2.0f, "Class A/B" },
        { "mixingrule", 3.0f, "sin6dB" },
        { "mixingrule", 1.0f, "Balanced" },
        { "oversampletype", 2.0f, "HD" },
        { "msbtn", 1.0f, "MID" },
        { "msbtn", 2.0f, "SIDE" },
        { "mixpos", 1.0f, "POST" },
        { "scfilterorder", 0.0f, "1 Pole" },
        { "cw_k27_k514hpf", 3.0f, "MH" },
        { "cw_k27_linkper", 100.0f, "100 %" },
        { "soul", 100.0f, "100" },
        { "pressure", 10.0f, "10.0" },
        { "bypss", 1.0f, "ON" },
        { "delta", 0.0f, "OFF" },
        { "schsw", 1.0f, "IN" },
        { "schsw", 0.0f, "S/C" },
        { "infoDump", 1.0f, "" },
    };

    PluginProcessor p;
    for (const auto& row : rows)
    {
        auto& parameter = param (p, row.id);
        // A host asking for 4 characters still gets the whole text.
        EXPECT_EQ (parameter.getText (parameter.convertTo0to1 (row.value), 4), row.text) << row.id << " at " << row.value;
    }
}

TEST_F (ProcessorTest, TextReadersThroughTheRealParameters)
{
    // A tolerance of 0 demands the exact value after converting back. The small tolerances absorb
    // float rounding through the normalised range.
    struct Row { const char* id; const char* text; float value; float tolerance; };
    // Unit suffixes and letter case are accepted ("500 US", "2K"). A bare number is taken as
    // milliseconds for attck (22.8 gives 0.0228 s) and as a percent for mix and o2 (25 gives
    // 0.25). Text with no number gives the in-range value nearest 0: trshld (-50..0) gives 0 and
    // ratio (1..50) gives 1. For bypss, 0.5 reads as on.
    const Row rows[] = {
        { "attck", "500us", 0.0005f, 1.0e-6f },
        { "attck", "500 US", 0.0005f, 1.0e-6f },
        { "attck", "22.8", 0.0228f, 1.0e-6f },
        { "attck", "22.8 ms", 0.0228f, 1.0e-6f },
        { "inlpbellgain", "10", 1.2f, 1.0e-6f },
        { "inhpbellgain", "7.50", 0.9f, 1.0e-6f },
        { "sclpbellgain", "9.00", 1.08f, 1.0e-6f },
        { "inhpbellfreq", "2k", 2000.0f, 0.0f },
        { "inhpbellfreq", "2K", 2000.0f, 0.0f },
        { "inhpbellfreq", "2000", 2000.0f, 0.0f },
        { "inhpbellfreq", "9.00 kHz", 9000.0f, 0.0f }, // what it shows reads back
        { "mix", "25", 0.25f, 1.0e-6f },
        { "mix", "25% D", 0.25f, 1.0e-6f },
        { "o2", "50", 0.5f, 1.0e-6f },
        { "trshld", "-3.5 dB", -3.5f, 1.0e-5f },
        { "trshld", "junk", 0.0f, 0.0f },          // no number: nearest to 0 in range
        { "ratio", "junk", 1.0f, 0.0f },
        // Texts that parse to NaN or infinity still give a finite value in range.
        { "trshld", "nan", 0.0f, 0.0f },
        { "trshld", "-inf", -50.0f, 0.0f },
        { "ratio", "inf", 50.0f, 0.0f },
        { "inhpbellfreq", "1e999", 20000.0f, 0.0f },
        { "inlpbellgain", "NaN", 0.0f, 0.0f },
        { "bypss", "1", 1.0f, 0.0f },
        { "bypss", "0.5", 1.0f, 0.0f },
        { "bypss", "0", 0.0f, 0.0f },
        { "bypss", "on", 1.0f, 0.0f },
        { "bypss", " OFF ", 0.0f, 0.0f },
        { "bypss", "junk", 0.0f, 0.0f },
        { "oversampletype", "hd", 2.0f, 0.0f },
        { "oversampletype", "No OS", 0.0f, 0.0f }, // shown for no value in range: read as a number
        { "clipposbtn", "off", 4.0f, 0.0f },
        { "clipposbtn", "3", 3.0f, 0.0f },
        { "scfilterorder", "1 Pole", 0.0f, 0.0f }, // not the number 1 it starts with
    };

    PluginProcessor p;
    for (const auto& row : rows)
    {
        auto& parameter = param (p, row.id);
        const float normalised = parameter.getValueForText (row.text);
        // The reader must never hand the host NaN or infinity. The assert stops the row before the
        // range checks would compare a non-finite value.
        ASSERT_TRUE (std::isfinite (normalised)) << row.id << " '" << row.text << "'";
        EXPECT_GE (normalised, 0.0f);
        EXPECT_LE (normalised, 1.0f);
        // The comparison is made in real units after converting back, so the result must land on
        // the range's own value.
        EXPECT_NEAR (parameter.convertFrom0to1 (normalised), row.value, row.tolerance) << row.id << " '" << row.text << "'";
    }

}

// Whatever text a parameter shows, for any value it can take, a host that
// hands it back (in any letter case) to the parameter's reader gets a value
// that shows the same text. Every legal value of every parameter is shown;
// each distinct text is then read back.
TEST_F (ProcessorTest, EveryShownTextReadsBackToTheSameText)
{
    PluginProcessor p;
    ASSERT_EQ (p.getParameters().size(), 68);

    for (auto* parameter : p.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        ASSERT_NE (ranged, nullptr);
        const auto& id = ranged->paramID;
        const auto& range = ranged->getNormalisableRange();
        // A zero interval would make the step count below infinite, so every parameter must be
        // stepped.
        ASSERT_GT (range.interval, 0.0f) << id;

        // This counts the steps across the range. For example, a 0..4 range with interval 1 gives
        // 4 steps, so k runs over the five values 0, 1, 2, 3 and 4.
        const auto steps = (int) std::lround ((range.end - range.start) / range.interval);
        ASSERT_GE (steps, 1) << id;
        juce::String previous;
        int failures = 0;

        // At most 5 failures are reported per parameter, so one broken formatter cannot flood the
        // output. The count restarts for each parameter.
        for (int k = 0; k <= steps && failures < 5; ++k)
        {
            const auto shown = ranged->getText (range.convertTo0to1 (range.start + (float) k * range.interval), 0);
            if (k > 0 && shown == previous)
                continue; // texts rise with the value: each distinct one once
            previous = shown;

            juce::StringArray variants { shown, shown.toLowerCase(), shown.toUpperCase() };
            variants.removeDuplicates (false); // a text without letters once

            for (const auto& typed : variants)
            {
                // The round trip compares texts, not values, so a reader that lands on another
                // step showing the same text still passes.
                const auto readBack = ranged->getText (ranged->getValueForText (typed), 0);
                if (readBack != shown)
                {
                    ++failures;
                    ADD_FAILURE() << id << ": '" << typed << "' reads back as '" << readBack << "'";
                }
            }
        }
    }
}
