// The editor's settings through the real editor and processor: the menu's
// ticks and answers, Set Default Size, themes, A/B compare and the about box.

#include "EditorWindowTestSupport.h"

#include "EditorTestSupport.h"
#include "common/PresetFileContents.h"
#include "common/ScopedFileSizeLimit.h"
#include "editor/SettingsMenu.h"
#include "laf/EmbeddedImages.h"
#include "laf/LafTestSupport.h"
#include "laf/PComboBoxLAF.h"
#include "processor/StateBlob.h"

#include <climits>
#include <map>
#include <set>

namespace
{
    using P = PluginProcessor;
    using vorex::test::bytesOf;
    using vorex::test::valuesOf;

    // Walks the menu with submenus included and collects the IDs of ticked items. A set makes the
    // comparison ignore order and where each item sits.
    std::set<int> tickedItems (const juce::PopupMenu& menu)
    {
        std::set<int> ticked;
        for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
            if (it.getItem().isTicked)
                ticked.insert (it.getItem().itemID);
        return ticked;
    }

    // Parses the XML, turns it into a state blob and writes it to the file, failing the test if
    // the write fails. The file is returned so callers can keep a handle to what they wrote.
    juce::File writePreset (const juce::File& file, const juce::String& xml)
    {
        EXPECT_TRUE (StateBlob::writeFile (file, StateBlob::fromXml (*juce::parseXML (xml))));
        return file;
    }

    // True only when both images are valid, have the same bounds and differ in no pixel at zero
    // tolerance. Two invalid images never count as the same.
    bool sameImage (const juce::Image& a, const juce::Image& b)
    {
        return a.isValid() && b.isValid() && a.getBounds() == b.getBounds()
               && laftest::countDifferentPixels (a, b, 0) == 0;
    }
}

class EditorSettingsTest : public EditorWindowTest
{
protected:
    // The editor with its guide opener, warning window and failure message
    // recorded instead of shown.
    PluginEditor& openRecordedEditor()
    {
        auto& e = openEditor();
        // Reports success so the editor treats the guide as opened and shows no warning of its
        // own.
        e.documents.openDocument = [this] (const juce::File& f) { opened.add (f.getFullPathName()); return true; };
        e.documents.showWarning = [this] (const juce::String& m) { warnings.add (m); };
        // Only the title is kept; the tests check which failure was reported, not its wording.
        e.presetFiles.showMessage = [this] (const juce::String& title, const juce::String&) { failures.add (title); };
        return e;
    }

    // Answers the menu as the framework does, through the editor's callback.
    void answerMenu (PluginEditor& e, int itemId)
    {
        // Builds the callback and calls it at once. The test at 484 instead keeps one callback
        // alive past the editor's close.
        e.menuActions.callbackFor (e) (itemId);
    }

    // These lists keep growing across calls, so tests clear them before each step they check.
    juce::StringArray opened, warnings, failures;
};

//==============================================================================
TEST_F (EditorSettingsTest, TheMenuTicksTheMixingRuleAndTheThemeOptionOfTheState)
{
    // One editor serves every case, so each case starts from the state the previous case left.
    auto& e = openRecordedEditor();

    struct Case
    {
        int ruleItem;       // chosen in the menu
        juce::var option;   // stored theme option; void: none stored
        // The full set of ticked IDs: the chosen rule item plus exactly one theme item. Items 24
        // to 27 are bright, dark, grey and preset, as the test at 451 also shows.
        std::set<int> ticked;
    };

    // Option matching ignores case ("DARK" ticks 25), and an unknown option ticks 27 like a
    // missing one: "sepia" gives { 28, 27 }. A void option is not stored, so the first case is the
    // only one with no option at all.
    const Case cases[] = {
        { 30, {}, { 30, 27 } },        // Sin3dB only; a missing option ticks "Preset"
        { 28, "DARK", { 28, 25 } },
        { 29, "grey", { 29, 26 } },
        { 31, "Bright", { 31, 24 } },
        { 30, "preset", { 30, 27 } },
        { 28, "sepia", { 28, 27 } },
    };

    for (const auto& c : cases)
    {
        answerMenu (e, c.ruleItem);
        // The rule parameter holds the item minus 28, so answering 31 sets it to 3.
        EXPECT_EQ (parameterValue (P::paramMixingRule), (float) (c.ruleItem - 28));
        if (! c.option.isVoid())
            setExtra (Globals::pThemeOpt, c.option);

        // The menu is rebuilt from a model of the processor's state alone, so the ticks come from
        // the state and not from the editor.
        EXPECT_EQ (tickedItems (SettingsMenu::build (SettingsMenu::modelOf (*processor))), c.ticked)
            << c.ruleItem << " / " << c.option.toString();
    }

    // The button opens the menu; a click that finds it still on closes nothing and opens nothing.
    click (e.menuButton);
    ASSERT_NE (e.getOpenMenu(), nullptr);
    // The pointer is kept to show that the second click does not replace the open menu.
    auto* menu = e.getOpenMenu();
    click (e.menuButton);
    EXPECT_FALSE (e.menuButton.getToggleState());
    EXPECT_EQ (e.getOpenMenu(), menu);

    // Dismissing it does nothing.
    editortest::runQueuedCallbacks(); // the preset bar's own late updates first
    // The snapshot comes from a lambda that is called at once, which lets it stay const.
    const auto before = [this] { juce::MemoryBlock b; processor->getStateInformation (b); return b; }();
    // Returns true because a menu was open. The following run of queued callbacks delivers
    // whatever the dismissal queued before the state is compared.
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
    editortest::runQueuedCallbacks();
    EXPECT_EQ (e.getOpenMenu(), nullptr);
    juce::MemoryBlock after;
    processor->getStateInformation (after);
    EXPECT_EQ (after, before);
    // The dismissal must not be taken as item 1, which would show the about box.
    EXPECT_EQ (e.aboutBox.shown, 0);
}

TEST_F (EditorSettingsTest, EveryMenuAnswerDoesItsActionThroughTheEditor)
{
    // The guides live under the fixture's own empty documents folder, so only the files created
    // below exist.
    const auto userGuides = documents.getChildFile ("Corvane Works/K27 Vorex/User Guides");
    const auto presetGuides = documents.getChildFile ("Corvane Works/K27 Vorex/Preset Guides");

    // Some guides are there, the rest are missing.
    const std::map<int, juce::File> present {
        { 4, userGuides.getChildFile ("K27 Vorex User Guide-EN_D.pdf") },
        { 10, userGuides.getChildFile ("K27 Vorex User Guide-ZH.pdf") }, // no menu entry carries 10
        { 15, userGuides.getChildFile ("K27 Vorex User Guide-JA.pdf") },
        { 17, presetGuides.getChildFile ("K27 Vorex Preset Guide-EN.pdf") },
        { 22, presetGuides.getChildFile ("K27 Vorex Preset Guide-FR.pdf") },
    };
    // The files are empty; only their existence matters. Creating one also makes its folder.
    for (const auto& [id, file] : present)
        ASSERT_TRUE (file.create().wasOk()) << id;

    auto& e = openRecordedEditor();

    // Every ID from 3 to 22 is answered. Present guides open exactly their own path with no
    // warning. Missing ones open nothing and warn once: ID 5 warns "File does not exist!", ID 21
    // warns "Coming Soon!". ID 10 is answered like the rest even though no menu item carries it.
    for (int id = 3; id <= 22; ++id)
    {
        opened.clear();
        warnings.clear();
        answerMenu (e, id);

        if (present.count (id) != 0)
        {
            EXPECT_EQ (opened, juce::StringArray (present.at (id).getFullPathName())) << "id " << id;
            EXPECT_TRUE (warnings.isEmpty()) << "id " << id;
        }
        else
        {
            EXPECT_TRUE (opened.isEmpty()) << "id " << id;
            EXPECT_EQ (warnings, juce::StringArray (id < 20 ? "File does not exist!" : "Coming Soon!")) << "id " << id;
        }
    }

    // 1 opens the about box.
    EXPECT_EQ (e.aboutBox.shown, 0);
    answerMenu (e, 1);
    EXPECT_EQ (e.aboutBox.shown, 1);
    // The snapshot the box is drawn over covers the whole editor.
    EXPECT_EQ (e.blurredSnapshot.getBounds(), e.getLocalBounds());
    // The counter is reset so the check at 478 shows that none of the unknown IDs opens the box.
    e.aboutBox.shown = 0;

    // 23 stores the default size.
    const auto defaultPreset = presetFolder().getChildFile ("Default.Vorexpreset");
    // The stored width is the editor's opening width, written with one decimal place.
    answerMenu (e, 23);
    EXPECT_EQ (valuesOf (defaultPreset, Globals::pWindowWidth), juce::StringArray ("1167.0"));

    // 24 to 27 set the option and write it into the presets.
    const char* options[] = { "bright", "dark", "grey", "preset" };
    // The stored option is always lower case, and the Default preset file gets the same value.
    for (int id = 24; id <= 27; ++id)
    {
        answerMenu (e, id);
        EXPECT_EQ (extra (Globals::pThemeOpt), options[id - 24]);
        EXPECT_EQ (valuesOf (defaultPreset, Globals::pThemeOpt), juce::StringArray (options[id - 24]));
    }

    // 28 to 31 set the mixing rule.
    for (int id = 31; id >= 28; --id)
    {
        answerMenu (e, id);
        EXPECT_EQ (parameterValue (P::paramMixingRule), (float) (id - 28));
    }

    // A dismissed menu and ids no item carries change nothing.
    opened.clear();
    warnings.clear();
    // Covers 0, which a dismissal delivers, 2, which lies between the about item and the guides,
    // and out-of-range values at both ends. None of them may change the state, the Default preset
    // or what was opened.
    juce::MemoryBlock before, after;
    processor->getStateInformation (before);
    const auto presetBefore = bytesOf (defaultPreset);
    for (int id : { 0, 2, 32, 33, -1, INT_MAX })
        answerMenu (e, id);
    processor->getStateInformation (after);
    EXPECT_EQ (after, before);
    EXPECT_EQ (bytesOf (defaultPreset), presetBefore);
    EXPECT_TRUE (opened.isEmpty());
    EXPECT_TRUE (warnings.isEmpty());
    EXPECT_EQ (e.aboutBox.shown, 0);
}

TEST_F (EditorSettingsTest, AnAnswerAfterTheEditorClosedDoesNothing)
{
    auto& e = openRecordedEditor();
    // The callback is made while the editor exists and is called only after the editor is gone.
    const auto callback = e.menuActions.callbackFor (e);
    closeEditor();

    const auto defaultPreset = presetFolder().getChildFile ("Default.Vorexpreset");
    const auto presetBefore = bytesOf (defaultPreset);
    // These IDs cover the about box, a guide, the default size, a theme and a mixing rule.
    for (int id : { 1, 4, 23, 25, 29 })
        callback (id);

    EXPECT_EQ (bytesOf (defaultPreset), presetBefore);
    // No option was ever stored, so extra() gives this string back.
    EXPECT_EQ (extra (Globals::pThemeOpt), "Invalid Tree!!");
    // Answer 29 would have set the rule to 1 if it had acted.
    EXPECT_EQ (parameterValue (P::paramMixingRule), 0.0f);
}

//==============================================================================
TEST_F (EditorSettingsTest, SetDefaultSizeStoresTheWindowSizeInTheDefaultPresetOnly)
{
    const auto folder = presetFolder();
    const auto defaultPreset = folder.getChildFile ("Default.Vorexpreset");
    // This name differs from the Default preset only in letter case, and the file must stay byte
    // for byte as written.
    const auto otherCase = writePreset (folder.getChildFile ("DEFAULT.Vorexpreset"),
                                        "<Vorex><EXTRA id=\"cw_k27_width\" value=\"900.0\"/></Vorex>");
    // A preset with a different root element must not be rewritten either.
    const auto foreign = writePreset (folder.getChildFile ("Foreign.Vorexpreset"), "<Other><EXTRA id=\"cw_k27_width\" value=\"1\"/></Other>");
    struct Case
    {
        const char* what;
        const char* defaultXml; // null: the Default the processor made
    };

    // The cases cover no size entries, both entries with another entry between them, and only one
    // of the two.
    const Case cases[] = {
        { "without entries", nullptr },
        { "with both entries", "<Vorex><EXTRA id=\"cw_k27_width\" value=\"1167.0\"/><PARAM id=\"trshld\" value=\"-3\"/>"
                               "<EXTRA id=\"cw_k27_height\" value=\"346.0\"/></Vorex>" },
        { "with the width only", "<Vorex><EXTRA id=\"cw_k27_width\" value=\"2000.0\"/></Vorex>" },
    };

    for (const auto& c : cases)
    {
        // The null case must come first, while the Default preset is still the one the processor
        // made; later cases overwrite it.
        if (c.defaultXml != nullptr)
            writePreset (defaultPreset, c.defaultXml);
        else
            ASSERT_TRUE (valuesOf (defaultPreset, Globals::pWindowWidth).isEmpty());

        auto& e = openRecordedEditor();
        // This size differs from the opening 1167 by 346 and from every size stored in the cases.
        e.setSize (1500, 445);
        // Both flags are cleared so that the checks at 543 and 544 show answer 23 set them.
        processor->infoDumpPending = false;
        processor->clearModified();
        // The bytes are compared in this same order at 547.
        const auto untouched = { bytesOf (otherCase), bytesOf (foreign) }; // as the preset bar left them
        answerMenu (e, 23);

        // Missing entries are added with the size the user chose.
        EXPECT_EQ (valuesOf (defaultPreset, Globals::pWindowWidth), juce::StringArray ("1500.0")) << c.what;
        EXPECT_EQ (valuesOf (defaultPreset, Globals::pWindowHeight), juce::StringArray ("445.0")) << c.what;
        // Entries other than the size survive the rewrite.
        if (c.defaultXml != nullptr && juce::String (c.defaultXml).contains ("trshld"))
        {
            EXPECT_TRUE (StateBlob::readFile (defaultPreset)->toString().contains ("<PARAM id=\"trshld\" value=\"-3\"/>"));
        }

        // The current state records it, the host is told and the preset shows as modified.
        EXPECT_EQ (extra (Globals::pWindowWidth), "1500");
        EXPECT_EQ (extra (Globals::pWindowHeight), "445");
        EXPECT_TRUE (processor->infoDumpPending.load());
        EXPECT_TRUE (processor->isModified());

        auto expected = untouched.begin();
        for (const auto& f : { otherCase, foreign })
            EXPECT_EQ (bytesOf (f), *expected++) << c.what << ": " << f.getFileName();
        EXPECT_TRUE (failures.isEmpty()) << c.what;
        // Closing the editor lets the next case open a fresh one on the rewritten preset.
        closeEditor();
    }

    // A new instance starts from the Default preset, at that size.
    newProcessor();
    // The size comes from the last case's write of 1500 by 445.
    EXPECT_EQ (openEditor().getLocalBounds(), juce::Rectangle<int> (1500, 445));
}

TEST_F (EditorSettingsTest, SetDefaultSizeReportsAFailedWriteOnceAndKeepsTheOldFile)
{
    const auto defaultPreset = presetFolder().getChildFile ("Default.Vorexpreset");
    const auto before = bytesOf (defaultPreset);
    auto& e = openRecordedEditor();
    e.setSize (1500, 445);

    {
        // Writes are capped at 16 bytes only inside this scope, so the save fails while later file
        // reads are unaffected.
        vorex::test::ScopedFileSizeLimit full (16);
        answerMenu (e, 23);
    }

    // Exactly one report, titled as shown.
    EXPECT_EQ (failures, juce::StringArray ("Error whilst saving"));
    // The old Default preset is left as it was.
    EXPECT_EQ (bytesOf (defaultPreset), before);
    // The folder still holds that one file, so a failed save leaves no extra file behind.
    EXPECT_EQ (presetFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);
}

//==============================================================================
TEST_F (EditorSettingsTest, TheThemeComesFromTheOptionOrElseThePresetIgnoringCase)
{
    struct Case
    {
        juce::var option, presetTheme; // void: not stored
        Globals::Theme theme;
        int background;
        // Theme indices are bright 0, dark 1 and grey 2. The background image index follows the
        // same order.
        double switchValue; // -1: left as it was
    };

    const juce::var none;
    // A recognised option wins in any letter case. "preset", an unknown option or a missing one
    // falls back to the preset's theme, and bright is used when that is missing too. Only that
    // fallback moves the switch: "sepia" with "grey" gives grey and a switch value of 2.
    const Case cases[] = {
        { "grey", "dark", Globals::grey, 2, -1 },
        { "GREY", none, Globals::grey, 2, -1 },
        { "Bright", "dark", Globals::bright, 0, -1 },
        { "dark", none, Globals::dark, 1, -1 },
        { "preset", "dark", Globals::dark, 1, 1 },
        { "Preset", "GREY", Globals::grey, 2, 2 },
        { "preset", none, Globals::bright, 0, 0 },
        { none, "Dark", Globals::dark, 1, 1 },
        { "sepia", "grey", Globals::grey, 2, 2 },
        { none, none, Globals::bright, 0, 0 },
    };

    for (const auto& c : cases)
    {
        // A fresh processor per case, so no stored value carries over between cases.
        newProcessor();
        if (! c.option.isVoid())
            setExtra (Globals::pThemeOpt, c.option);
        if (! c.presetTheme.isVoid())
            setExtra (Globals::pTheme, c.presetTheme);

        auto& e = openEditor();
        // 1.5 matches no theme index, so any other value seen at 617 must have been set by
        // checkTheme.
        e.gui.presetThemeSlider.setValue (1.5, juce::dontSendNotification);
        e.checkTheme();
        const auto what = c.option.toString() + " / " + c.presetTheme.toString();

        EXPECT_EQ (e.gui.theme, c.theme) << what;
        EXPECT_EQ (e.gui.sliderLookOf (e.gui.paramThreshold)->theme, c.theme) << what;
        EXPECT_EQ (e.gui.buttonLookOf (e.gui.pKneeTypeBtn)->theme, c.theme) << what;
        EXPECT_TRUE (sameImage (e.gui.backgroundImage, EmbeddedImages::get (c.background))) << what;
        EXPECT_EQ (e.gui.presetThemeSlider.getValue(), c.switchValue < 0 ? 1.5 : c.switchValue) << what;

        const auto& combo = e.gui.presetBar.presetBoxLAF;
        // The combo background is colour 0 on bright and colour 1 otherwise. Highlighted text is
        // white on bright and background colour 0 otherwise.
        EXPECT_EQ (combo.backgroundColour, combo.backgroundColours[c.theme == Globals::bright ? 0 : 1]) << what;
        EXPECT_EQ (combo.highlightedTextColour, c.theme == Globals::bright ? juce::Colours::white : combo.backgroundColours[0])
            << what;

        // Nothing marks the preset as modified when the theme is applied again.
        tick (e, PluginEditor::handOverTimer);
        e.checkTheme();
        EXPECT_FALSE (processor->isModified()) << what;
    }
}

TEST_F (EditorSettingsTest, MeterDisplaySettingsComeFromTheStateWithTheirFallbacks)
{
    struct Case
    {
        juce::var colour, clipMode, vuPosition, meterMode; // void: not stored
        int face;
        bool clipToggle, vuToggles;
        const char* vuStored;
        bool meterModeOn;
    };

    const juce::var none;
    // Colours match in any case, and an unknown one such as "red" falls back to black. Only "rms"
    // in any case turns the clip toggle off. "in" in any case turns the position toggles off, and
    // anything else stores "out", even when nothing was stored. Only "peak" in any case turns the
    // meter mode on.
    const Case cases[] = {
        { none, none, none, none, Globals::black, true, true, "out", false },
        { "Blue", "rms", "IN", "peak", Globals::blue, false, false, "in", true },
        { "yellow", "RMS", "in", "PEAK", Globals::yellow, false, false, "in", true },
        { "red", "peak", "", "rms", Globals::black, true, true, "out", false },
        { "BLACK", "level", "out", "Invalid Tree!!", Globals::black, true, true, "out", false },
    };

    for (const auto& c : cases)
    {
        newProcessor();
        // Pairs each key with its value, and void values are skipped so that key stays unset.
        const std::pair<const juce::String*, const juce::var*> stored[] = {
            { &Globals::pClipMeterColour, &c.colour }, { &Globals::pClipMeterMode, &c.clipMode },
            { &Globals::pVUMeterLRpos, &c.vuPosition }, { &Globals::pMeterMode, &c.meterMode } };
        for (const auto& [key, value] : stored)
            if (! value->isVoid())
                setExtra (*key, *value);

        auto& e = openEditor();
        // Shown wrongly first, so that only the editor's theme check can set them right.
        e.gui.clipMeterModeButton.setToggleState (! c.clipToggle, juce::dontSendNotification);
        e.gui.vuPositionButtonLeft.setToggleState (! c.vuToggles, juce::dontSendNotification);
        e.gui.vuPositionButtonRight.setToggleState (! c.vuToggles, juce::dontSendNotification);
        e.gui.paramMeterModeButton.setToggleState (! c.meterModeOn, juce::dontSendNotification);
        // Set to the opposite of the expected unit: a toggle that is on must give 1.0.
        processor->clipMeterDisplayUnit = c.clipToggle ? 0.0f : 1.0f;
        e.checkTheme();
        const auto what = c.colour.toString() + " " + c.clipMode.toString() + " " + c.vuPosition.toString();

        EXPECT_EQ (e.gui.meterThemeType, c.face) << what;
        EXPECT_EQ (e.gui.clipMeterModeButton.getToggleState(), c.clipToggle) << what;
        EXPECT_EQ (processor->clipMeterDisplayUnit.get(), c.clipToggle ? 1.0f : 0.0f) << what;
        EXPECT_EQ (e.gui.vuPositionButtonLeft.getToggleState(), c.vuToggles) << what;
        EXPECT_EQ (e.gui.vuPositionButtonRight.getToggleState(), c.vuToggles) << what;
        EXPECT_EQ (extra (Globals::pVUMeterLRpos), c.vuStored) << what;
        EXPECT_EQ (e.gui.paramMeterModeButton.getToggleState(), c.meterModeOn) << what;
    }
}

TEST_F (EditorSettingsTest, ChoosingDarkRewritesEveryPresetAndANewInstanceOpensDark)
{
    const auto folder = presetFolder();
    // One preset has an option, one has none, and a third has a foreign root that must stay
    // untouched.
    const auto withOption = writePreset (folder.getChildFile ("Bass.Vorexpreset"),
                                         "<Vorex><EXTRA id=\"cw_k27_globaltheme\" value=\"grey\"/></Vorex>");
    const auto without = writePreset (folder.getChildFile ("Drums.Vorexpreset"), "<Vorex><PARAM id=\"trshld\" value=\"-3\"/></Vorex>");
    const auto foreign = writePreset (folder.getChildFile ("Foreign.Vorexpreset"), "<Other/>");
    const auto foreignBytes = bytesOf (foreign);

    auto& e = openRecordedEditor();
    // The preset is cleared as unmodified first so that the check at 703 shows answer 25 did not
    // mark it.
    processor->clearModified();
    tick (e, PluginEditor::handOverTimer);
    answerMenu (e, 25);

    // Every Vorex preset gets "dark", whether it held an option before or not.
    for (const auto& f : { folder.getChildFile ("Default.Vorexpreset"), withOption, without })
        EXPECT_EQ (valuesOf (f, Globals::pThemeOpt), juce::StringArray ("dark")) << f.getFileName();
    EXPECT_EQ (bytesOf (foreign), foreignBytes);

    // Applied at once; the host is told, the preset is not marked modified.
    EXPECT_EQ (extra (Globals::pThemeOpt), "dark");
    EXPECT_EQ (e.gui.theme, Globals::dark);
    EXPECT_TRUE (processor->infoDumpPending.load());
    EXPECT_FALSE (processor->isModified());
    EXPECT_TRUE (failures.isEmpty());

    // A new instance starts from the Default preset and opens dark.
    newProcessor();
    auto& fresh = openEditor();
    EXPECT_EQ (fresh.gui.theme, Globals::dark);

    juce::Image painted (juce::Image::ARGB, fresh.getWidth(), fresh.getHeight(), true, juce::SoftwareImageType());
    {
        juce::Graphics g (painted);
        fresh.paint (g);
    }
    // The embedded background, stretched over black to the editor's size, is the reference image
    // for a theme.
    auto scaled = [&fresh] (int image)
    {
        juce::Image result (juce::Image::ARGB, fresh.getWidth(), fresh.getHeight(), true, juce::SoftwareImageType());
        juce::Graphics g (result);
        g.fillAll (juce::Colours::black);
        g.drawImage (EmbeddedImages::get (image), result.getBounds().toFloat());
        return result;
    };
    const auto dark = scaled (1);
    const auto bright = scaled (0);
    // 24 is the per-channel tolerance when counting differing pixels.
    const int differsFromDark = laftest::countDifferentPixels (painted, dark, 24);
    const int differsFromBright = laftest::countDifferentPixels (painted, bright, 24);
    // For a 1167 by 346 window, fewer than 8,075 pixels may differ from dark, while more than
    // 100,945 must differ from bright.
    EXPECT_LT (differsFromDark, painted.getWidth() * painted.getHeight() / 50);
    EXPECT_GT (differsFromBright, painted.getWidth() * painted.getHeight() / 4);
}

//==============================================================================
TEST_F (EditorSettingsTest, ABSwitchesBetweenTwoWholeSettingsAndCopiesTheActiveOne)
{
    auto& e = openEditor();
    EXPECT_FALSE (e.abSwitch.getToggleState());
    // The first render is thrown away and only the second is kept, the same order used for the
    // reopened editor at 783.
    laftest::render (e.abCopyButton);
    const auto arrowsTowardsB = laftest::render (e.abCopyButton);

    // To B, change the threshold, back to A: A kept its own.
    click (e.abSwitch);
    // abIndex 1 means B is active.
    EXPECT_EQ (processor->abIndex, 1);
    const auto arrowsTowardsA = laftest::render (e.abCopyButton);
    // The copy button's arrows point the other way once B is active.
    EXPECT_GT (laftest::countDifferentPixels (arrowsTowardsA, arrowsTowardsB), 20);

    setParameter (P::paramThreshold, -10.0f);
    click (e.abSwitch);
    EXPECT_EQ (processor->abIndex, 0);
    // Both the parameter and its slider show A's value again.
    EXPECT_EQ (parameterValue (P::paramThreshold), 0.0f);
    EXPECT_EQ (e.gui.paramThreshold.getValue(), 0.0);
    EXPECT_TRUE (sameImage (laftest::render (e.abCopyButton), arrowsTowardsB));

    click (e.abSwitch);
    EXPECT_EQ (parameterValue (P::paramThreshold), -10.0f);

    // With B active, copy makes A equal to B.
    setParameter (P::paramThreshold, -20.0f);
    // Copying with B active gives A the value -20, which shows after switching to A.
    click (e.abCopyButton);
    click (e.abSwitch);
    EXPECT_EQ (parameterValue (P::paramThreshold), -20.0f);

    // With A active, copy makes B equal to A; every click copies.
    setParameter (P::paramThreshold, -5.0f);
    click (e.abCopyButton);
    setParameter (P::paramThreshold, -6.0f);
    // Only the second copy's -6 reaches B, so each click copies the current state.
    click (e.abCopyButton); // the button is off again: it still copies
    click (e.abSwitch);
    EXPECT_EQ (parameterValue (P::paramThreshold), -6.0f);

    // The theme is not applied again after a switch.
    const int theme = e.gui.theme;
    setExtra (Globals::pThemeOpt, "dark");
    click (e.abCopyButton);
    click (e.abSwitch);
    EXPECT_EQ (extra (Globals::pThemeOpt), "dark");
    EXPECT_EQ (e.gui.theme, theme);

    // A reopened editor shows the switch and arrows of the active setting.
    click (e.abSwitch);
    ASSERT_EQ (processor->abIndex, 1);
    // The reopened editor reads the active slot from the processor.
    auto& reopened = openEditor();
    EXPECT_TRUE (reopened.abSwitch.getToggleState());
    laftest::render (reopened.abCopyButton);
    EXPECT_TRUE (sameImage (laftest::render (reopened.abCopyButton), arrowsTowardsA));
}

TEST_F (EditorSettingsTest, ASlotThatIsNoStateLeavesTheLiveStateButTheSwitchFollows)
{
    auto& e = openEditor();
    setParameter (P::paramThreshold, -8.0f);
    // Empties the active slot A before switching to B.
    processor->abStates[0].reset();
    click (e.abSwitch);
    EXPECT_EQ (processor->abIndex, 1);
    // The switch still reaches index 1, but the live threshold stays at -8.
    EXPECT_EQ (parameterValue (P::paramThreshold), -8.0f);
}

//==============================================================================
class AboutBoxInEditorTest : public EditorSettingsTest
{
protected:
    AboutBoxInEditorTest()
    {
        // As the VST3 wrapper makes the processor.
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_VST3);
        // The processor is made while the type is set to VST3, which the info text at 851 reports.
        // The type is reset afterwards so that later processors are unaffected.
        newProcessor();
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    }

    // A real click through the window's peer, as the system delivers it.
    static void pressAt (PluginEditor& e, juce::Point<int> position, bool releaseThere = true)
    {
        auto* peer = e.getPeer();
        ASSERT_NE (peer, nullptr);
        // One timestamp, with later events 5 and 10 ms after, keeps the events in order.
        const auto time = juce::Time::currentTimeMillis();
        const auto source = juce::MouseInputSource::InputSourceType::mouse;
        const auto pressure = juce::MouseInputSource::defaultPressure;
        const auto orientation = juce::MouseInputSource::defaultOrientation;
        const juce::ModifierKeys down (juce::ModifierKeys::leftButtonModifier);
        peer->handleMouseEvent (source, position.toFloat(), down, pressure, orientation, time);

        // Dragged away before the release unless asked, so no button fires
        // (the link would open a browser).
        auto up = position;
        if (! releaseThere)
        {
            // A point near the corner, away from the link.
            up = { 2, 2 };
            peer->handleMouseEvent (source, up.toFloat(), down, pressure, orientation, time + 5);
        }
        // A release with no modifiers ends the press.
        peer->handleMouseEvent (source, up.toFloat(), juce::ModifierKeys(), pressure, orientation, time + 10);
    }
};

TEST_F (AboutBoxInEditorTest, OpensOverTheBlurredWindowAndAClickOutsideTheLinkClosesIt)
{
    auto& e = openRecordedEditor();
    // The editor needs a desktop peer for pressAt to send events through.
    e.addToDesktop (0);
    e.setVisible (true);
    tick (e);
    ASSERT_EQ (e.getLocalBounds(), juce::Rectangle<int> (1167, 346));

    answerMenu (e, SettingsMenu::about);
    EXPECT_FALSE (e.aboutBox.isVisible()) << "shown at the next tick";
    tick (e);

    EXPECT_TRUE (e.aboutBox.isVisible());
    // Centred in the window: (1167 - 700) / 2 = 233 and (346 - 276) / 2 = 35.
    EXPECT_EQ (e.aboutBox.getBounds(), juce::Rectangle<int> (233, 35, 700, 276));
    // Every control is hidden while the box shows.
    for (auto* part : std::initializer_list<juce::Component*> { &e.gui, &e.menuButton, &e.abSwitch, &e.abCopyButton,
                                                                &e.osButton, &e.osTypeSwitch })
        EXPECT_FALSE (part->isVisible());

    EXPECT_TRUE (e.aboutBox.getInfoText().endsWith ("\nVST3 plug-in for Linux")) << e.aboutBox.getInfoText();

    // Under the box: the blurred window under a 20 % veil.
    juce::Image painted (juce::Image::ARGB, e.getWidth(), e.getHeight(), true, juce::SoftwareImageType());
    {
        juce::Graphics g (painted);
        e.paint (g);
    }
    // All three points lie outside the box, which spans x 233 to 933 and y 35 to 311.
    for (auto at : { juce::Point<int> (100, 20), { 1100, 300 }, { 600, 10 } })
    {
        // The expected pixel is the snapshot blended 20 % towards the veil colour, with a
        // tolerance of 3 per channel.
        const auto expected = e.blurredSnapshot.getPixelAt (at.x, at.y).interpolatedWith (e.veilColour, 0.2f);
        const auto got = painted.getPixelAt (at.x, at.y);
        EXPECT_NEAR (got.getRed(), expected.getRed(), 3);
        EXPECT_NEAR (got.getGreen(), expected.getGreen(), 3);
        EXPECT_NEAR (got.getBlue(), expected.getBlue(), 3);
    }

    // A click on the link leaves it open; one on the logo closes it.
    const auto box = e.aboutBox.getBounds();
    // The link's bounds are clipped to the box, so their centre lands inside it.
    const auto linkInBox = e.aboutBox.link.getBounds().getIntersection (e.aboutBox.getLocalBounds());
    // The press is dragged away before release, so the link does not fire and the box stays.
    pressAt (e, box.getPosition() + linkInBox.getCentre(), false);
    EXPECT_EQ (e.aboutBox.shown, 1);

    // 30 % across and halfway down a 700 by 276 box is (210, 138) in the box, which is (443, 173)
    // in the window.
    pressAt (e, box.getPosition() + juce::Point<int> ((int) (0.3 * box.getWidth()), box.getHeight() / 2));
    // The count drops at once; the box is hidden only at the next tick.
    EXPECT_EQ (e.aboutBox.shown, 0);
    tick (e);
    EXPECT_FALSE (e.aboutBox.isVisible());
    EXPECT_TRUE (e.gui.isVisible());
    EXPECT_TRUE (e.menuButton.isVisible());
    EXPECT_FALSE (e.osTypeSwitch.isVisible()) << "oversampling is off";

    // A click on the blurred window outside the box closes it too.
    answerMenu (e, SettingsMenu::about);
    tick (e);
    // The point (50, 300) lies left of the box, on the blurred window.
    pressAt (e, { 50, 300 });
    EXPECT_EQ (e.aboutBox.shown, 0);
}
