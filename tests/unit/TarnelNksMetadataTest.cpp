/*
 * Checks the NKS metadata that createNksMetadata builds, both as a structure and as the encoded
 * document. decodedDocument writes the document and reads it back with the MessagePack decoder of
 * the test support; the tests then compare it with infoRows, performanceRows and groupRows.
 * Parameters are identified by the number hostNumber computes from the text id, which is
 * independent of the toVst3ParamId it is used to check. The remaining tests call the building
 * helpers directly, or damage a fresh copy of the metadata and expect a certain error code and
 * message.
 */
#include "engine/ParameterLayout.h"
#include "engine/TarnelProcessor.h"
#include "nks/NksMetadataWriter.h"
#include "nks/TarnelNksMetadata.h"
#include "support/StrictMsgpack.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
namespace md = nks::metadata::v1;
using test_msgpack::Value;

// The host's parameter number for an id, computed here from its definition: h = 31 h + c over the
// code points with 32-bit wrap-around, bit 31 cleared.
std::uint32_t hostNumber (const std::string& id)
{
    // Unsigned arithmetic gives the 32-bit wrap-around without undefined behaviour. "mix" runs
    // through 109, 3484 and 108124. The ids in the tables are ASCII, so one byte is one code
    // point.
    std::uint32_t h = 0;
    for (unsigned char c : id)
        h = h * 31u + c;
    // With bit 31 cleared no id can produce 0xffffffff, the number that marks an empty slot.
    return h & 0x7fffffffu;
}

// Uses EXPECT because the ASSERT macros need a function that returns void. After a failed write or
// decode the caller still gets a value, so the first reported failure is the one to look at.
Value decodedDocument()
{
    std::vector<std::uint8_t> bytes;
    const auto r = md::writeNksMetadataDocument (createNksMetadata(), bytes);
    EXPECT_EQ (r.code, 0) << r.message;
    const auto d = test_msgpack::decode (bytes);
    EXPECT_TRUE (d.ok) << d.error;
    return d.value;
}

// The expected numbers are written out as plain integers and not as the library's constants, so a
// changed constant shows up as a changed document. In the table valueCount equals the number of
// display values, and is 0 where there are none.
struct InfoRow
{
    const char* id;
    std::uint64_t type, style, valueCount;
    std::vector<std::string> displayValues;
};

// The order is the order of the parameter's steps, from the lowest value up. Both lists must stay
// above infoRows, which copies them during static initialisation.
const std::vector<std::string> durations { "Saved timing", "1/16", "1/8", "1/4", "1/2", "1 bar", "2 bars", "4 bars", "8 bars" };
const std::vector<std::string> rotations { "33 1/3 rpm", "45 rpm", "78 rpm", "1 beat", "1 bar" };

const InfoRow infoRows[] = {
    { "drive", 0, 1, 0, {} },       { "shape", 0, 1, 0, {} },       { "mix", 0, 1, 0, {} },
    { "air", 0, 1, 0, {} },         { "radius", 0, 1, 0, {} },      { "cutter", 0, 1, 0, {} },
    { "ghost", 0, 1, 0, {} },       { "ghostMemory", 0, 1, 0, {} }, { "duck", 0, 1, 0, {} },
    { "duckAttack", 0, 1, 0, {} },  { "duckRelease", 0, 1, 0, {} }, { "inGain", 0, 1, 0, {} },
    { "outGain", 0, 1, 0, {} },     { "bias", 1, 1, 0, {} },        { "tone", 1, 1, 0, {} },
    { "character", 1, 1, 0, {} },   { "delta", 2, 3, 2, { "Off", "On" } },
    { "cut", 2, 3, 2, { "Off", "On" } }, { "scSource", 2, 2, 2, { "Internal", "External" } },
    { "grooveDuration", 3, 5, 9, durations }, { "ghostTime", 3, 5, 5, rotations },
};

struct Slot
{
    const char* id; // nullptr: empty slot
    const char* shortName;
};

struct SectionRow
{
    const char* name;
    std::vector<Slot> slots;
};

// Four pages of four slots make 16, the most that validation accepts over all pages together. The
// last Ghost slot is empty and still counts.
const SectionRow performanceRows[] = {
    { "Saturation", { { "drive", "Drive" }, { "bias", "Bias" }, { "shape", "Shape" }, { "mix", "Mix" } } },
    { "Tone", { { "tone", "Amount" }, { "character", "Char" }, { "air", "Air" }, { "delta", "Delta" } } },
    { "Groove", { { "cut", "Engage" }, { "grooveDuration", "Duration" }, { "radius", "Radius" }, { "cutter", "Damping" } } },
    { "Ghost", { { "ghost", "Amount" }, { "ghostTime", "Rotation" }, { "ghostMemory", "Memory" }, { nullptr, "" } } },
};

// The first three rows are copies, so performanceRows has to be defined before this table. Ghost
// is written out again without its empty slot: ShortNames uses each id here as a string and cannot
// take a null pointer. The rows hold 4 + 4 + 4 + 3 + 4 + 2 = 21 slots, one for each row of
// infoRows.
const SectionRow groupRows[] = {
    performanceRows[0],
    performanceRows[1],
    performanceRows[2],
    { "Ghost", { { "ghost", "Amount" }, { "ghostTime", "Rotation" }, { "ghostMemory", "Memory" } } },
    { "Duck", { { "scSource", "Source" }, { "duck", "Amount" }, { "duckAttack", "Attack" }, { "duckRelease", "Release" } } },
    { "Output", { { "inGain", "Input" }, { "outGain", "Amount" } } },
};

void expectSection (const Value& section, const SectionRow& row)
{
    SCOPED_TRACE (row.name);
    // The keys are compared as an ordered list, so a swapped or additional key fails as well as a
    // missing one. A fatal failure leaves only this helper.
    ASSERT_EQ (section.stringKeys(), (std::vector<std::string> { "name", "parameters" }));
    EXPECT_EQ (section.at ("name").s, row.name);
    const auto& entries = section.at ("parameters").items;
    ASSERT_EQ (entries.size(), row.slots.size());
    for (size_t k = 0; k < entries.size(); ++k)
    {
        const auto& e = entries[k];
        ASSERT_EQ (e.stringKeys(), (std::vector<std::string> { "id", "name" }));
        EXPECT_EQ (e.at ("id").u, row.slots[k].id != nullptr ? hostNumber (row.slots[k].id) : 0xffffffffu) << k;
        EXPECT_EQ (e.at ("name").s, row.slots[k].shortName) << k;
    }
}
} // namespace

TEST (TarnelNksMetadata, PassesEveryRule)
{
    const auto r = md::validateNksMetadata (createNksMetadata());
    EXPECT_EQ (r.code, 0);
    EXPECT_EQ (r.message, "");
}

TEST (TarnelNksMetadata, DocumentStartsWithVersionOneAndHasThreeParts)
{
    const auto doc = decodedDocument();
    ASSERT_TRUE (doc.isMap());
    // A MessagePack map of up to 15 entries has a one-byte header, 0x80 plus the count, so three
    // parts give 0x83.
    EXPECT_EQ (doc.lead, 0x83);
    EXPECT_EQ (doc.stringKeys(), (std::vector<std::string> { "version", "parameter_descriptive_info", "parameter_navigation" }));
    EXPECT_EQ (doc.at ("version").kind, Value::Kind::unsignedInt);
    EXPECT_EQ (doc.at ("version").u, 1u);
    EXPECT_EQ (doc.at ("parameter_navigation").stringKeys(), (std::vector<std::string> { "performance_mode", "groups" }));
}

TEST (TarnelNksMetadata, DescribesTwentyOneParametersByTheirHostNumbers)
{
    const auto doc = decodedDocument();
    const auto& infoMap = doc.at ("parameter_descriptive_info");
    // Together with the search below, the equal count rules out additional entries: 21 entries,
    // and 21 different numbers that must all be found.
    ASSERT_EQ (infoMap.entries.size(), std::size (infoRows));
    EXPECT_EQ (infoMap.lead, 0xde); // 21 entries need the 16-bit map header

    for (const auto& row : infoRows)
    {
        SCOPED_TRACE (row.id);
        // The kind is tested before the number, so a key that is not an unsigned integer cannot
        // match. The pointer refers into doc, which lives until the end of the test.
        const Value* found = nullptr;
        for (const auto& [key, value] : infoMap.entries)
            if (key.kind == Value::Kind::unsignedInt && key.u == hostNumber (row.id))
                found = &value;
        ASSERT_NE (found, nullptr);
        ASSERT_EQ (found->stringKeys(), (std::vector<std::string> { "type", "style", "value_count", "display_values" }));
        EXPECT_EQ (found->at ("type").u, row.type);
        EXPECT_EQ (found->at ("style").u, row.style);
        EXPECT_EQ (found->at ("value_count").u, row.valueCount);
        std::vector<std::string> shown;
        for (const auto& v : found->at ("display_values").items)
            shown.push_back (v.s);
        EXPECT_EQ (shown, row.displayValues);
    }

    // These ids must have no entry. The count above would already fail, but this loop names the
    // parameter that slipped in.
    for (const char* undescribed : { "oversample", "bypass", "ghostMode", "grooveModel", "side" })
        for (const auto& entry : infoMap.entries)
            EXPECT_NE (entry.first.u, hostNumber (undescribed)) << undescribed;
}

TEST (TarnelNksMetadata, PerformancePagesAndGroupsFollowTheLayout)
{
    const auto doc = decodedDocument();
    const auto& navigation = doc.at ("parameter_navigation");
    const auto& performance = navigation.at ("performance_mode").items;
    ASSERT_EQ (performance.size(), std::size (performanceRows));
    size_t slots = 0;
    for (size_t k = 0; k < performance.size(); ++k)
    {
        expectSection (performance[k], performanceRows[k]);
        slots += performance[k].at ("parameters").items.size();
    }
    EXPECT_EQ (slots, 16u);

    const auto& groups = navigation.at ("groups").items;
    ASSERT_EQ (groups.size(), std::size (groupRows));
    for (size_t k = 0; k < groups.size(); ++k)
    {
        ASSERT_EQ (groups[k].stringKeys(), (std::vector<std::string> { "name", "sections" }));
        EXPECT_EQ (groups[k].at ("name").s, groupRows[k].name);
        const auto& sections = groups[k].at ("sections").items;
        // A group holds exactly one section, which bears the group's own name; that is why the
        // same row serves for both.
        ASSERT_EQ (sections.size(), 1u);
        expectSection (sections[0], groupRows[k]);
    }
}

TEST (TarnelNksMetadata, DisplayValuesAreTheParametersOwnTexts)
{
    TarnelProcessor processor;
    const auto metadata = createNksMetadata();
    for (const char* id : { "delta", "cut", "scSource", "grooveDuration", "ghostTime" })
    {
        SCOPED_TRACE (id);
        auto* p = processor.getPresetState().getParameter (id);
        ASSERT_NE (p, nullptr);
        // The map is keyed by the host number, and at() throws if the entry is missing, which
        // fails the test.
        const auto& entry = metadata.descriptiveInfo.at (hostNumber (id));
        const int steps = p->getNumSteps();
        ASSERT_EQ ((int) entry.displayValues.size(), steps);
        // getText takes a normalised value, so step k of n lies at k / (n - 1): the five texts of
        // ghostTime are read at 0, 0.25, 0.5, 0.75 and 1. A parameter listed here needs at least
        // two steps, or the division would be by zero.
        for (int k = 0; k < steps; ++k)
            EXPECT_EQ (entry.displayValues[(size_t) k], p->getText ((float) k / (float) (steps - 1), 64).toStdString());
    }
}

TEST (TarnelNksMetadata, NumbersAreTheHostsIdHash)
{
    // Two numbers to check the hash itself against; the second one wraps past bit 31.
    EXPECT_EQ (toVst3ParamId ("drive"), 95852938u);
    // For comparison, "drive" stays below the limit throughout: 100, 3214, 99739, 3092027,
    // 95852938. It would not reveal a missing wrap-around or mask.
    EXPECT_EQ (toVst3ParamId ("outGain"), 1040127981u);
    for (const auto& row : infoRows)
        EXPECT_EQ (toVst3ParamId (row.id), hostNumber (row.id)) << row.id;
}

TEST (TarnelNksMetadata, ShortNames)
{
    std::set<std::string> named;
    for (const auto& row : groupRows)
        for (const auto& slot : row.slots)
        {
            EXPECT_EQ (getNksShortName (slot.id), slot.shortName) << slot.id;
            named.insert (slot.id);
        }
    // The set drops duplicates, so 21 names also prove that no parameter sits in two groups.
    EXPECT_EQ (named.size(), 21u);
    // Unknown ids get an empty text, not an error. "Drive" is among them because the lookup
    // respects letter case.
    for (const char* id : { "oversample", "bypass", "ghostMode", "grooveModel", "side", "", "Drive", "unknown" })
        EXPECT_EQ (getNksShortName (id), "") << id;
}

TEST (TarnelNksMetadata, SectionsMarkAbsentIdsAsEmptySlots)
{
    // An absent id takes up its place instead of being dropped, so later slots keep their
    // position.
    const auto s = makeNksSection ("Mixed", { juce::String ("mix"), std::nullopt, juce::String ("nothing") });
    EXPECT_EQ (s.name, "Mixed");
    ASSERT_EQ (s.parameters.size(), 3u);
    EXPECT_EQ (s.parameters[0].id, hostNumber ("mix"));
    EXPECT_EQ (s.parameters[0].name, "Mix");
    EXPECT_EQ (s.parameters[1].id, 0xffffffffu);
    EXPECT_EQ (s.parameters[1].name, "");
    // An id without a short name keeps its number and gets an empty name.
    EXPECT_EQ (s.parameters[2].id, hostNumber ("nothing"));
    EXPECT_EQ (s.parameters[2].name, "");
}

TEST (TarnelNksMetadata, AddingInfoReplacesAnEarlierEntry)
{
    md::Metadata m;
    namespace info = md::parameter_descriptive_info;
    addNksParameterInfo (m, { "drive", "mix" }, info::Attributes (info::continuous, info::knob, 0));
    // The second call names only drive. Its entry is replaced as a whole, the count stays at two
    // and mix keeps the attributes of the first call. The value count of 3 comes from the three
    // texts.
    addNksParameterInfo (m, { "drive" }, info::Attributes (info::discrete, info::menu, { "a", "b", "c" }));
    ASSERT_EQ (m.descriptiveInfo.size(), 2u);
    const auto& drive = m.descriptiveInfo.at (hostNumber ("drive"));
    EXPECT_EQ (drive.type, info::discrete);
    EXPECT_EQ (drive.valueCount, 3u);
    EXPECT_EQ (m.descriptiveInfo.at (hostNumber ("mix")).type, info::continuous);
}

// The parameter is the index of the performance page that gets one slot too many.
class ExtraPerformanceSlot : public ::testing::TestWithParam<size_t> {};

TEST_P (ExtraPerformanceSlot, MakesTheMetadataFail)
{
    auto m = createNksMetadata();
    // The added slot is well formed in itself, with a described parameter and its usual short
    // name, so only the total of 16 + 1 = 17 can be the cause of the error.
    m.navigation.performanceMode.at (GetParam()).parameters.push_back ({ hostNumber ("duck"), "Amount" });
    std::vector<std::uint8_t> bytes;
    const auto r = md::writeNksMetadataDocument (m, bytes);
    EXPECT_EQ (r.code, 12);
    EXPECT_EQ (r.message, "Parameter Navigation: Performance group has 17 parameters defined, a maximum of 16 is allowed!");
    // The metadata is refused before any output: a failed write must not leave part of a document
    // in the buffer.
    EXPECT_TRUE (bytes.empty());
}

INSTANTIATE_TEST_SUITE_P (EachSection, ExtraPerformanceSlot, ::testing::Values (0u, 1u, 2u, 3u));

TEST (TarnelNksMetadata, DriveAsMenuFails)
{
    auto m = createNksMetadata();
    // Only the style changes while the type stays continuous, so it is the combination that fails.
    // The number in the message is hostNumber ("drive").
    m.descriptiveInfo.at (hostNumber ("drive")).style = md::parameter_descriptive_info::menu;
    const auto r = md::validateNksMetadata (m);
    EXPECT_EQ (r.code, 2);
    EXPECT_EQ (r.message, "Parameter Descriptive Info: Menu style is incompatible with Continuous type for parameter ID 95852938!");
}
