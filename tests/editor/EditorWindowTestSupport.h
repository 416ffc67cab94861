#pragma once

#include "PanelTestSupport.h"

#include "editor/PluginEditor.h"

#include <memory>

// The editor window built on the panel tests' real processor (in its own
// empty documents folder), on a display large enough for a 2334 x 692 window
// unless a test says otherwise. Timers are driven by hand.
class EditorWindowTest : public PanelTest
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

    // A fresh processor; a window still open on the old one is closed first.
    void newProcessor()
    {
        closeEditor();
        processor = std::make_unique<PluginProcessor>();
    }

    juce::File presetFolder() const
    {
        return documents.getChildFile ("Corvane Works/K27 Vorex/Presets");
    }

    using PanelTest::tick;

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

    std::unique_ptr<PluginEditor> editor;
};
