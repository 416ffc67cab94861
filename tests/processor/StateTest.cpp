/*
 * Checks the saved-state blob and the processor's other host-facing answers. Covered are the
 * binary container around one-line XML, byte-identical save/load round trips, rejection of
 * malformed blobs and acceptance of lenient ones, and the EXTRA settings store. The rest cover the
 * modified marker with its numbered timer callbacks, program and capability answers, bus layout
 * rules, and the AAX-only gain reduction meter. Blobs are built by hand with blobWithText, so the
 * header's length field can disagree with the text after it.
 */
#include "ProcessorFixture.h"

#include "processor/Globals.h"

namespace
{
    // Writes the magic number, the length field and the UTF-8 text, then one NUL byte. lengthField
    // is written as given rather than counted, so tests can make it 0, oversized or negative.
    juce::MemoryBlock blobWithText (const juce::String& xmlText, juce::uint32 lengthField)
    {
        juce::MemoryOutputStream out;
        out.writeInt (0x21324356);
        out.writeInt ((int) lengthField);
        out.write (xmlText.toRawUTF8(), xmlText.getNumBytesAsUTF8());
        out.writeByte (0);
        return out.getMemoryBlock();
    }
}

TEST_F (ProcessorTest, StateBlobHasTheContainerLayout)
{
    PluginProcessor p;
    const auto blob = stateOf (p);
    const auto* bytes = static_cast<const juce::uint8*> (blob.getData());
    const auto size = blob.getSize();

    ASSERT_GT (size, 9u);
    EXPECT_EQ (juce::String::fromUTF8 ((const char*) bytes, 4), "VC2!");
    // The length field is little-endian and counts only the text: the total size minus the 8-byte
    // header and the trailing NUL.
    EXPECT_EQ ((size_t) juce::ByteOrder::littleEndianInt (bytes + 4), size - 9);
    EXPECT_EQ (bytes[size - 1], 0);
    // The text ends with '>' just before the NUL, so nothing follows the closing root tag.
    EXPECT_EQ (bytes[size - 2], '>');

    const auto text = xmlTextOf (blob);
    // The whole XML sits on one line, with one space between the declaration and the root element.
    EXPECT_FALSE (text.containsChar ('\n'));
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Vorex"));
    EXPECT_TRUE (text.endsWith ("</Vorex>"));
}

TEST_F (ProcessorTest, SaveLoadSaveIsByteIdentical)
{
    PluginProcessor a;
    setValue (a, "trshld", -12.5f);
    setValue (a, "bypss", 1.0f);
    setValue (a, "soul", 40.0f);
    // An EXTRA setting is saved too, so the byte comparison below also covers the settings store.
    a.setEXTRAState ("dark", Globals::pTheme, Globals::pEXTRATree);
    const auto saved = stateOf (a);

    PluginProcessor b;
    b.setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_FLOAT_EQ (getValue (b, "trshld"), -12.5f);
    EXPECT_FLOAT_EQ (getValue (b, "bypss"), 1.0f);
    EXPECT_FLOAT_EQ (b.threshold.get(), -12.5f); // the mirror followed
    EXPECT_EQ (b.getEXTRAState (Globals::pTheme, Globals::pEXTRATree).toString(), "dark");

    // Equal bytes show that loading and then saving again neither drops nor adds anything.
    EXPECT_EQ (stateOf (b), saved);
}

TEST_F (ProcessorTest, MalformedBlobsLeaveTheStateUntouched)
{
    PluginProcessor p;
    setValue (p, "trshld", -20.0f);
    const auto before = stateOf (p);

    const juce::String otherRoot = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Other><PARAM id=\"trshld\" value=\"-1\"/></Other>";
    const juce::String broken = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Vorex><PARAM id=\"trshld\" value=";
    auto wrongMagic = blobWithText ("<Vorex/>", 8);
    // Only the first magic byte is changed; the rest of the blob stays well-formed.
    static_cast<char*> (wrongMagic.getData())[0] = 'X';

    struct Case { const char* what; juce::MemoryBlock blob; };
    // Each case fails a different check: too short for the header, wrong magic, a zero length, a
    // negative length (0x80000000 read as signed), a root other than Vorex, XML cut off inside an
    // attribute, or random bytes.
    const Case cases[] = {
        { "empty", juce::MemoryBlock() },
        { "8 bytes", juce::MemoryBlock (before.getData(), 8) },
        { "wrong magic", wrongMagic },
        { "length field 0", blobWithText ("<Vorex/>", 0) },
        { "negative length", blobWithText ("<Vorex/>", 0x80000000u) },
        { "other root", blobWithText (otherRoot, (juce::uint32) otherRoot.getNumBytesAsUTF8()) },
        { "not well-formed", blobWithText (broken, (juce::uint32) broken.getNumBytesAsUTF8()) },
        { "garbage", juce::MemoryBlock ("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a", 10) },
    };

    for (const auto& c : cases)
    {
        p.setStateInformation (c.blob.getData(), (int) c.blob.getSize());
        // Comparing whole saved blobs shows that neither the parameters nor the EXTRA settings
        // moved.
        EXPECT_EQ (stateOf (p), before) << c.what;
    }
    // A null pointer with a nonzero size is ignored as well.
    p.setStateInformation (nullptr, 100);
    EXPECT_EQ (stateOf (p), before);
}

TEST_F (ProcessorTest, LenientBlobsStillLoad)
{
    PluginProcessor p;

    // Capital root: loads, and the live tree keeps its own type.
    const juce::String upper = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <VOREX><PARAM id=\"trshld\" value=\"-7.0\"/></VOREX>";
    auto blob = blobWithText (upper, (juce::uint32) upper.getNumBytesAsUTF8());
    p.setStateInformation (blob.getData(), (int) blob.getSize());
    EXPECT_FLOAT_EQ (getValue (p, "trshld"), -7.0f);
    EXPECT_EQ (p.apvts.state.getType().toString(), "Vorex");
    EXPECT_TRUE (xmlTextOf (stateOf (p)).contains ("<Vorex>"));

    // A length field larger than the data: the text is cut at the data's end.
    const juce::String text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Vorex><PARAM id=\"trshld\" value=\"-9.0\"/></Vorex>";
    blob = blobWithText (text, 100000);
    p.setStateInformation (blob.getData(), (int) blob.getSize());
    EXPECT_FLOAT_EQ (getValue (p, "trshld"), -9.0f);

    // A missing PARAM child keeps the current value and comes back on save.
    const juce::String partial = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Vorex><PARAM id=\"ratio\" value=\"4.0\"/></Vorex>";
    blob = blobWithText (partial, (juce::uint32) partial.getNumBytesAsUTF8());
    p.setStateInformation (blob.getData(), (int) blob.getSize());
    EXPECT_FLOAT_EQ (getValue (p, "ratio"), 4.0f);
    EXPECT_FLOAT_EQ (getValue (p, "trshld"), -9.0f);
    // trshld keeps the -9 from the previous load and is still written out as a PARAM child.
    EXPECT_TRUE (xmlTextOf (stateOf (p)).contains ("id=\"trshld\""));
}

TEST_F (ProcessorTest, ExtraSettingsGetAndSet)
{
    PluginProcessor p;
    const auto& tree = Globals::pEXTRATree;

    // The start-up preset brought its name; drop every setting to start clean.
    const juce::String bare = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Vorex/>";
    auto blob = blobWithText (bare, (juce::uint32) bare.getNumBytesAsUTF8());
    p.setStateInformation (blob.getData(), (int) blob.getSize());
    // "Invalid Tree!!" is what getEXTRAState returns for a missing key. The preset index, also
    // missing, reads as 0 when cast to int.
    EXPECT_EQ (p.getEXTRAState (Globals::pPresetName, tree).toString(), "Invalid Tree!!");
    EXPECT_EQ ((int) p.getEXTRAState (Globals::pPresetIndex, tree), 0);

    p.setEXTRAState (1, Globals::pRedDotState, tree);
    // An int set in memory stays an int until saved, and it is written out as value="1".
    EXPECT_TRUE (p.getEXTRAState (Globals::pRedDotState, tree).isInt());
    EXPECT_EQ ((int) p.getEXTRAState (Globals::pRedDotState, tree), 1);
    EXPECT_TRUE (xmlTextOf (stateOf (p)).contains ("<EXTRA id=\"cw_k27_reddotstate\" value=\"1\"/>"));

    // Keys compare ignoring case: the existing child is updated, not doubled.
    p.setEXTRAState ("grey", Globals::pTheme, tree);
    p.setEXTRAState ("dark", Globals::pTheme.toUpperCase(), tree);
    EXPECT_EQ (p.getEXTRAState ("CW_K27_THEME", tree).toString(), "dark");
    int themeChildren = 0;
    for (const auto& child : p.apvts.state)
        if (child.getProperty ("id").toString().equalsIgnoreCase (Globals::pTheme))
            ++themeChildren;
    EXPECT_EQ (themeChildren, 1);

    // The tree name's first test is exact.
    EXPECT_EQ (p.getEXTRAState (Globals::pTheme, "extra").toString(), "Invalid Tree!!");
    // An unknown key gives the same marker text.
    EXPECT_EQ (p.getEXTRAState ("cw_k27_nosuchkey", tree).toString(), "Invalid Tree!!");

    // After a save and reload, values come back as text.
    blob = stateOf (p);
    PluginProcessor q;
    q.setStateInformation (blob.getData(), (int) blob.getSize());
    EXPECT_TRUE (q.getEXTRAState (Globals::pRedDotState, tree).isString());
    EXPECT_EQ (q.getEXTRAState (Globals::pRedDotState, tree).toString(), "1");

    // Loading a blob without settings removes them all.
    q.setStateInformation (bare.toRawUTF8(), 0); // ignored
    blob = blobWithText (bare, (juce::uint32) bare.getNumBytesAsUTF8());
    q.setStateInformation (blob.getData(), (int) blob.getSize());
    // The theme set before the save is gone after loading a blob with no EXTRA children.
    EXPECT_EQ (q.getEXTRAState (Globals::pTheme, tree).toString(), "Invalid Tree!!");
}

TEST_F (ProcessorTest, ModifiedMarkerAndTimers)
{
    PluginProcessor p;
    // Starting unmodified lets each later expectation show exactly what set the marker.
    p.clearModified();

    // Even an unknown ID marks the state as modified.
    p.parameterChanged ("no-such-id", 1.0f);
    EXPECT_TRUE (p.isModified());

    // Timer 0 clears the marker and stores 1 in the red-dot EXTRA setting.
    p.timerCallback (0);
    EXPECT_FALSE (p.isModified());
    EXPECT_EQ ((int) p.getEXTRAState (Globals::pRedDotState, Globals::pEXTRATree), 1);

    setValue (p, "ratio", 3.0f);
    EXPECT_TRUE (p.isModified());
    // The listener also updates the processor's atomic mirror of ratio.
    EXPECT_FLOAT_EQ (p.ratio.get(), 3.0f);

    p.prepareToPlay (48000.0, 256);
    EXPECT_TRUE (p.isModified()); // the replay counts as changes

    p.inPeakHoldLeft = 0.5f;
    p.outPeakHoldRight = 0.7f;
    // Timer 10 resets both peak holds to -100.
    p.timerCallback (10);
    EXPECT_FLOAT_EQ (p.inPeakHoldLeft.load(), -100.0f);
    EXPECT_FLOAT_EQ (p.outPeakHoldRight.load(), -100.0f);

    // The hidden marker and unknown IDs have no mirror to change.
    p.parameterChanged ("infoDump", 1.0f);
    EXPECT_FLOAT_EQ (p.infoDump.get(), 0.0f);
}

TEST_F (ProcessorTest, ProgramsAndCapabilities)
{
    PluginProcessor p;
    EXPECT_EQ (p.getNumPrograms(), 1);
    EXPECT_EQ (p.getCurrentProgram(), 0);
    EXPECT_EQ (p.getProgramName (0), "Default");
    // Only one program exists; selecting another one or renaming it is ignored, so its name stays
    // Default.
    p.setCurrentProgram (3);
    p.changeProgramName (0, "x");
    EXPECT_EQ (p.getProgramName (0), "Default");
    EXPECT_FALSE (p.acceptsMidi());
    EXPECT_TRUE (p.producesMidi());
    EXPECT_FALSE (p.isMidiEffect());
    EXPECT_TRUE (p.supportsDoublePrecisionProcessing());
    EXPECT_EQ (p.getTailLengthSeconds(), 0.0);
    EXPECT_TRUE (p.hasEditor());
}

TEST_F (ProcessorTest, BusLayoutRules)
{
    using Set = juce::AudioChannelSet;
    struct Case { const char* what; Set in, sideChain, out; bool hasSideChain; bool accepted; };
    // A layout is accepted only with matching mono or stereo main input and output, plus a
    // side-chain bus that exists, is enabled, and is mono or stereo independently of the main bus.
    const Case cases[] = {
        { "stereo, stereo s/c", Set::stereo(), Set::stereo(), Set::stereo(), true, true },
        { "mono, mono s/c", Set::mono(), Set::mono(), Set::mono(), true, true },
        { "stereo, mono s/c", Set::stereo(), Set::mono(), Set::stereo(), true, true },
        { "mono, stereo s/c", Set::mono(), Set::stereo(), Set::mono(), true, true },
        { "stereo in, mono out", Set::stereo(), Set::stereo(), Set::mono(), true, false },
        { "no side-chain bus", Set::stereo(), Set(), Set::stereo(), false, false },
        { "side-chain disabled", Set::stereo(), Set::disabled(), Set::stereo(), true, false },
        { "surround main", Set::create5point1(), Set::stereo(), Set::create5point1(), true, false },
        { "surround side-chain", Set::stereo(), Set::create5point1(), Set::stereo(), true, false },
    };

    PluginProcessor p;
    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        if (c.hasSideChain)
            layout.inputBuses.add (c.sideChain);
        layout.outputBuses.add (c.out);
        EXPECT_EQ (p.checkBusesLayoutSupported (layout), c.accepted) << c.what;
    }
}

TEST_F (ProcessorTest, GainReductionReachesAnAAXHostOnly)
{
    {
        PluginProcessor plain;
        plain.gainReductionDb = 20.0f;
        plain.timerCallback (12);
        // The meter never sends -1, so it still being -1 shows the timer sent nothing in a non-AAX
        // build.
        EXPECT_EQ (plain.aaxMeterValue, -1.0f); // nothing sent
    }

    // The wrapper type applies only to the next constructed processor. It is set just before
    // constructing p and reset right after, so later processors are not AAX.
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_AAX);
    PluginProcessor p;
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);

    ASSERT_EQ (p.wrapperTypeName, "AAX");
    // The AAX build adds one parameter, cw_k64_aax, to the 68.
    ASSERT_EQ (p.parameterIDs.size(), 69);
    auto& gr = param (p, "cw_k64_aax");
    EXPECT_EQ (gr.getCategory(), juce::AudioProcessorParameter::compressorLimiterGainReductionMeter);

    struct Case { float db; float sent; };
    // The expected values fit dividing the dB by 35, clamping to 0..1 and raising to the power
    // 0.43. So 17.5 dB gives 0.5, then 0.5^0.43 ≈ 0.742. 35 and 50 dB give 1, and 0 and -3 dB give
    // 0.
    const Case cases[] = {
        { 35.0f, 1.0f }, { 50.0f, 1.0f }, { 0.0f, 0.0f }, { -3.0f, 0.0f }, { 17.5f, std::pow (0.5f, 0.43f) },
    };
    for (const auto& c : cases)
    {
        // Resetting the last sent value makes every case send, even when its result equals the
        // previous case's.
        p.aaxMeterValue = -1.0f;
        p.gainReductionDb = c.db;
        p.timerCallback (12);
        EXPECT_NEAR (gr.getValue(), c.sent, 1.0e-3f) << c.db;
    }

    // The same value twice is sent once.
    struct Counter : juce::AudioProcessorParameter::Listener
    {
        int changes = 0;
        void parameterValueChanged (int, float) override { ++changes; }
        void parameterGestureChanged (int, bool) override {}
    } counter;
    gr.addListener (&counter);
    p.gainReductionDb = 10.0f;
    p.timerCallback (12);
    p.timerCallback (12);
    // The second call, with an unchanged reading, sends nothing, so the listener sees exactly one
    // change.
    EXPECT_EQ (counter.changes, 1);
    gr.removeListener (&counter);
}
