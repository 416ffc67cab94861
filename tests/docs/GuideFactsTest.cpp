// The figures the guides state are the plug-in's: the facts tool, which
// measures them on the processor, still prints exactly the facts the PDFs
// were rendered from (docs/guides/guide-facts.json), and every figure the
// sources name appears in the rendered PDFs as that file has it. A change of
// a parameter, a default or the processing that moves a figure fails here
// until the guides are rendered again (scripts/render-guides.py).
// The tool refuses a recipe that names a control doing nothing at its
// settings, a figure of a steady signal that depends on where its window
// lies, a meter figure the sources state in another mode than it was read
// in, and a figure the sources state without the settings it was measured
// at: each is tried here on planted faults.

#include "GuideTestSupport.h"

#include "tools/guide/GuideSourceCheck.h"

#include <cmath>
#include <cstdio>
#include <set>

namespace
{
    using namespace guidetest;

    juce::File committedFacts() { return guidesFolder().getChildFile ("guide-facts.json"); }

    // The tool measures everything on every run; on a loaded machine that takes a while.
    constexpr int toolTimeoutMs = 300000;

   #ifdef VOREX_GUIDE_FACTS
    // The facts tool run with `arguments` and `more` after them, with what it
    // printed on both streams.
    Run runTool (juce::StringArray arguments, const juce::StringArray& more)
    {
        arguments.insert (0, VOREX_GUIDE_FACTS);
        arguments.addArray (more);
        return run (arguments, true, toolTimeoutMs);
    }
   #endif

    // The figure names a source uses as {{fig:NAME}}, {{num:NAME}} or {{abs:NAME}}, with the form.
    std::set<std::pair<juce::String, juce::String>> figuresNamedIn (juce::String source)
    {
        // Comments describe the markup; they name no figure.
        for (int start; (start = source.indexOf ("<!--")) >= 0;)
            source = source.substring (0, start) + source.substring (source.indexOf (start, "-->") + 3);

        std::set<std::pair<juce::String, juce::String>> names;
        for (int at = source.indexOf ("{{"); at >= 0; at = source.indexOf (at + 2, "{{"))
        {
            const auto inner = source.substring (at + 2, source.indexOf (at, "}}"));
            const auto form = inner.upToFirstOccurrenceOf (":", false, false);
            if (form == "fig" || form == "num" || form == "abs")
                names.insert ({ form, inner.fromFirstOccurrenceOf (":", false, false) });
            else if (form == "meter") // {{meter:NAME:MODE}} prints as {{fig:NAME}} does
                names.insert ({ "fig", inner.fromFirstOccurrenceOf (":", false, false).upToFirstOccurrenceOf (":", false, false) });
        }
        return names;
    }

    // The number as the renderer prints it (a true minus sign, the figure's
    // decimals), "silence" for a figure below any level, or "floor" for one
    // at the floor of its measurement.
    juce::String printed (const juce::var& figure, const juce::String& form)
    {
        if (figure["value"].isVoid())
            return "silence";
        if ((bool) figure["atFloor"])
            return "floor";

        auto value = (double) figure["value"];
        if (form == "abs")
            value = std::abs (value);

        char buffer[64];
        std::snprintf (buffer, sizeof (buffer), "%.*f", (int) figure["decimals"], std::abs (value));
        const juce::String text (buffer);
        return (value < 0.0 && text.getDoubleValue() != 0.0 ? juce::String (juce::CharPointer_UTF8 ("\xe2\x88\x92")) : juce::String()) + text;
    }

    juce::String withoutSpace (const juce::String& text)
    {
        return text.removeCharacters (juce::String (" \t\r\n\f") + juce::String (juce::CharPointer_UTF8 ("\xc2\xa0")));
    }
}

TEST (GuideFactsTest, TheToolStillPrintsTheFactsTheGuidesWereRenderedFrom)
{
   #ifndef VOREX_GUIDE_FACTS
    GTEST_SKIP() << "built without the guide facts tool (VOREX_BUILD_TOOLS off)";
   #else
    // With the sources, as the guide renderer runs it.
    const juce::StringArray command { VOREX_GUIDE_FACTS, "json", "--guides", guidesFolder().getFullPathName() };
    const auto result = run (command, false, toolTimeoutMs);
    ASSERT_TRUE (result.started);
    ASSERT_EQ (result.exitCode, 0) << run (command, true, toolTimeoutMs).output;

    const auto committed = committedFacts().loadFileAsString();
    ASSERT_TRUE (committed.isNotEmpty()) << committedFacts().getFullPathName();

    if (result.output == committed)
        return;

    // Say where they part, so the stale figure is named.
    const auto now = juce::StringArray::fromLines (result.output);
    const auto then = juce::StringArray::fromLines (committed);
    for (int i = 0; i < juce::jmax (now.size(), then.size()); ++i)
        if (now[i] != then[i])
        {
            ADD_FAILURE() << "the plug-in no longer gives the facts the guides state; render them again "
                             "(scripts/render-guides.py). First difference, line " << (i + 1) << ":\n  committed: "
                          << then[i] << "\n  now:       " << now[i];
            return;
        }
    ADD_FAILURE() << "the facts differ from the committed ones";
   #endif
}

TEST (GuideFactsTest, EveryFigureTheSourcesNameIsInTheirPdfsAsTheFactsHaveIt)
{
    const auto facts = juce::JSON::parse (committedFacts());
    ASSERT_TRUE (facts.isObject());
    const auto figures = facts["figures"];
    ASSERT_TRUE (figures.isObject());

    struct Guide { const char* source; std::vector<const char*> pdfs; };
    const Guide guides[] = {
        { "user-guide.html", { userGuide, userGuideDark } },
        { "preset-guide.html", { presetGuide } },
    };

    int checked = 0;
    for (const auto& guide : guides)
    {
        const auto names = figuresNamedIn (guidesFolder().getChildFile (guide.source).loadFileAsString());

        for (auto* pdf : guide.pdfs)
        {
            const auto text = withoutSpace (textOf (committed (pdf), false));

            for (const auto& [form, name] : names)
            {
                const auto figure = figures[name.toRawUTF8()];
                if (! figure.isObject())
                {
                    ADD_FAILURE() << guide.source << " names \"" << name << "\", which the facts do not hold";
                    continue;
                }

                const auto number = printed (figure, form);
                const auto bare = number == "silence" || number == "floor";
                const auto expected = number + (form == "fig" && ! bare ? figure["unit"].toString() : juce::String());
                EXPECT_TRUE (text.contains (withoutSpace (expected))) << pdf << ": " << name << " as \"" << expected << "\"";
                ++checked;
            }
        }
    }

    // The user guide states dozens of figures; none read means none was checked.
    EXPECT_GT (checked, 50);
}

TEST (GuideFactsTest, ARecipeControlThatDoesNothingAtTheRecipesSettingsStopsTheTool)
{
   #ifndef VOREX_GUIDE_FACTS
    GTEST_SKIP() << "built without the guide facts tool (VOREX_BUILD_TOOLS off)";
   #else
    // The colour recipe takes its level back with OUTPUT below 0 dB, where
    // the output transformer's class adds nothing; with OUTPUT above 0 dB the
    // same class colours, and the recipe may name it.
    struct Case { juce::StringArray more; bool passes; };
    const Case cases[] = {
        { {}, true },
        { { "outclass=1" }, false },
        { { "outclass=1", "outvol=6" }, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.more.joinIntoString (" "));
        const auto result = runTool ({ "recipe", "colourOnly" }, c.more);
        ASSERT_TRUE (result.started);
        EXPECT_EQ (result.exitCode, c.passes ? 0 : 1) << result.output;

        // The tool prints how far each control moves the recipe's figures, a line each.
        if (c.more.contains ("outclass=1"))
        {
            for (const auto& line : juce::StringArray::fromLines (result.output))
            {
                if (line.startsWith ("outclass "))
                {
                    EXPECT_EQ (line.contains ("less than the margin"), ! c.passes) << line;
                }
            }
        }
    }
   #endif
}

namespace
{
    // The guide sources copied into a folder of their own, with one
    // replacement in the user guide.
    juce::File sourcesWith (const juce::String& find, const juce::String& replaceWith)
    {
        const auto folder = vorex::test::makeTempFolder ("sources");
        for (auto* name : { "user-guide.html", "preset-guide.html" })
        {
            auto text = guidesFolder().getChildFile (name).loadFileAsString();
            if (juce::String (name) == "user-guide.html")
            {
                EXPECT_TRUE (text.contains (find)) << "the user guide no longer holds \"" << find << "\"";
                text = text.replace (find, replaceWith);
            }
            folder.getChildFile (name).replaceWithText (text);
        }
        return folder;
    }

    const juce::String clipFigure = "{{meter:recipe.loudness.mostClip:PEAK}}";
}

TEST (GuideFactsTest, AMeterFigureIsStatedInTheModeItWasReadInAndSaysSo)
{
    const auto facts = juce::JSON::parse (committedFacts());
    const auto figures = facts["figures"];
    ASSERT_TRUE (figures.isObject());
    ASSERT_EQ (figures["recipe.loudness.mostClip"]["mode"].toString(), "PEAK");

    const auto settings = facts["settings"];
    EXPECT_TRUE (GuideSourceCheck::check (figures, settings, guidesFolder()).isEmpty())
        << GuideSourceCheck::check (figures, settings, guidesFolder()).joinIntoString ("\n");

    struct Case { const char* what; juce::String find, replaceWith; const char* problem; };
    const Case cases[] = {
        { "named in the other mode", clipFigure, "{{meter:recipe.loudness.mostClip:RMS}}", "measured in PEAK mode" },
        { "stated as a plain figure", clipFigure, "{{fig:recipe.loudness.mostClip}}", "write it {{meter:recipe.loudness.mostClip:PEAK}}" },
        { "the mode not named before it", ", in PEAK mode as a new window shows it,", "", "does not name the PEAK mode" },
        { "a meter without modes given one", "{{fig:recipe.loudness.mostLimit}}", "{{meter:recipe.loudness.mostLimit:PEAK}}", "not read off a meter that has modes" },
    };

    for (const auto& c : cases)
    {
        const auto problems = GuideSourceCheck::check (figures, settings, sourcesWith (c.find, c.replaceWith));
        EXPECT_EQ (problems.size(), 1) << c.what << ":\n" << problems.joinIntoString ("\n");
        EXPECT_TRUE (problems.joinIntoString ("\n").contains (c.problem)) << c.what << ":\n" << problems.joinIntoString ("\n");
    }
}

TEST (GuideFactsTest, TheToolStopsWhenTheSourcesStateAMeterFigureInAnotherMode)
{
   #ifndef VOREX_GUIDE_FACTS
    GTEST_SKIP() << "built without the guide facts tool (VOREX_BUILD_TOOLS off)";
   #else
    const auto folder = sourcesWith (clipFigure, "{{meter:recipe.loudness.mostClip:RMS}}");
    const auto result = runTool ({ "json", "--guides", folder.getFullPathName() }, {});
    ASSERT_TRUE (result.started);
    EXPECT_EQ (result.exitCode, 1);
    EXPECT_TRUE (result.output.contains ("recipe.loudness.mostClip: stated as RMS but measured in PEAK mode")) << result.output;
   #endif
}

TEST (GuideFactsTest, AFigureMeasuredAwayFromTheDefaultsHasItsSettingsPrintedBesideIt)
{
    const auto facts = juce::JSON::parse (committedFacts());
    const auto figures = facts["figures"], settings = facts["settings"];
    ASSERT_TRUE (settings["aliasing"].isArray());

    struct Case { const char* what; juce::String find, replaceWith; int problems; const char* problem; };
    const Case cases[] = {
        // The table's note states them for its 20 figures and the peak beside them.
        { "the aliasing table's settings left out", "{{settings:aliasing}}", "SOUL 0", 21,
          "aliasing.classA7k.hd: measured with soul 0, clipposbtn OFF, invol 12.00 dB, which the text does not state" },
        // The EQ's settings lack EXT SC's THRESHOLD and RATIO.
        { "another group's settings, which lack some", "{{settings:extSc}}", "{{settings:eq}}", 3,
          "extSc.off: measured with soul 0, clipposbtn OFF, trshld -30.00 dB, ratio 4.00:1" },
        { "the settings of a group measured at the defaults", "{{settings:keyAhead}}", "{{settings:keyAhead}} {{settings:wetFlip}}", 1,
          "{{settings:wetFlip}}: no figures were measured at settings of that name" },
    };

    for (const auto& c : cases)
    {
        const auto problems = GuideSourceCheck::check (figures, settings, sourcesWith (c.find, c.replaceWith));
        EXPECT_EQ (problems.size(), c.problems) << c.what << ":\n" << problems.joinIntoString ("\n");
        EXPECT_TRUE (problems.joinIntoString ("\n").contains (c.problem)) << c.what << ":\n" << problems.joinIntoString ("\n");
    }
}

TEST (GuideFactsTest, TheWindowGuardStopsTheToolOnWindowsThatEndWithTheSignal)
{
   #ifndef VOREX_GUIDE_FACTS
    GTEST_SKIP() << "built without the guide facts tool (VOREX_BUILD_TOOLS off)";
   #else
    // The aliasing figures as they were once measured: a sine of 1.5 s,
    // measured over its last second. Intel. and HD are linear-phase, and on
    // that window they answer the sine's stop as well; on the guide's own
    // windows every figure holds on the second window too.
    struct Case { juce::StringArray windows; int exitCode; std::vector<const char*> named; };
    const Case cases[] = {
        { { "1.5", "0.5", "1.5" }, 1,
          { "not steady: aliasing.classA7k.hd: -108.19 dB", "-122.16 dB", "not steady: aliasing.classAB11k.intel: -104.03 dB", "-143.76 dB",
            "not steady: aliasing.noTr11k.hd: -103.11 dB" } },
        { {}, 0, { "aliasing.classA7k.hd -122.1", "aliasing.classAB11k.hd -143.5" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.windows.joinIntoString (" "));
        const auto result = runTool ({ "steady", "aliasing" }, c.windows);
        ASSERT_TRUE (result.started);
        EXPECT_EQ (result.exitCode, c.exitCode) << result.output;
        for (auto* text : c.named)
            EXPECT_TRUE (result.output.contains (text)) << text << " in\n" << result.output;
        EXPECT_EQ (result.output.contains ("not steady: aliasing.classA7k.off"), false) << "OS off has no filter that looks ahead";
    }
   #endif
}
