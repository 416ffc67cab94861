/*
 * Checks the two guide sources against the measured facts: each file is read, its HTML comments
 * are cut out, and its {{...}} placeholders are collected once, each with its source offset and
 * its position in the text a reader sees. Two passes then run over that same placeholder list.
 * checkMeterModes compares each figure's form and stated mode with the mode it was measured in.
 * checkSettings makes sure every figure measured at a settings group has a {{settings:...}} nearby
 * that covers that group. Problems are appended as lines of text, so every one found is reported
 * and no check stops at the first.
 */
#include "GuideSourceCheck.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
    // Cuts out each <!-- ... --> block, searching again from the start after every cut. A comment
    // with no closing --> removes everything from its opening to the end of the source.
    juce::String withoutComments (juce::String source)
    {
        for (int start; (start = source.indexOf ("<!--")) >= 0;)
        {
            const auto end = source.indexOf (start, "-->");
            source = source.substring (0, start) + (end >= 0 ? source.substring (end + 3) : juce::String());
        }
        return source;
    }

    // The text a reader sees of some markup: tags and other figures left out.
    juce::String plainText (const juce::String& markup)
    {
        // Drops every character from a '<' through the next '>', so an unclosed '<' hides the
        // rest. Only angle brackets are treated, so placeholder text such as {{meter:...}} stays
        // in the result as written.
        juce::String text;
        bool inTag = false;
        for (auto c : markup)
        {
            if (c == '<')
                inTag = true;
            else if (c == '>')
                inTag = false;
            else if (! inTag)
                text += c;
        }
        return text;
    }

    // A {{FORM:...}} of the source: its parts, where it starts in the source,
    // and where it stands in the text a reader sees.
    struct Placeholder
    {
        juce::StringArray parts;
        int at, textAt;
    };

    // Scans once and keeps two positions. i is the position in the source. textAt is the position
    // in the reader's text: it advances by one for each character outside a tag and by
    // printedLength for each placeholder. Braces inside a tag are not read as a placeholder. A {{
    // with no closing }} ends the scan, so no later placeholder of that file is collected.
    // Example: 'ab<b>c</b>{{fig:x}}' gives the figure textAt 3, and the text after it counts from
    // 9.
    std::vector<Placeholder> placeholdersOf (const juce::String& source)
    {
        // What a figure prints as, about: a short number and its unit.
        constexpr int printedLength = 6;

        // Whole characters, so that walking the text costs one step a character.
        const auto text = source.toUTF32();
        const auto length = (int) text.length();
        const auto at = [&] (int i) { return i < length ? text[i] : (juce::juce_wchar) 0; };

        std::vector<Placeholder> found;
        int textAt = 0;
        bool inTag = false;
        for (int i = 0; i < length; ++i)
        {
            const auto c = at (i);
            if (! inTag && c == '{' && at (i + 1) == '{')
            {
                int end = i + 2;
                while (end < length && ! (at (end) == '}' && at (end + 1) == '}'))
                    ++end;
                if (end >= length)
                    break;

                // The inner text runs from just after {{ to just before }}. Splitting it on ':'
                // with no quote characters gives parts such as meter, NAME and MODE.
                const juce::String inner (juce::CharPointer_UTF32 (text.getAddress() + i + 2), (size_t) (end - i - 2));
                found.push_back ({ juce::StringArray::fromTokens (inner, ":", ""), i, textAt });
                textAt += printedLength;
                // Setting i to the second '}' lets the loop's ++i resume just after the
                // placeholder.
                i = end + 1;
            }
            else if (c == '<')
                inTag = true;
            else if (c == '>')
                inTag = false;
            else if (! inTag)
                ++textAt;
        }
        return found;
    }

    // These four forms print a measured figure; settings and any other form are not figures.
    bool isFigure (const juce::String& form) { return form == "fig" || form == "num" || form == "abs" || form == "meter"; }

    // The group whose settings a figure was measured at: the longest group
    // name that is the figure's name or begins it before a dot.
    juce::String groupOf (const juce::String& name, const juce::var& settings)
    {
        // Example: for the name comp.attack.fast with groups comp and comp.attack, both keys match
        // and comp.attack wins because it is longer. compressor.x does not match comp, because a
        // dot must follow the key. With no match the result stays empty, which callers take as
        // measured at the defaults.
        juce::String group;
        if (auto* groups = settings.getDynamicObject())
            for (const auto& property : groups->getProperties())
            {
                const auto key = property.name.toString();
                if ((name == key || name.startsWith (key + ".")) && key.length() > group.length())
                    group = key;
            }
        return group;
    }

    // Whether the settings of group `stated` hold every setting of `group`.
    bool holds (const juce::var& settings, const juce::String& stated, const juce::String& group)
    {
        // A setting counts as held only when both its id and its value match. A group with no
        // settings is always held.
        const auto have = settings[stated.toRawUTF8()];
        const auto need = settings[group.toRawUTF8()];
        for (int k = 0; k < need.size(); ++k)
        {
            bool found = false;
            for (int j = 0; j < have.size() && ! found; ++j)
                found = have[j]["id"] == need[k]["id"] && have[j]["value"] == need[k]["value"];
            if (! found)
                return false;
        }
        return true;
    }

    // Renders a settings list as 'id text' pairs joined by commas, for the problem message.
    juce::String describe (const juce::var& list)
    {
        juce::StringArray texts;
        for (int k = 0; k < list.size(); ++k)
            texts.add (list[k]["id"].toString() + " " + list[k]["text"].toString());
        return texts.joinIntoString (", ");
    }

    // A figure the facts have no object for is passed over. For fig, num and abs, any recorded
    // mode is a problem, because a reading taken in a mode must use the meter form. For meter, the
    // third part must equal the recorded mode exactly, and the mode's name must appear in the last
    // modeNamedWithin characters of plain text before the placeholder.
    void checkMeterModes (const juce::var& figures, const juce::String& fileName, const juce::String& source,
                          const std::vector<Placeholder>& placeholders, juce::StringArray& problems)
    {
        for (const auto& p : placeholders)
        {
            const auto& form = p.parts[0];
            if (! isFigure (form))
                continue;

            const auto& name = p.parts[1];
            const auto figure = figures[name.toRawUTF8()];
            if (! figure.isObject())
                continue; // the renderer names figures the tool does not measure

            const auto where = fileName + ": " + name + ": ";
            const auto measuredIn = figure["mode"].toString();

            if (form != "meter")
            {
                if (measuredIn.isNotEmpty())
                    problems.add (where + "read off the " + figure["meter"].toString() + " meter in " + measuredIn
                                  + " mode; write it {{meter:" + name + ":" + measuredIn + "}} and name the mode before it");
                continue;
            }

            const auto& named = p.parts[2];
            if (measuredIn.isEmpty())
                problems.add (where + "not read off a meter that has modes");
            else if (named != measuredIn)
                problems.add (where + "stated as " + (named.isEmpty() ? juce::String ("no mode") : named) + " but measured in " + measuredIn + " mode");
            else if (! plainText (source.substring (0, p.at)).getLastCharacters (GuideSourceCheck::modeNamedWithin).contains (named))
                problems.add (where + "the text before it does not name the " + named + " mode");
        }
    }

    // The first pass requires each {{settings:G}} to name a group that is an array in the
    // settings. The second pass gives each figure whose name falls in a group a search for any
    // settings placeholder, before or after it, whose group holds every setting of the figure's
    // group. A stated group with extra settings therefore covers it as well.
    void checkSettings (const juce::var& settings, const juce::String& fileName, const std::vector<Placeholder>& placeholders,
                        juce::StringArray& problems)
    {
        for (const auto& p : placeholders)
            if (p.parts[0] == "settings" && ! settings[p.parts[1].toRawUTF8()].isArray())
                problems.add (fileName + ": {{settings:" + p.parts[1] + "}}: no figures were measured at settings of that name away from the defaults");

        for (const auto& p : placeholders)
        {
            if (! isFigure (p.parts[0]))
                continue;

            const auto& name = p.parts[1];
            const auto group = groupOf (name, settings);
            if (group.isEmpty())
                continue;

            const auto stated = std::any_of (placeholders.begin(), placeholders.end(), [&] (const Placeholder& s)
            {
                // Example: a figure at textAt 1000 accepts a settings placeholder anywhere from
                // textAt 400 to 1600.
                return s.parts[0] == "settings" && std::abs (s.textAt - p.textAt) <= GuideSourceCheck::settingsStatedWithin
                       && holds (settings, s.parts[1], group);
            });

            if (! stated)
                problems.add (fileName + ": " + name + ": measured with " + describe (settings[group.toRawUTF8()]) + ", which the text does not state within "
                              + juce::String (GuideSourceCheck::settingsStatedWithin) + " characters; write {{settings:" + group + "}} beside it");
        }
    }
}

// Both files are checked in turn. A missing file is reported by its full path and skipped, while
// problems inside a file are prefixed with its bare name.
juce::StringArray GuideSourceCheck::check (const juce::var& figures, const juce::var& settings, const juce::File& folder)
{
    juce::StringArray problems;
    for (auto* name : { "user-guide.html", "preset-guide.html" })
    {
        const auto file = folder.getChildFile (name);
        if (! file.existsAsFile())
        {
            problems.add (file.getFullPathName() + ": no such guide source");
            continue;
        }

        const auto source = withoutComments (file.loadFileAsString());
        const auto placeholders = placeholdersOf (source);
        checkMeterModes (figures, name, source, placeholders, problems);
        checkSettings (settings, name, placeholders, problems);
    }
    return problems;
}
