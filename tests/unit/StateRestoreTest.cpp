#include "support/HostileXml.h"
#include "support/ProcessorParameters.h"
#include "engine/ParameterIds.h"
#include "engine/TarnelProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{
// The tree must be valid: createXml returns null for an invalid one, and the result is
// dereferenced at once.
juce::MemoryBlock chunkOf (const juce::ValueTree& tree)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (*tree.createXml(), block);
    return block;
}

// The block layout written by hand: magic "VC2!", little-endian text length, text, zero byte.
juce::MemoryBlock chunkOfText (const juce::String& text, uint32_t magic = 0x21324356)
{
    juce::MemoryOutputStream out;
    // writeInt stores the low byte first, so 0x21324356 lands as 56 43 32 21, which reads "VC2!".
    out.writeInt ((int) magic);
    // The length leaves out the closing zero byte. Empty text therefore makes a nine-byte block:
    // the magic, a length of 0 and the zero.
    out.writeInt ((int) text.getNumBytesAsUTF8());
    out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
    out.writeByte (0);
    return out.getMemoryBlock();
}

// The same layout around arbitrary bytes, which a juce::String could not carry.
juce::MemoryBlock chunkOfBytes (const std::string& bytes)
{
    juce::MemoryOutputStream out;
    out.writeInt (0x21324356);
    out.writeInt ((int) bytes.size());
    out.write (bytes.data(), bytes.size());
    out.writeByte (0);
    return out.getMemoryBlock();
}

// Reads the value in the parameter's own units, such as 40 for drive, not a normalised 0 to 1. The
// id must name an existing parameter, since the pointer is used unchecked.
float rawValue (TarnelProcessor& p, const char* id)
{
    return p.getPresetState().getRawParameterValue (id)->load();
}

// Takes a snapshot whose comparison is exact, which suits the rejection tests: a refused chunk may
// not shift a value even slightly.
std::map<std::string, float> allValues (TarnelProcessor& p)
{
    std::map<std::string, float> values;
    for (const auto* id : ParameterIds::all)
        values[id] = rawValue (p, id);
    return values;
}

void restore (TarnelProcessor& p, const juce::MemoryBlock& block)
{
    p.setStateInformation (block.getData(), (int) block.getSize());
}

juce::MemoryBlock saved (TarnelProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

// The result is null if the saved block does not parse, so callers assert on it before use.
std::unique_ptr<juce::XmlElement> savedXml (TarnelProcessor& p)
{
    const auto block = saved (p);
    return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
}

// A tree with only the given PARAM children; values are written as the given texts.
juce::ValueTree treeOf (const char* rootType, std::initializer_list<std::pair<const char*, juce::var>> entries)
{
    juce::ValueTree tree (rootType);
    for (const auto& [id, value] : entries)
    {
        juce::ValueTree child ("PARAM");
        child.setProperty ("id", id, nullptr);
        // The var may hold a number or a text. Texts let a test put something like "nan" or
        // "1e999" into the XML exactly as spelled.
        child.setProperty ("value", value, nullptr);
        tree.appendChild (child, nullptr);
    }
    return tree;
}

// A state unlike this one's in every way a restore could show: other values, another name.
juce::MemoryBlock otherInstancesChunk()
{
    // The second processor lives only inside this function; the returned block owns its bytes and
    // does not depend on it.
    TarnelProcessor other;
    setParameter (other, "drive", 40.0f);
    setParameter (other, "mix", 0.25f);
    setParameter (other, "oversample", 0.0f);
    other.getPresetState().setPresetName ("Other", nullptr);
    return saved (other);
}

struct StateRestore : ::testing::Test
{
    // Must stay ahead of the two references below, which are initialised from it in declaration
    // order.
    TarnelProcessor processor;
    quarn::PresetState& state = processor.getPresetState();
    juce::UndoManager& undo = processor.getUndoManager();

    // Changed values, a name and an undoable rename, so that a restore would show in all three.
    void giveItAHistory()
    {
        setParameter (processor, "drive", 6.0f);
        setParameter (processor, "radius", 0.5f);
        setParameter (processor, "inGain", -3.0f);
        // Gives the rename a transaction of its own, so that a single undo leads from "Before"
        // back to "INIT".
        undo.beginNewTransaction ("Load preset");
        state.setPresetName ("Before", &undo);
        ASSERT_TRUE (undo.canUndo());
    }
};
} // namespace

namespace
{
struct RejectCase
{
    const char* name;
    // Called inside the test body rather than at registration, because several cases construct a
    // whole processor to obtain their bytes.
    std::function<juce::MemoryBlock()> make;
};

void PrintTo (const RejectCase& c, std::ostream* os) { *os << c.name; }

class RejectedChunk : public StateRestore, public ::testing::WithParamInterface<RejectCase> {};

// Works on its own copy, so the caller's block stays whole. n must not exceed the block's size,
// since growing it would add bytes with no defined content.
juce::MemoryBlock firstBytes (juce::MemoryBlock block, size_t n)
{
    block.setSize (n);
    return block;
}
} // namespace

TEST_P (RejectedChunk, ChangesNeitherValuesNorNameNorUndoHistory)
{
    giveItAHistory();
    const auto before = allValues (processor);
    const auto block = GetParam().make();

    restore (processor, block);

    // Compares all parameters, not only those named in the chunk, so a partial load or a reset to
    // defaults would show as well.
    EXPECT_EQ (allValues (processor), before);
    EXPECT_EQ (state.getPresetName(), "Before");
    EXPECT_EQ (state.state.getType().toString(), "PARAMS");
    ASSERT_TRUE (undo.canUndo());
    // canUndo alone would also pass with a history that no longer acts on the live tree. Undoing
    // the rename and reading "INIT" shows that the step still works.
    EXPECT_TRUE (undo.undo());
    EXPECT_EQ (state.getPresetName(), "INIT");
}

// The cases fail at different depths: the root type, a header cut to 0, 4 or 8 bytes, the magic,
// and the text itself. Eight bytes hold the magic and the length but no text. PARAMSX shows that
// the root must match as a whole, not by its beginning.
INSTANTIATE_TEST_SUITE_P (
    Chunks, RejectedChunk,
    ::testing::Values (
        RejectCase { "WrongRoot",
                     [] {
                         // Carries real values and a name, so the root type is the only reason to
                         // refuse it.
                         auto tree = treeOf ("PRESET", { { "drive", 40.0 }, { "mix", 0.25 } });
                         tree.setProperty ("mordalePresetName", "Other", nullptr);
                         return chunkOf (tree);
                     } },
        RejectCase { "RootWithPrefix", [] { return chunkOf (treeOf ("PARAMSX", { { "drive", 40.0 } })); } },
        RejectCase { "Empty", [] { return firstBytes (otherInstancesChunk(), 0); } },
        RejectCase { "MagicOnly", [] { return firstBytes (otherInstancesChunk(), 4); } },
        RejectCase { "HeaderOnly", [] { return firstBytes (otherInstancesChunk(), 8); } },
        RejectCase { "WrongMagic",
                     [] {
                         auto block = otherInstancesChunk();
                         // Only the first byte of the magic changes; the length and the XML behind
                         // it remain valid.
                         block[0] = 'X';
                         return block;
                     } },
        RejectCase { "TruncatedXml",
                     [] {
                         auto block = otherInstancesChunk();
                         // The magic is intact, but the stored length now promises more text than
                         // follows and the XML breaks off midway.
                         return firstBytes (block, block.getSize() / 2);
                     } },
        RejectCase { "ZeroLength", [] { return chunkOfText ({}); } },
        RejectCase { "NotXml", [] { return chunkOfText ("drive=40"); } },
        RejectCase { "RawXmlWithoutHeader",
                     [] {
                         // The XML would be acceptable inside a chunk. Without the header, its
                         // first four bytes are text where the magic is expected.
                         const auto text = treeOf ("PARAMS", { { "drive", 40.0 } }).toXmlString();
                         juce::MemoryBlock block (text.toRawUTF8(), text.getNumBytesAsUTF8());
                         return block;
                     } }),
    [] (const auto& info) { return std::string (info.param.name); });

namespace
{
std::vector<RejectCase> hostileChunks()
{
    std::vector<RejectCase> cases;
    for (const auto& c : testsupport::hostileXmlCases())
        cases.push_back ({ c.name, [bytes = c.bytes] { return chunkOfBytes (bytes); } });
    return cases;
}
} // namespace

// Each would hang, crash or stall JUCE's parser, or restore through it; none may change anything.
INSTANTIATE_TEST_SUITE_P (HostileXml, RejectedChunk, ::testing::ValuesIn (hostileChunks()),
                          [] (const auto& info) { return std::string (info.param.name); });

// What a hand editor makes of a state still restores: declaration, comments, line breaks,
// escapes and quotes of either kind.
TEST_F (StateRestore, HandEditedTextStillRestores)
{
    giveItAHistory();
    restore (processor,
             chunkOfBytes ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                           "<!-- edited by hand -->\r\n"
                           "<PARAMS mordalePresetName='A &amp; B &lt;&#x31;&gt;'>\r\n"
                           "  <PARAM id = \"drive\" value = '40'/>\r\n"
                           "  <!-- <PARAM id=\"mix\" value=\"0\"/> -->\r\n"
                           "  <PARAM id=\"mix\" value=\"0.25\"></PARAM>\r\n"
                           "</PARAMS>\r\n"));

    EXPECT_FLOAT_EQ (rawValue (processor, "drive"), 40.0f);
    EXPECT_FLOAT_EQ (rawValue (processor, "mix"), 0.25f);
    EXPECT_EQ (state.getPresetName(), "A & B <1>");
    EXPECT_FALSE (undo.canUndo());
}

TEST_F (StateRestore, AcceptedChunkReplacesValuesAndNameAndClearsUndo)
{
    giveItAHistory();
    restore (processor, otherInstancesChunk());
    EXPECT_FLOAT_EQ (rawValue (processor, "drive"), 40.0f);
    EXPECT_FLOAT_EQ (rawValue (processor, "mix"), 0.25f);
    EXPECT_EQ (rawValue (processor, "oversample"), 0.0f);
    // The other instance never touched these, so its state carries their defaults.
    EXPECT_FLOAT_EQ (rawValue (processor, "radius"), 0.85f);
    // giveItAHistory had moved this to -3, so 0 has to come from the chunk.
    EXPECT_FLOAT_EQ (rawValue (processor, "inGain"), 0.0f);
    EXPECT_EQ (state.getPresetName(), "Other");
    // The earlier rename must be gone from the history, and the restore must not leave an undoable
    // step of its own.
    EXPECT_FALSE (undo.canUndo());
}

TEST_F (StateRestore, OlderStateIsUpgradedBeforeItIsApplied)
{
    // Values the upgrade must overwrite, so that its result cannot be mistaken for what was there.
    setParameter (processor, "grooveModel", 1.0f);
    setParameter (processor, "radius", 0.5f);
    setParameter (processor, "side", 2.0f);
    setParameter (processor, "ghostMemory", 0.5f);
    setParameter (processor, "grooveDuration", 3.0f);
    setParameter (processor, "inGain", -6.0f);
    setParameter (processor, "mix", 0.4f);

    // Only drive and ghostMode are present. The other expected values come either from the upgrade
    // or, for mix, from the parameter's default.
    restore (processor, chunkOf (treeOf ("PARAMS", { { "drive", 30.0 }, { "ghostMode", 1.0 } })));

    EXPECT_FLOAT_EQ (rawValue (processor, "drive"), 30.0f);
    EXPECT_EQ (rawValue (processor, "grooveModel"), 0.0f);
    // Tells the upgrade apart from a plain default: a radius that was merely missing would become
    // 0.85, not 0.
    EXPECT_EQ (rawValue (processor, "radius"), 0.0f);
    EXPECT_EQ (rawValue (processor, "side"), 6.0f);
    EXPECT_EQ (rawValue (processor, "ghostMemory"), 0.0f);
    EXPECT_EQ (rawValue (processor, "grooveDuration"), 0.0f);
    EXPECT_EQ (rawValue (processor, "inGain"), 0.0f);
    // The tree asks for 1, so the upgrade must also rewrite an entry that is present, not just add
    // missing ones.
    EXPECT_EQ (rawValue (processor, "ghostMode"), 0.0f);
    // Neither in the old tree nor added by the upgrade: the parameter state gives it its default.
    EXPECT_FLOAT_EQ (rawValue (processor, "mix"), 1.0f);
}

TEST_F (StateRestore, MissingChildrenTakeTheirDefaultsAndAreSavedWithValues)
{
    setParameter (processor, "mix", 0.4f);
    setParameter (processor, "tone", -0.5f);
    setParameter (processor, "air", 0.6f);
    auto tree = treeOf ("PARAMS", { { "drive", 30.0 } });
    // An entry with an id but no value has to count as missing: air goes from 0.6 to its default
    // of 0 instead of keeping 0.6.
    juce::ValueTree valueless ("PARAM");
    valueless.setProperty ("id", "air", nullptr);
    tree.appendChild (valueless, nullptr);
    restore (processor, chunkOf (tree));

    EXPECT_FLOAT_EQ (rawValue (processor, "drive"), 30.0f);
    EXPECT_FLOAT_EQ (rawValue (processor, "mix"), 1.0f);
    EXPECT_FLOAT_EQ (rawValue (processor, "tone"), 0.0f);
    EXPECT_FLOAT_EQ (rawValue (processor, "air"), 0.0f);

    // Preset loading refuses an entry without a value, so the next save must hold all of them.
    const auto xml = savedXml (processor);
    ASSERT_NE (xml, nullptr);
    // The exact count catches surplus entries as well as lost ones. It has to be adjusted whenever
    // the set of saved parameters changes.
    EXPECT_EQ (xml->getNumChildElements(), 26);
    for (const auto* child : xml->getChildIterator())
    {
        const auto id = child->getStringAttribute ("id");
        // Must come before the value is read: getDoubleAttribute returns 0 for an absent
        // attribute, which would match a parameter that stands at 0, such as air.
        ASSERT_TRUE (child->hasAttribute ("value")) << id;
        EXPECT_FLOAT_EQ ((float) child->getDoubleAttribute ("value"), rawValue (processor, id.toRawUTF8())) << id;
    }
}

namespace
{
class NonFiniteValue : public StateRestore, public ::testing::WithParamInterface<const char*> {};
} // namespace

TEST_P (NonFiniteValue, KeepsTheParametersCurrentValue)
{
    // A non-finite value is handled differently from a missing one. A missing entry sends the
    // parameter to its default, while here bias must keep the 0.25 it had before the restore.
    setParameter (processor, "bias", 0.25f);
    restore (processor, chunkOf (treeOf ("PARAMS", { { "bias", GetParam() }, { "drive", "30" } })));

    EXPECT_FLOAT_EQ (rawValue (processor, "bias"), 0.25f);
    EXPECT_FLOAT_EQ (rawValue (processor, "drive"), 30.0f); // the rest of the tree still applies

    // Nothing non-finite is saved back into projects and presets.
    const auto xml = savedXml (processor);
    ASSERT_NE (xml, nullptr);
    for (const auto* child : xml->getChildIterator())
    {
        ASSERT_TRUE (child->hasAttribute ("value")) << child->getStringAttribute ("id");
        EXPECT_TRUE (std::isfinite (child->getDoubleAttribute ("value"))) << child->getStringAttribute ("id");
    }
}

// "1e999" looks like an ordinary number but exceeds the largest double, about 1.8e308. Searching
// the text for "nan" or "inf" would not catch it; the parsed value has to be tested.
INSTANTIATE_TEST_SUITE_P (Texts, NonFiniteValue, ::testing::Values ("nan", "NaN", "-nan", "inf", "-inf", "1e999"));

namespace
{
class RootLetterCase : public StateRestore, public ::testing::WithParamInterface<const char*> {};
} // namespace

TEST_P (RootLetterCase, IsAcceptedAndStoredUnderTheStateType)
{
    // The root differs from PARAMS in letter case alone, which the restore must tolerate.
    auto tree = treeOf (GetParam(), { { "drive", 30.0 } });
    tree.setProperty ("mordalePresetName", "Lower", nullptr);
    restore (processor, chunkOf (tree));

    EXPECT_FLOAT_EQ (rawValue (processor, "drive"), 30.0f);
    EXPECT_EQ (state.getPresetName(), "Lower");
    // The live tree must carry the state's own spelling rather than the chunk's, and the tag saved
    // below depends on it.
    EXPECT_EQ (state.state.getType().toString(), "PARAMS");

    // The name follows the tree again, and what is saved now loads into another instance.
    state.setPresetName ("Renamed", nullptr);
    EXPECT_EQ (state.getPresetName(), "Renamed");
    const auto xml = savedXml (processor);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "PARAMS");

    // A new instance is needed for the round trip, as the first already holds these values and
    // would pass even if its chunk were refused.
    TarnelProcessor fresh;
    restore (fresh, saved (processor));
    EXPECT_EQ (fresh.getPresetState().getPresetName(), "Renamed");
    EXPECT_FLOAT_EQ (rawValue (fresh, "drive"), 30.0f);
}

INSTANTIATE_TEST_SUITE_P (Roots, RootLetterCase, ::testing::Values ("params", "Params", "pArAmS"));

// Entries of another element type load by their id; once live they must behave as the state's
// own, or an undo would move the tree and leave the parameter where it was.
TEST_F (StateRestore, EntriesOfAnotherTypeFollowUndoLikeTheirOwn)
{
    juce::ValueTree tree ("PARAMS");
    // Built by hand because treeOf writes only PARAM children.
    juce::ValueTree entry ("ENTRY");
    entry.setProperty ("id", "drive", nullptr);
    entry.setProperty ("value", 30.0, nullptr);
    tree.appendChild (entry, nullptr);
    restore (processor, chunkOf (tree));
    ASSERT_FLOAT_EQ (rawValue (processor, "drive"), 30.0f);

    auto& undo = processor.getUndoManager();
    // Separates the move to 40 from anything recorded before, so that one undo leads back to 30.
    undo.beginNewTransaction();
    setParameter (processor, "drive", 40.0f);
    state.copyState(); // the parameter state writes moved values into its tree, undoably
    undo.beginNewTransaction();
    ASSERT_TRUE (undo.undo());

    // Undo changes the tree; the parameter reads 30 only if it still follows the entry that came
    // in as ENTRY.
    EXPECT_FLOAT_EQ (rawValue (processor, "drive"), 30.0f);
    const auto xml = savedXml (processor);
    ASSERT_NE (xml, nullptr);
    for (const auto* child : xml->getChildIterator())
    {
        // The foreign element type must not survive into the saved state, although it was accepted
        // on loading.
        EXPECT_EQ (child->getTagName(), "PARAM");
        if (child->getStringAttribute ("id") == "drive")
            EXPECT_FLOAT_EQ ((float) child->getDoubleAttribute ("value"), 30.0f);
    }
}

//==============================================================================
namespace
{
struct OddChunk
{
    const char* name;
    std::string text;
    // Values worked out by hand from the ranges and steps; the rest only has to be consistent.
    std::vector<std::pair<const char*, float>> expected;
    const char* expectedName = "INIT";
};

void PrintTo (const OddChunk& c, std::ostream* os) { *os << c.name; }

const std::vector<OddChunk> oddChunks = {
    // The reader keeps the first of a repeated attribute; the id says which parameter it is.
    // Saved as read, the next restore would find no "grooveModel" and upgrade Cycle to Original.
    { "RepeatedId",
      R"(<PARAMS><PARAM id="grooveModel" id="oversample" value="1.0"/></PARAMS>)",
      { { "grooveModel", 1.0f }, { "oversample", 2.0f } } },
    { "RepeatedIdOtherValue",
      R"(<PARAMS><PARAM id="grooveModel" id="oversample" value="0"/></PARAMS>)",
      { { "grooveModel", 0.0f }, { "oversample", 2.0f } } },
    { "RepeatedValue", R"(<PARAMS><PARAM id="drive" value="0.5" value="3481"/></PARAMS>)", { { "drive", 0.5f } } },
    { "RepeatedName", R"(<PARAMS mordalePresetName="A" mordalePresetName="B"/>)", {}, "A" },
    { "OutOfRange",
      R"(<PARAMS><PARAM id="drive" value="3481"/><PARAM id="mix" value="7"/><PARAM id="outGain" value="-40"/>)"
      R"(<PARAM id="duckAttack" value="0"/><PARAM id="inGain" value="100"/><PARAM id="side" value="-3"/></PARAMS>)",
      { { "drive", 48.0f }, { "mix", 1.0f }, { "outGain", -18.0f }, { "duckAttack", 0.1f }, { "inGain", 12.0f },
        { "side", 0.0f } } },
    { "OffStep",
      R"(<PARAMS><PARAM id="oversample" value="1.4"/><PARAM id="side" value="2.6"/><PARAM id="bypass" value="0.7"/>)"
      R"(<PARAM id="cut" value="0.2"/><PARAM id="grooveDuration" value="7.9"/><PARAM id="drive" value="30.554"/></PARAMS>)",
      { { "oversample", 1.0f }, { "side", 3.0f }, { "bypass", 1.0f }, { "cut", 0.0f }, { "grooveDuration", 8.0f },
        { "drive", 30.55f } } },
    // An old state: the upgrade supplies the groove entries, everything else takes its default.
    { "NoEntries", "<PARAMS/>", { { "grooveModel", 0.0f }, { "radius", 0.0f }, { "side", 6.0f }, { "drive", 12.0f } } },
    { "EntryWithoutValue", R"(<PARAMS><PARAM id="grooveModel" value="1"/><PARAM id="drive"/></PARAMS>)",
      { { "drive", 12.0f }, { "radius", 0.85f } } },
    { "UnknownEntries",
      R"(<PARAMS><PARAM id="futureKnob" value="3"/><PARAM value="1"/><PARAM id="" value="2"/>)"
      R"(<PARAM id="Drive" value="40"/><PARAM id="drive" value="20"/></PARAMS>)",
      { { "drive", 20.0f } } },
    { "SameIdTwice", R"(<PARAMS><PARAM id="drive" value="10"/><OTHER id="drive" value="20"/></PARAMS>)",
      { { "drive", 20.0f } } },
    { "ChildrenAndTextInside",
      R"(<PARAMS mordalePresetName="N">text<PARAM id="drive" value="10"><PARAM id="mix" value="0"/>more</PARAM></PARAMS>)",
      { { "drive", 10.0f }, { "mix", 1.0f } }, "N" },
    { "Base64Value", R"(<PARAMS><PARAM id="drive" base64:value="AAAA"/><PARAM id="mix" value="0.25"/></PARAMS>)",
      { { "mix", 0.25f } } },
    { "UnitsAndWords", R"(<PARAMS><PARAM id="drive" value="12dB"/><PARAM id="mix" value="half"/></PARAMS>)", {} },
    { "ForeignRootAttributes", R"(<PARAMS version="9" mordalePresetName="&amp;" extra="x"/>)", {}, "&" },
    { "NonFinite", R"(<PARAMS><PARAM id="bias" value="nan"/><PARAM id="tone" value="-inf"/></PARAMS>)",
      { { "bias", 0.0f }, { "tone", 0.0f } } },
};

class OddChunkRestore : public StateRestore, public ::testing::WithParamInterface<OddChunk>
{
protected:
    // Everything a saved state may hold: the name once and one entry per parameter, each with an
    // id and a value in range, on the step, and equal to what the parameter plays.
    void expectCanonical (const juce::MemoryBlock& block)
    {
        const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
        ASSERT_NE (xml, nullptr);
        EXPECT_EQ (xml->getTagName(), "PARAMS");
        ASSERT_LE (xml->getNumAttributes(), 1);
        if (xml->getNumAttributes() == 1)
        {
            EXPECT_EQ (xml->getAttributeName (0), "mordalePresetName");
            EXPECT_EQ (xml->getAttributeValue (0), state.getPresetName());
        }

        std::set<juce::String> seen;
        for (const auto* child : xml->getChildIterator())
        {
            EXPECT_EQ (child->getTagName(), "PARAM");
            EXPECT_EQ (child->getNumChildElements(), 0);
            ASSERT_EQ (child->getNumAttributes(), 2);
            EXPECT_EQ (child->getAttributeName (0), "id");
            EXPECT_EQ (child->getAttributeName (1), "value");
            const auto id = child->getAttributeValue (0);
            EXPECT_TRUE (seen.insert (id).second) << id << " twice";

            auto* parameter = state.getParameter (id);
            ASSERT_NE (parameter, nullptr) << id;
            const auto& range = parameter->getNormalisableRange();
            const auto text = child->getAttributeValue (1);
            ASSERT_TRUE (text.containsOnly ("0123456789.-e")) << id << " " << text;
            const auto value = text.getFloatValue();
            EXPECT_GE (value, range.start) << id;
            EXPECT_LE (value, range.end) << id;
            EXPECT_EQ (value, range.snapToLegalValue (value)) << id;
            EXPECT_EQ (value, rawValue (processor, id.toRawUTF8())) << id;
        }
        EXPECT_EQ (seen.size(), std::size (ParameterIds::all));
    }
};
} // namespace

TEST_P (OddChunkRestore, SavesExactlyWhatItPlaysAndRestoresToItself)
{
    const auto& c = GetParam();
    // Twice, as a host reopening a project does: the second time every parameter already sits
    // where a clamped or snapped value leaves it, so nothing moves to rewrite the entry.
    restore (processor, chunkOfBytes (c.text));
    restore (processor, chunkOfBytes (c.text));
    for (const auto& [id, value] : c.expected)
        EXPECT_NEAR (rawValue (processor, id), value, 1e-5) << id;
    EXPECT_EQ (state.getPresetName(), c.expectedName);

    const auto first = saved (processor);
    expectCanonical (first);

    // The saved state restores to itself, here and in another instance.
    const auto played = allValues (processor);
    restore (processor, first);
    EXPECT_EQ (allValues (processor), played);
    const auto second = saved (processor);
    EXPECT_EQ (second, first);

    TarnelProcessor fresh;
    restore (fresh, first);
    EXPECT_EQ (allValues (fresh), played);
    EXPECT_EQ (saved (fresh), first);
}

INSTANTIATE_TEST_SUITE_P (Chunks, OddChunkRestore, ::testing::ValuesIn (oddChunks),
                          [] (const auto& info) { return std::string (info.param.name); });
