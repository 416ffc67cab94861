#include "GuideSourceCheck.h"

namespace
{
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

    void checkSource (const juce::var& figures, const juce::String& fileName, const juce::String& source, juce::StringArray& problems)
    {
        for (int at = source.indexOf ("{{"); at >= 0; at = source.indexOf (at + 2, "{{"))
        {
            const auto end = source.indexOf (at, "}}");
            if (end < 0)
                break;

            const auto parts = juce::StringArray::fromTokens (source.substring (at + 2, end), ":", "");
            const auto& form = parts[0];
            if (form != "fig" && form != "num" && form != "abs" && form != "meter")
                continue;

            const auto& name = parts[1];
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

            const auto& named = parts[2];
            if (measuredIn.isEmpty())
                problems.add (where + "not read off a meter that has modes");
            else if (named != measuredIn)
                problems.add (where + "stated as " + (named.isEmpty() ? juce::String ("no mode") : named) + " but measured in " + measuredIn + " mode");
            else if (! plainText (source.substring (0, at)).getLastCharacters (GuideSourceCheck::modeNamedWithin).contains (named))
                problems.add (where + "the text before it does not name the " + named + " mode");
        }
    }
}

juce::StringArray GuideSourceCheck::check (const juce::var& figures, const juce::File& folder)
{
    juce::StringArray problems;
    for (auto* name : { "user-guide.html", "preset-guide.html" })
    {
        const auto file = folder.getChildFile (name);
        if (! file.existsAsFile())
            problems.add (file.getFullPathName() + ": no such guide source");
        else
            checkSource (figures, name, withoutComments (file.loadFileAsString()), problems);
    }
    return problems;
}
