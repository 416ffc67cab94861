// The user guide names every parameter as the plug-in does: its reference
// table holds one row per host parameter, in the host's order, with the name,
// the ID and the texts of the minimum, maximum and default that the plug-in
// shows, and the named positions of every switch appear as the guide lists
// them. A parameter renamed, re-ranged or given another default in code
// makes the committed guides stale until they are rendered again.

#include "GuideTestSupport.h"

#include "processor/PluginProcessor.h"

#include <cmath>
#include <map>

namespace
{
    using namespace guidetest;

    juce::String textAt (const juce::RangedAudioParameter& p, float value)
    {
        return p.getText (p.convertTo0to1 (value), 1024);
    }

    // A row of the guide's reference table as the plug-in would print it:
    // number, name, ID, minimum, maximum, default; trailing empty texts left out.
    juce::StringArray expectedRow (const juce::RangedAudioParameter& p, int index)
    {
        const auto& range = p.getNormalisableRange();
        juce::StringArray row { juce::String (index + 1), p.getName (1024), p.getParameterID(),
                                textAt (p, range.start), textAt (p, range.end),
                                p.getText (p.getDefaultValue(), 1024) };
        while (row.size() > 0 && row[row.size() - 1].isEmpty())
            row.remove (row.size() - 1);
        return row;
    }

    // The rows of the reference table, by ID: the lines after its heading that
    // start with a number, cut at runs of two or more spaces.
    std::map<juce::String, juce::StringArray> referenceRows (const juce::String& layoutText)
    {
        std::map<juce::String, juce::StringArray> rows;
        bool inTable = false;

        for (const auto& line : juce::StringArray::fromLines (layoutText))
        {
            const auto trimmed = line.trim();
            if (trimmed == "Parameter reference")
                inTable = true;
            if (! inTable || trimmed.isEmpty() || ! juce::CharacterFunctions::isDigit (trimmed[0]))
                continue;

            juce::StringArray cells;
            juce::String rest = trimmed;
            while (rest.isNotEmpty())
            {
                const auto gap = rest.indexOf ("  ");
                cells.add (gap < 0 ? rest : rest.substring (0, gap));
                rest = gap < 0 ? juce::String() : rest.substring (gap).trimStart();
            }

            if (cells.size() >= 3 && cells[0].containsOnly ("0123456789"))
                rows[cells[2]] = cells;
        }
        return rows;
    }

    // The named positions of a switch, as the guide lists them: every whole
    // value of a small range with steps of one, or with finer steps that show
    // a position's text (a switch that also takes values in between).
    juce::StringArray positionsOf (const juce::RangedAudioParameter& p)
    {
        const auto& range = p.getNormalisableRange();
        const auto span = range.end - range.start;
        if (range.start != std::floor (range.start) || range.end != std::floor (range.end) || span < 1.0f || span > 8.0f)
            return {};

        juce::StringArray texts;
        for (auto v = range.start; v <= range.end; v += 1.0f)
            texts.add (textAt (p, v));

        const bool isSwitch = range.interval >= 1.0f || texts.contains (textAt (p, range.start + range.interval));
        texts.removeEmptyStrings();
        return isSwitch ? texts : juce::StringArray();
    }

    // The text without its white space: pdftotext reads the narrow space in
    // "0 %" or "0 · 1" as none, and a table cell may wrap anywhere.
    juce::String withoutSpace (const juce::String& text)
    {
        return text.removeCharacters (" \t\r\n\f");
    }

    juce::String rowText (const juce::StringArray& cells)
    {
        juce::StringArray compact;
        for (const auto& cell : cells)
            compact.add (withoutSpace (cell));
        return compact.joinIntoString (" | ");
    }
}

class GuideParameterTableTest : public ::testing::Test
{
protected:
    PluginProcessor processor; // in the test's own documents folder
};

TEST_F (GuideParameterTableTest, TheReferenceTableIsThePluginsParameterTable)
{
    const auto& parameters = processor.getParameters();
    ASSERT_FALSE (parameters.isEmpty());

    for (const char* file : { userGuide, userGuideDark })
    {
        const auto rows = referenceRows (textOf (committed (file), true));
        ASSERT_FALSE (rows.empty()) << file << ": no reference table found";

        juce::StringArray liveIDs;
        for (int i = 0; i < parameters.size(); ++i)
        {
            auto* p = dynamic_cast<juce::RangedAudioParameter*> (parameters[i]);
            ASSERT_NE (p, nullptr);
            liveIDs.add (p->getParameterID());

            const auto row = rows.find (p->getParameterID());
            if (row == rows.end())
            {
                ADD_FAILURE() << file << ": no row for \"" << p->getParameterID() << "\"";
                continue;
            }
            EXPECT_EQ (rowText (row->second), rowText (expectedRow (*p, i))) << file;
        }

        // No row for a parameter the plug-in no longer has.
        for (const auto& [id, cells] : rows)
            EXPECT_TRUE (liveIDs.contains (id)) << file << ": a row for \"" << id << "\", which is no parameter";
    }
}

TEST_F (GuideParameterTableTest, EverySwitchIsDescribedWithItsPositions)
{
    const auto text = withoutSpace (textOf (committed (userGuide), false));
    int switches = 0;

    for (auto* parameter : processor.getParameters())
    {
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        ASSERT_NE (p, nullptr);

        const auto positions = positionsOf (*p);
        if (positions.isEmpty())
            continue;

        ++switches;
        EXPECT_TRUE (text.contains (withoutSpace (positions.joinIntoString (" · "))))
            << "\"" << p->getName (1024) << "\": " << positions.joinIntoString (" · ");
    }

    // The clipper position, oversampling type, classes, stereo mode, mix and
    // O2 positions, slope, mixing rule and low cut, and the on/off switches.
    EXPECT_GT (switches, 10);
}
