#pragma once

#include <gtest/gtest.h>

#include "common/TestEnvironment.h"
#include "editor/PluginEditor.h"
#include "processor/Globals.h"
#include "processor/PluginProcessor.h"

#include <memory>

// A real processor in its own empty documents folder and the editor window
// built on it, on a display large enough for a 2334 x 692 window unless a
// test says otherwise. Timers are driven by hand.
class EditorWindowTest : public ::testing::Test
{
protected:
    EditorWindowTest()
    {
        PluginEditor::setDisplayAreaQuery ([this] { return display; });
    }

    ~EditorWindowTest() override
    {
        closeEditor();
        PluginEditor::setDisplayAreaQuery ({});
    }

    PluginEditor& openEditor()
    {
        closeEditor();
        editor.reset (dynamic_cast<PluginEditor*> (processor->createEditorIfNeeded()));
        if (editor == nullptr)
            throw std::runtime_error ("createEditor made no PluginEditor");
        return *editor;
    }

    // As a host closes the window.
    void closeEditor()
    {
        if (editor != nullptr)
        {
            processor->editorBeingDeleted (editor.get());
            editor.reset();
        }
    }

    void setExtra (const juce::String& key, const juce::var& value)
    {
        processor->setEXTRAState (value, key, Globals::pEXTRATree);
    }

    juce::String extra (const juce::String& key)
    {
        return processor->getEXTRAState (key, Globals::pEXTRATree).toString();
    }

    juce::RangedAudioParameter& parameter (const juce::String& id)
    {
        auto* p = processor->apvts.getParameter (id);
        if (p == nullptr)
            throw std::runtime_error ("no parameter " + id.toStdString());
        return *p;
    }

    void setParameter (const juce::String& id, float value)
    {
        auto& p = parameter (id);
        p.setValueNotifyingHost (p.convertTo0to1 (value));
    }

    float parameterValue (const juce::String& id)
    {
        auto& p = parameter (id);
        return p.convertFrom0to1 (p.getValue());
    }

    juce::File presetFolder() const
    {
        return documents.getChildFile ("Corvane Works/K27 Vorex/Presets");
    }

    static void tick (PluginEditor& e, int timerID = PluginEditor::tickTimer, int times = 1)
    {
        for (int i = 0; i < times; ++i)
            e.timerCallback (timerID);
    }

    static void click (juce::Button& button)
    {
        button.setToggleState (! button.getToggleState(), juce::sendNotificationSync);
    }

    // A 2880 x 1800 display: windows up to 2592 x 1620.
    juce::Rectangle<int> display { 0, 0, 2880, 1800 };

    juce::File documents { vorex::test::makeTempFolder ("documents") };
    vorex::test::ScopedDocumentsFolder scopedDocuments { documents };
    std::unique_ptr<PluginProcessor> processor = std::make_unique<PluginProcessor>();
    std::unique_ptr<PluginEditor> editor;
};
