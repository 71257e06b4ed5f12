/*
 * Loads preset files into a real TarnelProcessor and checks the parameter values, the preset name
 * and the undo history, and in some tests what the host hears. A shared fixture owns the processor
 * and a temporary folder. The usual course is to put the state away from its defaults under the
 * name "Before", write a file, load it, compare, and then undo step by step. Two parameterised
 * suites feed in files that must be refused and compare the state before and after the attempt.
 */
#include "PresetTestSupport.h"
#include "support/HostRecorder.h"
#include "support/HostileXml.h"
#include "presets/PresetFiles.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct PresetLoad : ::testing::Test
{
    // Must come first: the two references below point into this object and are bound in the order
    // of declaration.
    TarnelProcessor processor;
    quarn::PresetState& state = processor.getPresetState();
    juce::UndoManager& undo = processor.getUndoManager();
    TemporaryFolder root;

    // Every parameter away from its default, the name "Before" and an empty undo history.
    void startAwayFromDefaults()
    {
        for (const auto& [id, v] : awayFromDefaults())
            setRawValue (processor, id.c_str(), v);
        // The null undo manager keeps this change of name out of the history.
        state.setPresetName ("Before", nullptr);
        // Takes the values just set into the tree. This has to come before the history is cleared;
        // otherwise they would still be pending, and the next load would add them as a step of
        // their own beneath it.
        state.copyState();
        undo.clearUndoHistory();
    }

    // The name given here matters beyond the disk: a load takes the preset's name from the file
    // name, so presetFile ("Hot", ...) leads to the preset name "Hot".
    juce::File presetFile (const juce::String& name, const juce::String& text)
    {
        const auto file = root.folder.getChildFile (name + ".tarnelpreset");
        writeText (file, text);
        return file;
    }

    // Passes the processor's own undo manager, the same one the tests inspect and undo through.
    bool load (const juce::File& file) { return quarn::loadPresetFile (state, &undo, file); }
};

// Every stored value is read leniently: blanks around it, any position in or beyond the range,
// off the step; entries are matched by their exact id whatever their element type.
const char* const lenientPreset = R"(<?xml version="1.0" encoding="UTF-8"?>
<PARAMS mordalePresetName="The name inside is not the preset's">
  <PARAM id="drive" value=" 30 "/>
  <PARAM id="bias" value="5"/>
  <PARAM id="shape" value="-2"/>
  <PARAM id="tone" value="0.1234"/>
  <PARAM id="mix" value="+.5e0"/>
  <PARAM id="oversample" value="1.4"/>
  <PARAM id="outGain" value="-6.004"/>
  <PARAM id="bypass" value="0.7"/>
  <PARAM id="cut" value="0.2"/>
  <PARAM id="side" value="99"/>
  <PARAM id="ghostTime" value="2.6"/>
  <PARAM id="ghostMode" value="1"/>
  <PARAM id="DUCK" value="0.9"/>
  <PARAM id="nonsense" value="5"/>
  <PARAM id="duckAttack" value="0.01"/>
  <PARAM id="duckRelease" value="1000.4"/>
  <OTHER id="air" value="0.25"/>
  <PARAM id="grooveModel" value="0"/>
  <PARAM id="delta" value="1" extra="ignored"/>
  <PARAM id="scSource" value="1e0"><INNER id="duck" value="1"/></PARAM>
</PARAMS>
)";

// Clamped, snapped and completed: "radius" and "side" keep their own values because the file has
// "grooveModel"; "ghostMemory", "grooveDuration" and "inGain" come from the upgrade (0, not the
// defaults); "ghostMode" is always 0; "character", "cutter", "ghost", "duck" and "radius" are
// absent (or only differently cased) and return to their defaults.
const std::map<std::string, float> lenientExpected {
    { "drive", 30.0f },      { "bias", 1.0f },         { "shape", 0.0f },       { "tone", 0.123f },
    { "mix", 0.5f },         { "oversample", 1.0f },   { "outGain", -6.0f },    { "bypass", 1.0f },
    { "radius", 0.85f },     { "cut", 0.0f },          { "side", 8.0f },        { "character", 0.0f },
    { "cutter", 0.0f },      { "ghost", 0.0f },        { "ghostTime", 3.0f },   { "ghostMode", 0.0f },
    { "air", 0.25f },        { "delta", 1.0f },        { "scSource", 1.0f },    { "duck", 0.0f },
    { "duckAttack", 0.1f },  { "duckRelease", 1000.0f }, { "grooveModel", 0.0f }, { "ghostMemory", 0.0f },
    { "inGain", 0.0f },      { "grooveDuration", 0.0f },
};
} // namespace

TEST_F (PresetLoad, InitSetsEveryDefaultAsOneUndoableStep)
{
    startAwayFromDefaults();
    // A tree without entries leaves each parameter to its default. It goes to the state directly,
    // not through a file: a file without "grooveModel" would have "radius" set to 0 by the
    // upgrade, not to its default of 0.85.
    ASSERT_TRUE (state.applyPresetTree (&undo, juce::ValueTree ("PARAMS"), "INIT"));
    expectValues (processor, layoutDefaults());
    EXPECT_EQ (state.getPresetName(), "INIT");
    EXPECT_EQ (undo.getUndoDescriptions(), juce::StringArray ("Initialise preset"));

    ASSERT_TRUE (undo.undo());
    expectValues (processor, awayFromDefaults());
    EXPECT_EQ (state.getPresetName(), "Before");
    // One undo has used up the whole history, so the values and the name were changed in the same
    // step.
    EXPECT_FALSE (undo.canUndo());
}

TEST_F (PresetLoad, ALenientFileLoadsUnderItsFileNameAsOneStep)
{
    startAwayFromDefaults();
    ASSERT_TRUE (load (presetFile ("Lenient One", lenientPreset)));
    // A few values traced: "bias" 5 is clamped to 1, "duckAttack" 0.01 is raised to 0.1, "tone"
    // 0.1234 snaps to 0.123, "ghostTime" 2.6 goes to 3, and "+.5e0" for "mix" is read as 0.5.
    expectValues (processor, lenientExpected);
    EXPECT_EQ (state.getPresetName(), "Lenient One");
    EXPECT_EQ (undo.getUndoDescriptions(), juce::StringArray ("Load preset"));

    // A switch given 0.7 is fully on for the host too, not 0.7 of the way.
    EXPECT_EQ (state.getParameter ("bypass")->getValue(), 1.0f);
    // Likewise 0.2 is fully off. The raw values above could be right while the parameter object
    // still held the unsnapped number, so both are checked.
    EXPECT_EQ (state.getParameter ("cut")->getValue(), 0.0f);

    ASSERT_TRUE (undo.undo());
    expectValues (processor, awayFromDefaults());
    EXPECT_EQ (state.getPresetName(), "Before");
}

TEST_F (PresetLoad, AnOlderFileIsCompletedByTheUpgrade)
{
    struct Case
    {
        const char* label;
        const char* text;
        // Names just the ids that matter to the case, not the full set.
        std::map<std::string, float> expected;
    };
    // What decides is whether the file has "grooveModel". The first file lacks it, so its missing
    // "radius" becomes 0; the third has it, so its missing "radius" becomes the default 0.85.
    const Case cases[] = {
        // Written before the groove models: the upgrade adds "Original" with radius 0 and "3 min".
        { "before groove models",
          R"(<PARAMS><PARAM id="drive" value="20"/><PARAM id="ghostMode" value="1"/></PARAMS>)",
          { { "drive", 20.0f }, { "grooveModel", 0.0f }, { "radius", 0.0f }, { "side", 6.0f },
            { "ghostMemory", 0.0f }, { "grooveDuration", 0.0f }, { "inGain", 0.0f }, { "ghostMode", 0.0f },
            { "mix", 1.0f }, { "bias", 0.0f } } },
        // Its own radius and duration are kept; only the missing model is added.
        { "radius and duration of its own",
          R"(<PARAMS><PARAM id="radius" value="0.5"/><PARAM id="side" value="2"/></PARAMS>)",
          { { "drive", 12.0f }, { "grooveModel", 0.0f }, { "radius", 0.5f }, { "side", 2.0f },
            { "grooveDuration", 0.0f } } },
        // A retired value is replaced before it is checked, so even a word there loads.
        { "retired entry with a word",
          R"(<PARAMS><PARAM id="ghostMode" value="Pre"/><PARAM id="grooveModel" value="1"/></PARAMS>)",
          { { "ghostMode", 0.0f }, { "grooveModel", 1.0f }, { "radius", 0.85f }, { "side", 1.0f } } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        // The cases share one processor, so each must start from the same state again. Otherwise a
        // parameter that a load failed to set could pass with the value left by the case before.
        startAwayFromDefaults();
        ASSERT_TRUE (load (presetFile ("Old", c.text)));
        expectValues (processor, c.expected);
        EXPECT_EQ (state.getPresetName(), "Old");
    }
}

TEST_F (PresetLoad, TheHostHearsOneCompleteGesturePerParameterInLayoutOrder)
{
    startAwayFromDefaults();
    HostRecorder host;
    processor.addListener (&host);
    const bool loaded = load (presetFile ("Lenient", lenientPreset));
    // The listener is removed before the first assertion. A failing ASSERT returns from the test
    // at once, which would destroy this local recorder while the longer-lived processor still held
    // a pointer to it.
    processor.removeListener (&host);
    ASSERT_TRUE (loaded);

    const auto& parameters = processor.getParameters();
    // Guards the indexing below, which runs to 25.
    ASSERT_EQ (parameters.size(), 26);
    std::vector<HostRecorder::Event> expected;
    for (int i = 0; i < 26; ++i)
    {
        // The layout order is the order of the ids.
        ASSERT_EQ (dynamic_cast<juce::RangedAudioParameter*> (parameters[i])->getParameterID(),
                   ParameterIds::all[(size_t) i]);
        // A gesture is begin, value, end, and it must be complete before the next parameter's
        // starts. This list settles the kind, the index and the order of the events; the values
        // sent are checked by the last loop.
        expected.push_back ({ HostRecorder::begin, i, 0.0f });
        expected.push_back ({ HostRecorder::value, i, 0.0f });
        expected.push_back ({ HostRecorder::end, i, 0.0f });
    }
    // Has to be an ASSERT, because the loop below reads up to event 76 (3 * 25 + 1) and relies on
    // every third event, counted from the second, being a value.
    ASSERT_EQ (host.events, expected);

    // Each value the host was sent is where the parameter ended up.
    for (int i = 0; i < 26; ++i)
        EXPECT_EQ (host.events[(size_t) (3 * i + 1)].normalised, parameters[i]->getValue())
            << ParameterIds::all[(size_t) i];
}

TEST_F (PresetLoad, InitGivesTheHostAGestureForEveryParameterToo)
{
    // The processor is fresh and so already at its defaults. The gestures are expected all the
    // same, which shows that they do not depend on a value changing.
    HostRecorder host;
    processor.addListener (&host);
    state.applyPresetTree (&undo, juce::ValueTree ("PARAMS"), "INIT");
    processor.removeListener (&host);

    // 26 parameters with three events each make 78. Those of parameter 2, for example, are events
    // 6, 7 and 8.
    ASSERT_EQ (host.events.size(), 78u);
    for (int i = 0; i < 26; ++i)
    {
        EXPECT_EQ (host.events[(size_t) (3 * i)], (HostRecorder::Event { HostRecorder::begin, i, 0.0f }));
        EXPECT_EQ (host.events[(size_t) (3 * i + 1)], (HostRecorder::Event { HostRecorder::value, i, 0.0f }));
        EXPECT_EQ (host.events[(size_t) (3 * i + 2)], (HostRecorder::Event { HostRecorder::end, i, 0.0f }));
    }
}

TEST_F (PresetLoad, EachLoadIsItsOwnStep)
{
    startAwayFromDefaults();
    // The two presets alternate so that each of the three loads changes something. Loading the
    // same one twice in a row would leave just one step.
    const auto lenient = presetFile ("Lenient", lenientPreset);
    const auto hot = presetFile ("Hot", R"(<PARAMS><PARAM id="drive" value="40"/></PARAMS>)");
    ASSERT_TRUE (load (lenient));
    ASSERT_TRUE (load (hot));
    ASSERT_TRUE (load (lenient));
    EXPECT_EQ (undo.getUndoDescriptions(), juce::StringArray ("Load preset", "Load preset", "Load preset"));

    // Takes back the third load, so the state is the one the second load left, name included.
    ASSERT_TRUE (undo.undo());
    EXPECT_EQ (rawValue (processor, "drive"), 40.0f);
    EXPECT_EQ (rawValue (processor, "radius"), 0.0f); // "Hot" predates the groove models
    EXPECT_EQ (state.getPresetName(), "Hot");
    ASSERT_TRUE (undo.undo());
    expectValues (processor, lenientExpected);
    EXPECT_EQ (state.getPresetName(), "Lenient");
    ASSERT_TRUE (undo.undo());
    expectValues (processor, awayFromDefaults());
    EXPECT_EQ (state.getPresetName(), "Before");
    EXPECT_FALSE (undo.canUndo());
}

// Loading what is already loaded changes nothing, and the undo manager keeps no empty step, so
// the next Undo still goes back to the state before the preset.
TEST_F (PresetLoad, ReloadingTheSamePresetLeavesNoEmptyStep)
{
    startAwayFromDefaults();
    const auto lenient = presetFile ("Lenient", lenientPreset);
    ASSERT_TRUE (load (lenient));
    // Loading again still reports success although nothing changes.
    ASSERT_TRUE (load (lenient));
    expectValues (processor, lenientExpected);

    // Had the second load left an empty step, this undo would have used it up and the preset's
    // values would still be in place.
    ASSERT_TRUE (undo.undo());
    expectValues (processor, awayFromDefaults());
    EXPECT_EQ (state.getPresetName(), "Before");
}

// An edit the tree has not yet taken in stays a step of its own, before the load.
TEST_F (PresetLoad, APendingEditStaysItsOwnStep)
{
    // There is no startAwayFromDefaults here: the test begins with the fresh processor's "drive"
    // of 12 and the name "INIT", which the undos below return to.
    undo.beginNewTransaction ("Drag");
    setRawValue (processor, "drive", 30.0f); // the tree's timer has not run: still pending
    // The load must take in the pending 30 under "Drag" before it opens its own step. The history
    // of "drive" is then 12, 30, 40, and two undos walk back through it. If both changes shared a
    // step, the first undo would go from 40 straight to 12.
    ASSERT_TRUE (load (presetFile ("Hot", R"(<PARAMS><PARAM id="drive" value="40"/></PARAMS>)")));
    EXPECT_EQ (rawValue (processor, "drive"), 40.0f);

    ASSERT_TRUE (undo.undo());
    EXPECT_EQ (rawValue (processor, "drive"), 30.0f);
    EXPECT_EQ (state.getPresetName(), "INIT");
    ASSERT_TRUE (undo.undo());
    EXPECT_EQ (rawValue (processor, "drive"), 12.0f);
}

// An edit after the load does not join the load's step.
TEST_F (PresetLoad, ALaterEditIsNotPartOfTheLoad)
{
    startAwayFromDefaults();
    ASSERT_TRUE (load (presetFile ("Hot", R"(<PARAMS><PARAM id="drive" value="40"/></PARAMS>)")));
    setRawValue (processor, "drive", 20.0f);
    // Takes the edit into the tree now, without waiting for the timer, so that the undo has it to
    // take back. No new transaction is begun here, so the load itself must have closed its step.
    state.copyState();

    ASSERT_TRUE (undo.undo());
    EXPECT_EQ (rawValue (processor, "drive"), 40.0f);
    EXPECT_EQ (state.getPresetName(), "Hot");
    ASSERT_TRUE (undo.undo());
    expectValues (processor, awayFromDefaults());
    EXPECT_EQ (state.getPresetName(), "Before");
}

namespace
{
struct RejectedCase
{
    const char* label;
    // Bytes rather than a string, because a case may contain zero bytes.
    juce::MemoryBlock bytes;
};

void PrintTo (const RejectedCase& c, std::ostream* os) { *os << c.label; }

// The length comes from strlen, which stops at the first zero byte. Content with such a byte has
// to be built with an explicit length, as "binary bytes" is.
juce::MemoryBlock bytesOf (const char* text) { return juce::MemoryBlock (text, std::strlen (text)); }

// Twenty-five good entries, then the one given.
juce::MemoryBlock afterGoodEntries (const char* lastEntry)
{
    juce::String text ("<PARAMS>");
    // Stops one short of the end, so the last id is left for the caller's entry and would not be a
    // duplicate. With the bad entry at the very end, a loader that applied entries while still
    // reading would already have changed the other parameters, and the test would show it.
    for (size_t i = 0; i + 1 < ParameterIds::all.size(); ++i)
        text << "<PARAM id=\"" << ParameterIds::all[i] << "\" value=\"0\"/>";
    text << lastEntry << "</PARAMS>";
    return juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

// PresetLoad already derives from ::testing::Test, so the parameter is added through
// WithParamInterface. TestWithParam would bring in a second Test base.
class PresetRejection : public PresetLoad, public ::testing::WithParamInterface<RejectedCase> {};
} // namespace

TEST_P (PresetRejection, ChangesNoValueNameOrUndoHistory)
{
    startAwayFromDefaults();
    // Puts a real step with "drive" at 33 into the history, so that the comparison below is not
    // just between two empty histories.
    undo.beginNewTransaction ("Drag");
    setRawValue (processor, "drive", 33.0f);
    // The edit must be in the tree before the fingerprint is taken. Left pending, it could enter
    // the history later and look like a change made by the load.
    state.copyState();
    const auto values = allRawValues (processor);
    const auto history = UndoFingerprint::of (undo);

    const auto file = root.folder.getChildFile ("Rejected.tarnelpreset");
    ASSERT_TRUE (file.replaceWithData (GetParam().bytes.getData(), GetParam().bytes.getSize()));
    HostRecorder host;
    // Listens during the load alone, so the edit above is not recorded and any event at all means
    // failure.
    processor.addListener (&host);
    const bool loaded = load (file);
    processor.removeListener (&host);

    EXPECT_FALSE (loaded);
    EXPECT_EQ (allRawValues (processor), values);
    EXPECT_EQ (state.getPresetName(), "Before");
    EXPECT_EQ (UndoFingerprint::of (undo), history);
    EXPECT_TRUE (host.events.empty());
}

// Strictness goes further than the ids in use. An unknown id is ignored when its value is a
// number, as "nonsense" with 5 is in the lenient preset, but with "x" it makes the whole file
// fail. The upgrade does not rescue a missing value either: "inGain" without one is refused,
// although a file that leaves "inGain" out altogether loads. "1e400" is refused because a double
// ends near 1.8e308.
INSTANTIATE_TEST_SUITE_P (
    Table, PresetRejection,
    ::testing::Values (
        // A value must be exactly one number.
        RejectedCase { "unit after the number", bytesOf (R"(<PARAMS><PARAM id="drive" value="0.5dB"/></PARAMS>)") },
        RejectedCase { "spaced unit", bytesOf (R"(<PARAMS><PARAM id="drive" value="0.5 dB"/></PARAMS>)") },
        RejectedCase { "no number", bytesOf (R"(<PARAMS><PARAM id="drive" value="abc"/></PARAMS>)") },
        RejectedCase { "empty value", bytesOf (R"(<PARAMS><PARAM id="drive" value=""/></PARAMS>)") },
        RejectedCase { "blank value", bytesOf (R"(<PARAMS><PARAM id="drive" value="  "/></PARAMS>)") },
        RejectedCase { "two numbers", bytesOf (R"(<PARAMS><PARAM id="drive" value="1 2"/></PARAMS>)") },
        RejectedCase { "decimal comma", bytesOf (R"(<PARAMS><PARAM id="drive" value="0,5"/></PARAMS>)") },
        RejectedCase { "exponent without digits", bytesOf (R"(<PARAMS><PARAM id="drive" value="1e"/></PARAMS>)") },
        RejectedCase { "not a number", bytesOf (R"(<PARAMS><PARAM id="drive" value="nan"/></PARAMS>)") },
        RejectedCase { "infinity", bytesOf (R"(<PARAMS><PARAM id="drive" value="inf"/></PARAMS>)") },
        RejectedCase { "beyond the double range", bytesOf (R"(<PARAMS><PARAM id="drive" value="1e400"/></PARAMS>)") },
        RejectedCase { "bad value of an unknown id", bytesOf (R"(<PARAMS><PARAM id="nonsense" value="x"/></PARAMS>)") },
        RejectedCase { "bad value after good entries",
                       afterGoodEntries (R"(<PARAM id="grooveDuration" value="5x"/>)") },
        // Every entry needs its id and its value.
        RejectedCase { "missing value", bytesOf (R"(<PARAMS><PARAM id="drive"/></PARAMS>)") },
        RejectedCase { "missing value of an upgraded id", bytesOf (R"(<PARAMS><PARAM id="inGain"/></PARAMS>)") },
        RejectedCase { "missing id", bytesOf (R"(<PARAMS><PARAM value="1"/></PARAMS>)") },
        RejectedCase { "empty id", bytesOf (R"(<PARAMS><PARAM id="" value="1"/></PARAMS>)") },
        RejectedCase { "an entry with neither", bytesOf (R"(<PARAMS><PARAM id="drive" value="1"/><NOTE/></PARAMS>)") },
        RejectedCase { "missing id after good entries", afterGoodEntries (R"(<PARAM value="5"/>)") },
        // Ids are unique, compared exactly.
        RejectedCase { "duplicate id",
                       bytesOf (R"(<PARAMS><PARAM id="drive" value="1"/><PARAM id="drive" value="2"/></PARAMS>)") },
        RejectedCase { "duplicate unknown id",
                       bytesOf (R"(<PARAMS><PARAM id="x" value="1"/><PARAM id="x" value="1"/></PARAMS>)") },
        // Only a "PARAMS" root, in exactly that case.
        RejectedCase { "another root", bytesOf (R"(<PRESET><PARAM id="drive" value="1"/></PRESET>)") },
        RejectedCase { "root in lower case", bytesOf (R"(<params><PARAM id="drive" value="1"/></params>)") },
        RejectedCase { "state one level down", bytesOf (R"(<STATE><PARAMS/></STATE>)") },
        // Not XML at all.
        RejectedCase { "empty file", juce::MemoryBlock() },
        RejectedCase { "plain text", bytesOf ("drive = 12") },
        RejectedCase { "binary bytes", juce::MemoryBlock ("\x00\xff\x13\x37VC2!\x00\x01", 11) },
        RejectedCase { "truncated", bytesOf (R"(<PARAMS><PARAM id="drive" value="1"/>)") },
        RejectedCase { "unclosed attribute", bytesOf (R"(<PARAMS><PARAM id="drive value="1"/></PARAMS>)") }));

// Text that JUCE's parser mishandles never reaches it: each such file is simply not a preset.
namespace
{
// Kept apart from PresetRejection because its cases have another type and come from a shared list
// in the test support.
class HostilePresetFile : public PresetLoad, public ::testing::WithParamInterface<testsupport::HostileXml> {};
} // namespace

TEST_P (HostilePresetFile, IsRefusedAndChangesNothing)
{
    startAwayFromDefaults();
    const auto values = allRawValues (processor);
    // The history is empty at this point, so a refused load must not leave even a first step.
    const auto history = UndoFingerprint::of (undo);

    const auto file = root.folder.getChildFile ("Hostile.tarnelpreset");
    const auto& bytes = GetParam().bytes;
    // Written as raw bytes with their size, so the file holds exactly what the case describes,
    // without any conversion of text.
    ASSERT_TRUE (file.replaceWithData (bytes.data(), bytes.size()));

    EXPECT_FALSE (load (file));
    EXPECT_EQ (allRawValues (processor), values);
    EXPECT_EQ (state.getPresetName(), "Before");
    EXPECT_EQ (UndoFingerprint::of (undo), history);
}

// The last argument names each test after its case. GoogleTest accepts just letters, digits and
// underscores there and needs the names to be unique, so a new case must have a name of that kind.
INSTANTIATE_TEST_SUITE_P (Shapes,
                          HostilePresetFile,
                          ::testing::ValuesIn (testsupport::hostileXmlCases()),
                          [] (const auto& info) { return std::string (info.param.name); });

// The largest text the guard lets through is still read as a preset.
TEST_F (PresetLoad, ALargeButAcceptableFileStillLoads)
{
    startAwayFromDefaults();
    const std::string open = R"(<PARAMS><PARAM id="drive" value="40"/><!--)";
    const std::string close = "--></PARAMS>";
    // The filling sits inside an XML comment, so it adds length but no entry. The opening part has
    // 42 characters and the closing part 12, which leaves the limit less 54 for spaces. The sizes
    // are unsigned, so the limit must not be smaller than those 54.
    const auto padding = quarn::XmlGuard::maxTextBytes - open.size() - close.size();
    const auto text = open + std::string (padding, ' ') + close;
    // Confirms that the text is exactly at the limit; one byte less would not test the boundary
    // itself.
    ASSERT_EQ (text.size(), quarn::XmlGuard::maxTextBytes);
    const auto file = root.folder.getChildFile ("Padded.tarnelpreset");
    ASSERT_TRUE (file.replaceWithData (text.data(), text.size()));

    ASSERT_TRUE (load (file));
    EXPECT_EQ (rawValue (processor, "drive"), 40.0f);
    EXPECT_EQ (state.getPresetName(), "Padded");
}

TEST_F (PresetLoad, AnUnreadableFileChangesNothing)
{
    startAwayFromDefaults();
    const auto values = allRawValues (processor);
    const auto history = UndoFingerprint::of (undo);

    // Two ways for reading to fail: this path is a folder despite its extension, and
    // "Deleted.tarnelpreset" is never created.
    const auto folderInstead = root.folder.getChildFile ("Folder.tarnelpreset");
    folderInstead.createDirectory();
    for (const auto& file : { root.folder.getChildFile ("Deleted.tarnelpreset"), folderInstead })
    {
        SCOPED_TRACE (file.getFileName());
        EXPECT_FALSE (load (file));
        // The values were taken before the loop, so a change made by the first file would also
        // show up with the second.
        EXPECT_EQ (allRawValues (processor), values);
        EXPECT_EQ (state.getPresetName(), "Before");
        EXPECT_EQ (UndoFingerprint::of (undo), history);
    }
}

TEST_F (PresetLoad, ADifferentlyCasedIdIsIgnoredBesideTheExactOne)
{
    startAwayFromDefaults();
    // "Drive" is not a duplicate of "drive", as ids are compared exactly. It counts as an unknown
    // id, so its 1 is dropped and the 2 is used.
    const auto file = presetFile ("Cases", R"(<PARAMS><PARAM id="Drive" value="1"/><PARAM id="drive" value="2"/>
                                                </PARAMS>)");
    ASSERT_TRUE (load (file));
    EXPECT_EQ (rawValue (processor, "drive"), 2.0f);
}

TEST_F (PresetLoad, ASavedPresetLoadsBackToTheSameValues)
{
    startAwayFromDefaults();
    ASSERT_TRUE (state.savePreset (root.folder, "Round trip", ".tarnelpreset").wasOk());
    // Moves everything to the defaults between saving and loading. Without this the values would
    // still be the saved ones, and a load that did nothing would pass.
    ASSERT_TRUE (state.applyPresetTree (&undo, juce::ValueTree ("PARAMS"), "INIT"));
    ASSERT_TRUE (load (root.folder.getChildFile ("Round trip.tarnelpreset")));

    // "ghostMode" is the one value a preset file never carries back.
    auto expected = awayFromDefaults();
    // The starting value is away from the default and may well be saved, but loading sets
    // "ghostMode" to 0 whatever the file holds.
    expected["ghostMode"] = 0.0f;
    expectValues (processor, expected);
    EXPECT_EQ (state.getPresetName(), "Round trip");
}
