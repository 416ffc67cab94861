// The figures the guides state are the plug-in's: the facts tool, which
// measures them on the processor, still prints exactly the facts the PDFs
// were rendered from (docs/guides/guide-facts.json), and every figure the
// sources name appears in the rendered PDFs as that file has it. A change of
// a parameter, a default or the processing that moves a figure fails here
// until the guides are rendered again (scripts/render-guides.py).

#include "GuideTestSupport.h"

#include <cmath>
#include <cstdio>
#include <set>

namespace
{
    using namespace guidetest;

    juce::File committedFacts() { return guidesFolder().getChildFile ("guide-facts.json"); }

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
        }
        return names;
    }

    // The number as the renderer prints it (a true minus sign, the figure's
    // decimals), or "silence" for a figure below any level.
    juce::String printed (const juce::var& figure, const juce::String& form)
    {
        if (figure["value"].isVoid())
            return "silence";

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
    const auto result = run ({ VOREX_GUIDE_FACTS, "json" });
    ASSERT_TRUE (result.started);
    ASSERT_EQ (result.exitCode, 0);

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
                const auto expected = number + (form == "fig" && number != "silence" ? figure["unit"].toString() : juce::String());
                EXPECT_TRUE (text.contains (withoutSpace (expected))) << pdf << ": " << name << " as \"" << expected << "\"";
                ++checked;
            }
        }
    }

    // The user guide states dozens of figures; none read means none was checked.
    EXPECT_GT (checked, 50);
}
