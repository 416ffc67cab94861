#pragma once

// The preset bar's test fixture: presets in a fresh documents folder, a real
// processor, and a bar whose dialogs answer from the test.

#include <gtest/gtest.h>

#include "common/TestEnvironment.h"
#include "laf/LafTestSupport.h"
#include "presets/PresetManager.h"
#include "presets/PresetManagerGui.h"
#include "processor/Globals.h"
#include "processor/PluginProcessor.h"
#include "processor/StateBlob.h"

namespace juce
{
    // The framework's own step of its message loop (declared here as its
    // plug-in wrappers do); lets a test run the queued callbacks without waiting.
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace presetbartest
{
    // Runs every callback already queued (asynchronous combo-box changes,
    // menu actions) and returns as soon as the queue is empty.
    inline void runQueuedCallbacks()
    {
        for (int i = 0; i < 1000 && juce::dispatchNextMessageOnSystemQueue (true); ++i) {}
    }

    // Counts how often the processor's state tree is replaced, i.e. loads.
    struct LoadCounter : juce::ValueTree::Listener
    {
        explicit LoadCounter (juce::ValueTree& s) : state (s) { state.addListener (this); }
        ~LoadCounter() override { state.removeListener (this); }
        void valueTreeRedirected (juce::ValueTree&) override { ++loads; }

        juce::ValueTree& state;
        int loads = 0;
    };
}

// Presets Default (threshold -1), a (-2) and b (-3) in a fresh documents
// folder, a real processor, and a bar whose dialogs answer from the test.
class PresetBarTest : public ::testing::Test
{
protected:
    juce::File documents { vorex::test::makeTempFolder ("documents") };
    vorex::test::ScopedDocumentsFolder scopedDocuments { documents };
    juce::File folder { documents.getChildFile ("Corvane Works/K27 Vorex/Presets") };

    std::unique_ptr<PluginProcessor> processor;
    std::unique_ptr<PresetManagerGui> bar;

    struct Shown
    {
        juce::String title, message;
    };
    std::vector<Shown> messages;
    std::vector<Shown> questions;
    bool confirmAnswer = true;
    juce::File nextChoice;
    int choosersOpened = 0;

    void SetUp() override
    {
        writePreset ("Default", -1.0f);
        writePreset ("a", -2.0f);
        writePreset ("b", -3.0f);
        processor = std::make_unique<PluginProcessor>();
    }

    void TearDown() override
    {
        bar.reset();
        presetbartest::runQueuedCallbacks();
        processor.reset();
    }

    juce::File writePreset (const juce::String& name, float threshold)
    {
        auto xml = juce::parseXML ("<Vorex><PARAM id=\"trshld\" value=\"" + juce::String (threshold)
                                   + "\"/><EXTRA id=\"cw_k27_presetIndex\" value=\"9\"/></Vorex>");
        auto file = folder.getChildFile (name + Globals::PresetExtention);
        EXPECT_TRUE (StateBlob::writeFile (file, StateBlob::fromXml (*xml)));
        return file;
    }

    void makeBar()
    {
        bar = std::make_unique<PresetManagerGui> (*processor);
        bar->showMessage = [this] (const juce::String& t, const juce::String& m) { messages.push_back ({ t, m }); };
        bar->askToConfirm = [this] (const juce::String& t, const juce::String& m, std::function<void (bool)> answer)
        {
            questions.push_back ({ t, m });
            answer (confirmAnswer);
        };
        bar->chooseFileToSave = [this] (std::function<void (const juce::File&)> onChosen)
        {
            ++choosersOpened;
            onChosen (nextChoice);
        };
        bar->setSize (630, 38);
    }

    void loadIntoProcessor (const juce::String& name)
    {
        juce::MemoryBlock bytes;
        ASSERT_TRUE (folder.getChildFile (name + Globals::PresetExtention).loadFileAsData (bytes));
        processor->setStateInformation (bytes.getData(), (int) bytes.getSize());
    }

    // What opening the popup does to the box's look: it draws an item.
    void userOpensMenu()
    {
        juce::Image image (juce::Image::ARGB, 100, 20, true);
        juce::Graphics g (image);
        bar->presetBoxLAF.drawPopupMenuItem (g, { 0, 0, 100, 20 }, false, true, false, false, false, "x", {}, nullptr, nullptr);
    }

    float threshold() const
    {
        auto* parameter = processor->apvts.getParameter (PluginProcessor::paramThreshold);
        return parameter->convertFrom0to1 (parameter->getValue());
    }

    void setThreshold (float value)
    {
        auto* parameter = processor->apvts.getParameter (PluginProcessor::paramThreshold);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    int storedIndex() const { return (int) processor->getEXTRAState (Globals::pPresetIndex, Globals::pEXTRATree); }
    bool redDotState() const { return (bool) processor->getEXTRAState (Globals::pRedDotState, Globals::pEXTRATree); }

    // A parameter change as the user makes it, with the processor's marker
    // timer and the bar's timer ticking once each.
    void changeParameter (float value)
    {
        setThreshold (value);
        processor->timerCallback (0);
        bar->timerCallback (0);
    }

    juce::Colour dotPixel()
    {
        auto image = bar->createComponentSnapshot (bar->getLocalBounds());
        const int centre = juce::roundToInt ((float) bar->getWidth() / 100.0f);
        return image.getPixelAt (centre, centre);
    }

    juce::MemoryBlock bytesOf (const juce::String& name) const
    {
        juce::MemoryBlock bytes;
        folder.getChildFile (name + Globals::PresetExtention).loadFileAsData (bytes);
        return bytes;
    }

    static juce::var storedValue (const juce::File& file, const juce::String& key)
    {
        auto xml = StateBlob::readFile (file);
        if (xml == nullptr)
            return {};
        for (auto* child : xml->getChildIterator())
            if (child->getTagName() == "EXTRA" && child->getStringAttribute ("id") == key)
                return child->getStringAttribute ("value");
        return {};
    }
};
