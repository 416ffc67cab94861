#pragma once

#include <gtest/gtest.h>

#include "common/TestEnvironment.h"
#include "editor/K27GUI.h"
#include "processor/Globals.h"
#include "processor/PluginProcessor.h"

#include <memory>

// A real processor in its own empty documents folder, and the main panel
// built on it. Settings can be stored before the panel is built; timers are
// driven by hand.
class PanelTest : public ::testing::Test
{
protected:
    ~PanelTest() override
    {
        panel.reset();
    }

    K27GUI& makePanel()
    {
        panel.reset();
        panel = std::make_unique<K27GUI> (*processor);
        return *panel;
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

    static void tick (K27GUI& gui, int timerID, int times = 1)
    {
        for (int i = 0; i < times; ++i)
            gui.timerCallback (timerID);
    }

    // Lets every meter, ring and readout of the panel settle on the
    // processor's published values. The block counter moves on as while
    // audio runs, so the clip meter holds its reading.
    static void settleMeters (K27GUI& gui, int ticks)
    {
        for (int i = 0; i < ticks; ++i)
        {
            ++gui.processor.blockCounter;
            for (auto* m : { &gui.inputMeterLeft, &gui.inputMeterRight, &gui.outputMeterLeft, &gui.outputMeterRight })
                m->timerCallback (0);
            gui.gainReductionMeter.timerCallback (0);
            gui.clipMeter.timerCallback (0);
            gui.limiterMeter.timerCallback (0);
            gui.grLimitLed.timerCallback (0);
            gui.thresholdRingLed.timerCallback (0);
            gui.o2RingLed.timerCallback (0);
        }

        tick (gui, K27GUI::panelTimer);
    }

    template <typename Type>
    Type& control (const juce::String& name)
    {
        auto* c = dynamic_cast<Type*> (panel->findControl (name));
        if (c == nullptr)
            throw std::runtime_error ("no control " + name.toStdString());
        return *c;
    }

    juce::File documents { vorex::test::makeTempFolder ("documents") };
    vorex::test::ScopedDocumentsFolder scopedDocuments { documents };
    std::unique_ptr<PluginProcessor> processor = std::make_unique<PluginProcessor>();
    std::unique_ptr<K27GUI> panel;
};
