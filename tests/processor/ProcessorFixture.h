/*
 * Shared gtest fixture for the processor tests. It gives each test a scoped documents folder, a
 * fixed preset folder path beneath it, and static helpers that look parameters up by ID, set and
 * read them in real units, and capture the saved state blob.
 */
#pragma once

#include <gtest/gtest.h>

#include "common/TestEnvironment.h"
#include "processor/PluginProcessor.h"

// Each test gets its own empty documents folder, so the processor's start-up
// preset handling never sees another test's files.
class ProcessorTest : public ::testing::Test
{
protected:
    // Members are built in declaration order, so the folder exists before scopedDocuments points
    // at it; documents must stay declared first.
    juce::File documents { vorex::test::makeTempFolder ("documents") };
    vorex::test::ScopedDocumentsFolder scopedDocuments { documents };

    juce::File presetFolder() const
    {
        return documents.getChildFile ("Corvane Works/K27 Vorex/Presets");
    }

    // Throws instead of returning null, so a mistyped ID fails the test with the ID in the
    // message.
    static juce::RangedAudioParameter& param (PluginProcessor& p, const juce::String& id)
    {
        auto* parameter = p.apvts.getParameter (id);
        if (parameter == nullptr)
            throw std::runtime_error ("no parameter " + id.toStdString());
        return *parameter;
    }

    static void setValue (PluginProcessor& p, const juce::String& id, float value)
    {
        auto& parameter = param (p, id);
        // Goes through setValueNotifyingHost so the processor's parameter listeners run, just as
        // they would for host automation.
        parameter.setValueNotifyingHost (parameter.convertTo0to1 (value));
    }

    static float getValue (PluginProcessor& p, const juce::String& id)
    {
        auto& parameter = param (p, id);
        return parameter.convertFrom0to1 (parameter.getValue());
    }

    static juce::MemoryBlock stateOf (PluginProcessor& p)
    {
        juce::MemoryBlock block;
        p.getStateInformation (block);
        return block;
    }

    static juce::String xmlTextOf (const juce::MemoryBlock& blob)
    {
        // Skips the 8-byte header (magic, then length) and drops the trailing NUL byte, 9 bytes in
        // all, so the blob must be at least 9 bytes long.
        return juce::String::fromUTF8 (static_cast<const char*> (blob.getData()) + 8, (int) blob.getSize() - 9);
    }
};
