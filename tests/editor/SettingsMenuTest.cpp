/*
 * Checks the settings menu at three levels. `SettingsMenu::build` turns a model (a mixing rule and
 * a theme option text) into a PopupMenu, and the tests compare its item texts, submenus, ids and
 * ticks. `SettingsMenu::modelOf` reads that model from a processor. `SettingsMenuActions` turns
 * each result id into one callback, including for a menu shown on the desktop. `walk` flattens a
 * built menu depth first into path rows and a set of ticked ids. `RecordedActions` turns every
 * action call into one line of text, so one `perform` or callback can be compared with exactly the
 * call it should make.
 */
#include <gtest/gtest.h>

#include "EditorTestSupport.h"
#include "editor/SettingsMenu.h"
#include "editor/SettingsMenuActions.h"
#include "processor/Globals.h"
#include "processor/ProcessorFixture.h"

#include <climits>
#include <set>
#include <vector>

namespace
{
    // One menu entry: the item texts joined by "/", and its id.
    struct Row
    {
        juce::String path; // submenus end with "/"
        int id;
        bool operator== (const Row& other) const { return path == other.path && id == other.id; }
    };

    // Lets gtest print the rows when two vectors differ.
    std::ostream& operator<< (std::ostream& out, const Row& row)
    {
        return out << row.path << " = " << row.id;
    }

    // Every entry of the menu, depth first, with the ids of the ticked items.
    void walk (const juce::PopupMenu& menu, const juce::String& prefix, std::vector<Row>& rows, std::set<int>& ticked)
    {
        // Iterates the items of one level; the recursion below walks into submenus, and the prefix
        // grows at each depth, as in "User Guide/Print Mode/English".
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();
            // Every item, at any depth, is also required to be enabled.
            EXPECT_TRUE (item.isEnabled) << item.text;

            if (item.subMenu != nullptr)
            {
                // A submenu's own row comes before its children's, so rows keep the order of the
                // visible menu.
                rows.push_back ({ prefix + item.text + "/", item.itemID });
                walk (*item.subMenu, prefix + item.text + "/", rows, ticked);
            }
            else
            {
                rows.push_back ({ prefix + item.text, item.itemID });
            }

            // Ticked ids are gathered from every level.
            if (item.isTicked)
                ticked.insert (item.itemID);
        }
    }

    // Builds the menu for a model and keeps only the ticked ids; the rows are dropped.
    std::set<int> tickedItems (const SettingsMenu::Model& model)
    {
        std::vector<Row> rows;
        std::set<int> ticked;
        walk (SettingsMenu::build (model), {}, rows, ticked);
        return ticked;
    }
}

TEST (SettingsMenuTest, HoldsTheItemsAndSubmenusInOrder)
{
    // Submenus carry id 0. Item ids are not in menu order; in "Print Mode", Japanese has 15 after
    // German's 12.
    const std::vector<Row> expected {
        { "About", 1 },
        { "User Guide/", 0 },
        { "User Guide/Print Mode/", 0 },
        { "User Guide/Print Mode/English", 11 },
        { "User Guide/Print Mode/German", 12 },
        { "User Guide/Print Mode/Japanese", 15 },
        { "User Guide/Dark Mode/", 0 },
        { "User Guide/Dark Mode/Chinese", 3 },
        { "User Guide/Dark Mode/English", 4 },
        { "User Guide/Dark Mode/German", 5 },
        { "User Guide/Dark Mode/Spanish", 6 },
        { "User Guide/Dark Mode/Italian", 7 },
        { "User Guide/Dark Mode/Japanese", 8 },
        { "User Guide/Dark Mode/French", 9 },
        { "Preset Guide/", 0 },
        { "Preset Guide/English", 17 },
        { "Preset Guide/German", 18 },
        { "Preset Guide/Spanish", 19 },
        { "Preset Guide/Italian", 20 },
        { "Set Default Size", 23 },
        { "Mixing Rule/", 0 },
        { "Mixing Rule/Linear", 28 },
        { "Mixing Rule/Balanced", 29 },
        { "Mixing Rule/Sin3dB", 30 },
        { "Mixing Rule/Sin6dB", 31 },
        { "Theme Settings/", 0 },
        { "Theme Settings/Bright", 24 },
        { "Theme Settings/Dark", 25 },
        { "Theme Settings/Grey", 26 },
        { "Theme Settings/Preset", 27 },
    };

    std::vector<Row> rows;
    std::set<int> ticked;
    // Mixing rule 2 and option "DARK"; the order and ids are checked here, and the ticks in the
    // next test.
    walk (SettingsMenu::build ({ 2, "DARK" }), {}, rows, ticked);
    EXPECT_EQ (rows, expected);
}

TEST (SettingsMenuTest, TicksTheCurrentMixingRuleAndThemeOption)
{
    struct Case
    {
        int mixingRule;
        const char* option;
        std::set<int> ticked;
    };

    // Theme options match regardless of case. "preset", an unknown text or an empty text all tick
    // Preset (27). Rules 0–3 tick 28 + rule, so rule 2 ticks 30. Rule 7 ticks none.
    const Case cases[] = {
        { 2, "DARK", { 30, 25 } },
        { 0, "bright", { 28, 24 } },
        { 1, "Dark", { 29, 25 } },
        { 3, "grey", { 31, 26 } },
        { 0, "preset", { 28, 27 } },
        { 0, "Invalid Tree!!", { 28, 27 } },
        { 1, "", { 29, 27 } },
        { 2, "sepia", { 30, 27 } },
        { 7, "Grey", { 26 } }, // a rule out of range ticks no rule
    };

    for (const auto& c : cases)
        EXPECT_EQ (tickedItems ({ c.mixingRule, c.option }), c.ticked) << c.mixingRule << " / " << c.option;
}

// Reuses the processor fixture under its own name.
class SettingsMenuModelTest : public ProcessorTest
{
};

TEST_F (SettingsMenuModelTest, ComesFromTheMixingRuleAndTheStoredThemeOption)
{
    PluginProcessor processor;
    setValue (processor, PluginProcessor::paramMixingRule, 2.0f);
    // Stores the option in the processor's extra state, where `modelOf` reads it.
    processor.setEXTRAState ("DARK", Globals::pThemeOpt, Globals::pEXTRATree);

    const auto model = SettingsMenu::modelOf (processor);
    EXPECT_EQ (model.mixingRule, 2);
    EXPECT_EQ (model.themeOption, "DARK");
    // Rule 2 gives 30 and "DARK" gives 25, the same as a model built by hand.
    EXPECT_EQ (tickedItems (model), (std::set<int> { 30, 25 }));

    setValue (processor, PluginProcessor::paramMixingRule, 1.0f);
    // The model follows a later parameter change.
    EXPECT_EQ (SettingsMenu::modelOf (processor).mixingRule, 1);
}

namespace
{
    // Actions that note what they were asked to do, one text per call.
    struct RecordedActions
    {
        // Each callback appends one line. The lambdas capture `this`, so the calls land in this
        // object's list.
        RecordedActions()
        {
            actions.openAbout = [this] { calls.add ("about"); };
            actions.openDocument = [this] (int index, const juce::String& message)
            {
                calls.add ("document " + juce::String (index) + ": " + message);
            };
            actions.setDefaultSize = [this] { calls.add ("default size"); };
            actions.chooseThemeOption = [this] (const juce::String& option) { calls.add ("theme " + option); };
            actions.setMixingRule = [this] (int rule) { calls.add ("mixing rule " + juce::String (rule)); };
        }

        SettingsMenuActions actions;
        juce::StringArray calls;
    };
}

TEST (SettingsMenuActionsTest, EveryResultIdDoesItsOneAction)
{
    const juce::String missing = "File does not exist!", soon = "Coming Soon!";
    // Ids 3–22 open document id − 3; for example, id 13 opens document 10. Ids 3–19 carry the
    // missing-file message and ids 20–22 the coming-soon message.
    const std::vector<std::pair<int, juce::String>> table {
        { 1, "about" },
        { 3, "document 0: " + missing },   { 4, "document 1: " + missing },   { 5, "document 2: " + missing },
        { 6, "document 3: " + missing },   { 7, "document 4: " + missing },   { 8, "document 5: " + missing },
        { 9, "document 6: " + missing },   { 10, "document 7: " + missing },  { 11, "document 8: " + missing },
        { 12, "document 9: " + missing },  { 13, "document 10: " + missing }, { 14, "document 11: " + missing },
        { 15, "document 12: " + missing }, { 16, "document 13: " + missing }, { 17, "document 14: " + missing },
        { 18, "document 15: " + missing }, { 19, "document 16: " + missing },
        { 20, "document 17: " + soon },    { 21, "document 18: " + soon },    { 22, "document 19: " + soon },
        { 23, "default size" },
        { 24, "theme bright" }, { 25, "theme dark" }, { 26, "theme grey" }, { 27, "theme preset" },
        { 28, "mixing rule 0" }, { 29, "mixing rule 1" }, { 30, "mixing rule 2" }, { 31, "mixing rule 3" },
    };

    for (const auto& [id, expected] : table)
    {
        RecordedActions recorded;
        // A fresh recorder for each id, so exactly one call must appear.
        recorded.actions.perform (id);
        EXPECT_EQ (recorded.calls, juce::StringArray (expected)) << "id " << id;
    }

    // A dismissed menu (0) and ids no item carries do nothing.
    for (int id : { 0, 2, 32, 33, 100, -1, INT_MIN, INT_MAX })
    {
        RecordedActions recorded;
        // Id 0, the ids between the items' ids, and the extremes of int all leave the list empty.
        recorded.actions.perform (id);
        EXPECT_TRUE (recorded.calls.isEmpty()) << "id " << id;
    }

    // Actions left empty are skipped.
    SettingsMenuActions none;
    // With no callback set, `perform` must get through every id from 0 to 32.
    for (int id = 0; id <= 32; ++id)
        none.perform (id);
}

TEST (SettingsMenuActionsTest, ALateAnswerAfterTheOwnerHasGoneDoesNothing)
{
    RecordedActions recorded;
    auto owner = std::make_unique<juce::Component>();
    // `callbackFor` ties the callback to the owner component's lifetime.
    const auto callback = recorded.actions.callbackFor (*owner);

    // 25 chooses the dark theme while the owner is alive.
    callback (25);
    EXPECT_EQ (recorded.calls, juce::StringArray ("theme dark"));

    // After the owner is destroyed, ids 1 and 23 add nothing, and the list keeps its single entry.
    owner.reset();
    callback (1);
    callback (23);
    EXPECT_EQ (recorded.calls.size(), 1);
}

TEST (SettingsMenuActionsTest, TheShownMenuAnswersItsCallback)
{
    RecordedActions recorded;
    auto owner = std::make_unique<juce::Component>();
    owner->setBounds (100, 100, 200, 100);
    owner->addToDesktop (0);
    // The owner is put on the desktop and shown, so the menu has a window to open against.
    owner->setVisible (true);

    std::vector<int> answers;
    // The wrapper notes each id and then forwards it to the owner-bound callback.
    SettingsMenu::show (*owner, { 0, "bright" }, [&answers, callback = recorded.actions.callbackFor (*owner)] (int id)
    {
        answers.push_back (id);
        callback (id);
    });

    // Dismissing answers 0, which does nothing.
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
    // The dismissal's answer arrives asynchronously, so queued callbacks are run before the
    // checks.
    editortest::runQueuedCallbacks();
    EXPECT_EQ (answers, std::vector<int> { 0 });
    EXPECT_TRUE (recorded.calls.isEmpty());
}
