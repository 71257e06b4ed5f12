/*
 * Checks a metadata writer from two sides: which inputs it refuses, and which bytes it packs for
 * those it accepts. The rule tables start from one valid Metadata, apply a change and expect a
 * fixed code and message, so validMetadata has to satisfy every rule by itself. The packing tests
 * compare one small document with hand-built bytes, then decode others and look at the lead byte
 * and size of their headers. They rely on a strict decoder that rejects longer encodings than
 * needed, which the last table checks in turn.
 */
#include "nks/NksMetadataWriter.h"
#include "support/StrictMsgpack.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
namespace md = nks::metadata::v1;
namespace info = md::parameter_descriptive_info;
namespace nav = md::parameter_navigation;
using Bytes = std::vector<std::uint8_t>;

// Marks a navigation slot without a parameter. It counts towards the size limits but not as a
// valid ID, and is packed as 0xffffffff.
constexpr std::uint32_t empty = nav::emptySlotId;

// Makes n distinct display values, v0 to v(n - 1); the rules tested here depend on how many there
// are, not on their text.
std::vector<std::string> values (int n)
{
    std::vector<std::string> v;
    for (int k = 0; k < n; ++k)
        v.push_back ("v" + std::to_string (k));
    return v;
}

nav::Section section (std::string name, std::vector<std::uint32_t> ids)
{
    nav::Section s { std::move (name), {} };
    // Slots holding a real ID get a name such as p3, empty ones a blank name.
    for (auto id : ids)
        s.parameters.push_back ({ id, id == empty ? "" : "p" + std::to_string (id) });
    return s;
}

// Small, valid, and touching every kind of entry; each case below breaks one thing.
md::Metadata validMetadata()
{
    md::Metadata m;
    // Attributes takes either a value count or a list of display values. A list also sets
    // valueCount to its size, which is why some cases below overwrite valueCount afterwards.
    m.descriptiveInfo.insert_or_assign (1, info::Attributes (info::continuous, info::knob, 0));
    m.descriptiveInfo.insert_or_assign (2, info::Attributes (info::toggle, info::power, { "Off", "On" }));
    m.descriptiveInfo.insert_or_assign (3, info::Attributes (info::discrete, info::menu, values (5)));
    m.descriptiveInfo.insert_or_assign (4, info::Attributes (info::discreteBipolar, info::value, 5));
    // B keeps one real parameter beside its empty slot, since a section made of empty slots alone
    // is refused.
    m.navigation.performanceMode = { section ("A", { 1, 2 }), section ("B", { 3, empty }) };
    m.navigation.groups = { { "G", { section ("S", { 1, 2, 3 }) } }, { "H", { section ("T", { 4 }) } } };
    return m;
}

// Adds or replaces the entry for an ID and returns a reference to the stored attributes, so a case
// can set valueCount apart from the display values. ID 7 is not in the valid set, so the cases
// that use it add a fifth entry.
info::Attributes& entry (md::Metadata& m, std::uint32_t id, info::Attributes a)
{
    return m.descriptiveInfo.insert_or_assign (id, std::move (a)).first->second;
}

// One refusal: change is applied to a fresh valid Metadata, and the writer must answer with this
// code and exactly this message.
struct RuleCase
{
    const char* name;
    std::function<void (md::Metadata&)> change;
    std::int32_t code;
    std::string message;
};

// GoogleTest calls this to show the parameter; the name says more than the bytes of a
// std::function would.
void PrintTo (const RuleCase& c, std::ostream* os) { *os << c.name; }

class WriterRules : public ::testing::TestWithParam<RuleCase> {};

// These prefixes must stay above ruleCases. Objects at namespace scope are initialised in order of
// definition within a file, and the table builds its messages from both strings during its own
// initialisation.
const std::string pdi = "Parameter Descriptive Info: ";
const std::string pn = "Parameter Navigation: ";

// Expected text for code 7, fewer than 3 steps. A count or size of 0 means that side was not
// given: a count of 3 without display values passes, while a count of 0 with two values fails as
// fewer (7, 0, 2). When both are 0 the answer is code 3 instead.
std::string fewer (int id, int count, int size)
{
    return pdi + "Parameter ID " + std::to_string (id) + " has a 'value count' of " + std::to_string (count)
           + " and 'display values' of size " + std::to_string (size)
           + ", at least one is less than 3. Consider using a Toggle parameter type instead, or add more 'value "
             "count' and/or 'display values' attributes!";
}

// Expected text for code 8, more than 128 steps. The bipolar row uses 131, an odd count, so it
// breaks the limit without breaking the odd-number rule too.
std::string more (int id, int count, int size)
{
    return pdi + "Parameter ID " + std::to_string (id) + " has a 'value count' of " + std::to_string (count)
           + " and 'display values' of size " + std::to_string (size)
           + ", at least one is greater than 128. Consider using a Continuous parameter type instead!";
}

// Expected text for code 6. It names neither count nor size, so the row with a count of 4 and the
// row with four display values expect the same message. A count of 5 with four values gives code 4
// for the mismatch, not this message.
std::string evenBipolar (int id)
{
    return pdi + "Parameter ID " + std::to_string (id)
           + " is defined as Discrete Bipolar, but an even number of values is defined! Please define an odd number "
             "of values, or use a different parameter type.";
}

// Each row has a name, a change, and the expected code and message. The ID is printed as a signed
// 32-bit number, so 0x80000001 comes out as 2147483649 - 4294967296 = -2147483647. The limits
// count empty slots as well: 8 + 9 slots make 17 in the performance group although the last one is
// empty. A row meant for one rule has to keep clear of those that run earlier, or the earlier code
// is reported.
const RuleCase ruleCases[] = {
    // Style against type.
    { "MenuOnContinuous", [] (auto& m) { entry (m, 7, { info::continuous, info::menu, 0 }); }, 2,
      pdi + "Menu style is incompatible with Continuous type for parameter ID 7!" },
    { "PowerOnBipolar", [] (auto& m) { entry (m, 7, { info::continuousBipolar, info::power, 0 }); }, 2,
      pdi + "Power style is incompatible with Continuous Bipolar type for parameter ID 7!" },
    { "KnobOnToggle", [] (auto& m) { entry (m, 7, { info::toggle, info::knob, 0 }); }, 2,
      pdi + "Knob style is incompatible with Toggle type for parameter ID 7!" },
    { "TempoSyncOnDiscrete", [] (auto& m) { entry (m, 7, { info::discrete, info::tempoSync, values (3) }); }, 2,
      pdi + "Tempo Sync style is incompatible with Discrete type for parameter ID 7!" },
    { "MenuOnDiscreteBipolar", [] (auto& m) { entry (m, 7, { info::discreteBipolar, info::menu, values (3) }); }, 2,
      pdi + "Menu style is incompatible with Discrete Bipolar type for parameter ID 7!" },
    { "StyleBeyondTheList", [] (auto& m) { entry (m, 7, { info::continuous, 8, 0 }); }, 2,
      pdi + "Unknown style is incompatible with Continuous type for parameter ID 7!" },
    { "IdPrintedSigned", [] (auto& m) { entry (m, 0x80000001u, { info::continuous, info::menu, 0 }); }, 2,
      pdi + "Menu style is incompatible with Continuous type for parameter ID -2147483647!" },
    // Discrete entries need values.
    { "DiscreteWithNothing", [] (auto& m) { entry (m, 7, { info::discrete, info::menu, 0 }); }, 3,
      pdi + "Parameter ID 7 is defined as Discrete, but 'display values' are empty and 'value count' is set to 0!" },
    { "DiscreteBipolarWithNothing", [] (auto& m) { entry (m, 7, { info::discreteBipolar, info::defaultStyle, 0 }); }, 3,
      pdi + "Parameter ID 7 is defined as Discrete, but 'display values' are empty and 'value count' is set to 0!" },
    { "CountDiffersFromValues", [] (auto& m) { entry (m, 7, { info::discrete, info::menu, values (3) }).valueCount = 5; }, 4,
      pdi + "'value count' of 5 does not match the amount of defined 'display values' (3) for parameter ID 7!" },
    // Toggles show two values.
    { "ToggleWithOneValue", [] (auto& m) { entry (m, 7, { info::toggle, info::power, values (1) }); }, 5,
      pdi + "Parameter ID 7 is defined as a Toggle type, but 'display values' contains 1 entry!" },
    { "ToggleWithThreeValues", [] (auto& m) { entry (m, 7, { info::toggle, info::power, values (3) }); }, 5,
      pdi + "Parameter ID 7 is defined as a Toggle type, but 'display values' contains 3 entries!" },
    // Bipolar steps need a centre.
    { "BipolarEvenCount", [] (auto& m) { entry (m, 7, { info::discreteBipolar, info::value, 4 }); }, 6, evenBipolar (7) },
    { "BipolarEvenValues", [] (auto& m) { entry (m, 7, { info::discreteBipolar, info::value, values (4) }); }, 6,
      evenBipolar (7) },
    { "BipolarOddCountEvenValues", [] (auto& m) { entry (m, 7, { info::discreteBipolar, info::value, values (4) }).valueCount = 5; },
      4, pdi + "'value count' of 5 does not match the amount of defined 'display values' (4) for parameter ID 7!" },
    // Between 3 and 128 steps.
    { "DiscreteCountTwo", [] (auto& m) { entry (m, 7, { info::discrete, info::menu, 2 }); }, 7, fewer (7, 2, 0) },
    { "DiscreteOneValue", [] (auto& m) { entry (m, 7, { info::discrete, info::menu, values (1) }); }, 7, fewer (7, 1, 1) },
    { "DiscreteTwoValuesNoCount", [] (auto& m) { entry (m, 7, { info::discrete, info::menu, values (2) }).valueCount = 0; },
      7, fewer (7, 0, 2) },
    { "BipolarCountOne", [] (auto& m) { entry (m, 7, { info::discreteBipolar, info::value, 1 }); }, 7, fewer (7, 1, 0) },
    { "DiscreteCount129", [] (auto& m) { entry (m, 7, { info::discrete, info::menu, 129 }); }, 8, more (7, 129, 0) },
    { "Discrete130Values", [] (auto& m) { entry (m, 7, { info::discrete, info::menu, values (130) }); }, 8,
      more (7, 130, 130) },
    { "BipolarCount131", [] (auto& m) { entry (m, 7, { info::discreteBipolar, info::value, 131 }); }, 8, more (7, 131, 0) },
    // Pictures need names.
    { "WaveformWithoutValues", [] (auto& m) { entry (m, 7, { info::discrete, info::waveform, 5 }); }, 9,
      pdi + "Parameter ID 7 is defined as Waveform style, but has no 'display values' set!" },
    { "FilterTypeWithoutValues", [] (auto& m) { entry (m, 7, { info::discrete, info::filterType, 5 }); }, 9,
      pdi + "Parameter ID 7 is defined as Filter Type style, but has no 'display values' set!" },
    // Navigation.
    { "NoPerformanceSections", [] (auto& m) { m.navigation.performanceMode.clear(); }, 11,
      pn + "Performance group is undefined!" },
    { "UnnamedGroup", [] (auto& m) { m.navigation.groups[1].name.clear(); }, 14, pn + "Undefined name for group at index 1!" },
    { "DuplicateGroupNames", [] (auto& m) { m.navigation.groups[1].name = "G"; }, 15,
      pn + "Duplicate group names are not supported! Please use unique names for parameter groups." },
    { "UnnamedPerformanceSection", [] (auto& m) { m.navigation.performanceMode[1].name.clear(); }, 16,
      pn + "Undefined name for section at index 1 in performance group!" },
    { "PerformanceSectionOnlyEmptySlots", [] (auto& m) { m.navigation.performanceMode[1] = section ("B", { empty, empty }); },
      17, pn + "Section 'B' in performance group does not define any parameter with a valid ID!" },
    { "PerformanceSectionWithoutEntries", [] (auto& m) { m.navigation.performanceMode[0].parameters.clear(); }, 17,
      pn + "Section 'A' in performance group does not define any parameter with a valid ID!" },
    { "SeventeenPerformanceEntries",
      [] (auto& m) { m.navigation.performanceMode = { section ("A", { 1, 2, 3, 4, 1, 2, 3, 4 }),
                                                      section ("B", { 1, 2, 3, 4, 1, 2, 3, 4, empty }) }; },
      12, pn + "Performance group has 17 parameters defined, a maximum of 16 is allowed!" },
    { "UnnamedSectionInGroup", [] (auto& m) { m.navigation.groups[1].sections.push_back (section ("", { 4 })); }, 16,
      pn + "Undefined name for section at index 1 of group 'H'!" },
    { "GroupSectionOnlyEmptySlots", [] (auto& m) { m.navigation.groups[0].sections.push_back (section ("U", { empty })); },
      17, pn + "Section 'U' in group 'G' does not define any parameter with a valid ID!" },
    { "FortyNineGroupEntries",
      [] (auto& m) { m.navigation.groups[1].sections = { section ("T", std::vector<std::uint32_t> (40, 4)),
                                                         section ("U", std::vector<std::uint32_t> (9, empty)) };
                     // With nine empty slots alone section U would break the valid-ID rule as
                     // well; one real ID leaves the count of 40 + 9 = 49 as the only fault.
                     m.navigation.groups[1].sections[1].parameters[0].id = 1; },
      13, pn + "Group 'H' has 49 parameters defined, a maximum of 48 is allowed!" },

    // Which failure is reported when several rules break: each rule runs over every entry
    // before the next rule, descriptive rules run before navigation rules.
    { "StyleRuleBeforeCountRuleOfEarlierEntry",
      [] (auto& m) { entry (m, 5, { info::discrete, info::menu, 2 }); entry (m, 6, { info::toggle, info::knob, 0 }); },
      2, pdi + "Knob style is incompatible with Toggle type for parameter ID 6!" },
    { "SameRuleFirstEntryInMapOrder",
      [] (auto& m) { entry (m, 9, { info::continuous, info::menu, 0 }); entry (m, 8, { info::continuous, info::power, 0 }); },
      2, pdi + "Power style is incompatible with Continuous type for parameter ID 8!" },
    { "DescriptiveBeforeNavigation",
      [] (auto& m) { m.navigation.performanceMode.clear(); entry (m, 7, { info::discrete, info::waveform, 5 }); }, 9,
      pdi + "Parameter ID 7 is defined as Waveform style, but has no 'display values' set!" },
    { "UndefinedPerformanceBeforeGroupNames",
      [] (auto& m) { m.navigation.performanceMode.clear(); m.navigation.groups[0].name.clear(); }, 11,
      pn + "Performance group is undefined!" },
    { "FirstUnnamedGroupReported",
      [] (auto& m) { m.navigation.groups.push_back ({ "", { section ("X", { 1 }) } });
                     // The valid set already has groups 0 and 1, so the two unnamed ones are 2 and
                     // 3, and the lower index is reported.
                     m.navigation.groups.push_back ({ "", { section ("Y", { 1 }) } }); },
      14, pn + "Undefined name for group at index 2!" },
    { "GroupNamesBeforeSections",
      [] (auto& m) { m.navigation.groups[1].name = "G"; m.navigation.performanceMode[1].name.clear(); }, 15,
      pn + "Duplicate group names are not supported! Please use unique names for parameter groups." },
    { "PerformanceSectionsBeforeTheirCount",
      [] (auto& m) { m.navigation.performanceMode = { section ("A", std::vector<std::uint32_t> (16, 1)), section ("", { 2 }) }; },
      16, pn + "Undefined name for section at index 1 in performance group!" },
    { "PerformanceCountBeforeGroups",
      [] (auto& m) { m.navigation.performanceMode[0].parameters.resize (15, { 1, "x" });
                     // resize keeps A's two parameters and fills up to 15; with B's two slots that
                     // makes 17. The unnamed section in group G would give code 16 if the groups
                     // were looked at first.
                     m.navigation.groups[0].sections.push_back (section ("", { 1 })); },
      12, pn + "Performance group has 17 parameters defined, a maximum of 16 is allowed!" },
    { "GroupCountBeforeLaterGroupsSections",
      [] (auto& m) { m.navigation.groups[0].sections[0].parameters.resize (49, { 1, "x" });
                     // The groups are taken one at a time, sections and count together, so G's 49
                     // entries are found before the unnamed section in H.
                     m.navigation.groups[1].sections.push_back (section ("", { 4 })); },
      13, pn + "Group 'G' has 49 parameters defined, a maximum of 48 is allowed!" },
    { "GroupSectionsBeforeTheirCount",
      [] (auto& m) { m.navigation.groups[0].sections[0].parameters.resize (49, { 1, "x" });
                     // Here both faults sit in group G. Its sections are checked before its
                     // entries are counted, so the unnamed section is reported and not the 49 + 1
                     // entries.
                     m.navigation.groups[0].sections.push_back (section ("", { 1 })); },
      16, pn + "Undefined name for section at index 1 of group 'G'!" },
};
} // namespace

TEST_P (WriterRules, RefuseWithTheRulesCodeAndMessageAndPackNothing)
{
    auto m = validMetadata();
    GetParam().change (m);
    // The three bytes stand for an earlier document, so an empty result proves that a refusal
    // clears the output and does not merely leave it alone.
    Bytes document { 1, 2, 3 };
    const auto r = md::writeNksMetadataDocument (m, document);
    EXPECT_EQ (r.code, GetParam().code);
    EXPECT_EQ (r.message, GetParam().message);
    EXPECT_TRUE (document.empty());

    // Validation without packing must give the same answer for every rule in the table.
    const auto checked = md::validateNksMetadata (m);
    EXPECT_EQ (checked.code, r.code);
    EXPECT_EQ (checked.message, r.message);
}

// The row names become part of the test names, so each must be unique and made of letters, digits
// or underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P (Table, WriterRules, ::testing::ValuesIn (ruleCases),
                          [] (const auto& p) { return std::string (p.param.name); });

namespace
{
// One accepted variation of the valid Metadata. Several rows sit right on a limit: 3 and 128
// discrete steps, 127 bipolar ones, 16 performance entries (14 + 2, one of them empty) and 48
// group entries. Two rows leave a section unnamed, which is allowed while it is the only section
// of its group; the same blank name is refused once there is a second section.
struct PassCase
{
    const char* name;
    std::function<void (md::Metadata&)> change;
};

void PrintTo (const PassCase& c, std::ostream* os) { *os << c.name; }

// The row that tries the types from 0 to 4 uses a count of 3 because it is odd and reaches the
// minimum, so it suits both discrete types. A toggle takes it too, since the two-value rule looks
// at the display values alone.
class WriterAccepts : public ::testing::TestWithParam<PassCase> {};

// The edges of each rule, just inside.
const PassCase passCases[] = {
    { "KnobOnContinuous", [] (auto& m) { entry (m, 7, { info::continuous, info::knob, 0 }); } },
    { "KnobOnBipolar", [] (auto& m) { entry (m, 7, { info::continuousBipolar, info::knob, 0 }); } },
    { "TempoSyncOnToggle", [] (auto& m) { entry (m, 7, { info::toggle, info::tempoSync, 0 }); } },
    { "WaveformOnDiscreteWithValues", [] (auto& m) { entry (m, 7, { info::discrete, info::waveform, values (3) }); } },
    { "FilterTypeOnDiscreteWithValues", [] (auto& m) { entry (m, 7, { info::discrete, info::filterType, values (3) }); } },
    { "DefaultAndValueOnAnyType",
      [] (auto& m) { for (std::uint8_t t = 0; t <= 4; ++t)
                     { entry (m, 10u + t, { t, info::defaultStyle, 3 }); entry (m, 20u + t, { t, info::value, 3 }); } } },
    { "DiscreteCountOnly", [] (auto& m) { entry (m, 7, { info::discrete, info::menu, 3 }); } },
    { "DiscreteValuesOnly", [] (auto& m) { entry (m, 7, { info::discrete, info::menu, values (3) }).valueCount = 0; } },
    { "Discrete128", [] (auto& m) { entry (m, 7, { info::discrete, info::menu, values (128) }); } },
    { "BipolarOdd127", [] (auto& m) { entry (m, 7, { info::discreteBipolar, info::value, 127 }); } },
    { "ToggleWithoutValues", [] (auto& m) { entry (m, 7, { info::toggle, info::power, 0 }); } },
    { "ContinuousWithAnyValues", [] (auto& m) { entry (m, 7, { info::continuous, info::knob, values (1) }).valueCount = 2; } },
    { "NoDescriptiveInfoAtAll", [] (auto& m) { m.descriptiveInfo.clear(); } },
    { "NoGroups", [] (auto& m) { m.navigation.groups.clear(); } },
    { "SingleUnnamedPerformanceSection", [] (auto& m) { m.navigation.performanceMode = { section ("", { 1 }) }; } },
    { "SingleUnnamedGroupSection", [] (auto& m) { m.navigation.groups[0].sections[0].name.clear(); } },
    { "SixteenPerformanceEntries",
      [] (auto& m) { m.navigation.performanceMode = { section ("A", std::vector<std::uint32_t> (14, 1)), section ("B", { empty, 2 }) }; } },
    { "FortyEightGroupEntries", [] (auto& m) { m.navigation.groups[0].sections[0].parameters.resize (48, { empty, "" }); } },
};
} // namespace

TEST_P (WriterAccepts, ValuesAtTheEdgesOfTheRules)
{
    auto m = validMetadata();
    GetParam().change (m);
    Bytes document;
    const auto r = md::writeNksMetadataDocument (m, document);
    EXPECT_EQ (r.code, 0) << r.message;
    EXPECT_EQ (r.message, "");
    EXPECT_FALSE (document.empty());
    // Acceptance means more than code 0: the bytes must also form one complete document for the
    // strict decoder.
    EXPECT_TRUE (test_msgpack::decode (document).ok);
}

INSTANTIATE_TEST_SUITE_P (Table, WriterAccepts, ::testing::ValuesIn (passCases),
                          [] (const auto& p) { return std::string (p.param.name); });

TEST (NksMetadataWriter, TypeBeyondTheListPassesTheRulesButFailsPacking)
{
    // Type codes above 4 allow only the default and value styles, so the rules let this through.
    auto m = validMetadata();
    entry (m, 7, { 5, info::defaultStyle, 0 });
    Bytes document;
    const auto r = md::writeNksMetadataDocument (m, document);
    EXPECT_EQ (r.code, 10);
    // rfind from position 0 can match only at the start, so this tests for the prefix. The next
    // check asks for some detail after it without fixing the wording.
    EXPECT_EQ (r.message.rfind ("Error on writing metadata: ", 0), 0u) << r.message;
    EXPECT_GT (r.message.size(), std::string ("Error on writing metadata: ").size());
    // A failure during packing must leave no partial document behind.
    EXPECT_TRUE (document.empty());
    // Validation does not find this fault, which shows up only in packing, so a code of 0 here is
    // no promise that writing will succeed.
    EXPECT_EQ (md::validateNksMetadata (m).code, 0);
}

namespace
{
// Headers of the msgpack format, built here from its definition.
void put (Bytes& b, std::initializer_list<int> bytes)
{
    for (int x : bytes)
        b.push_back ((std::uint8_t) x);
}

// Appends a short string with its one-byte header: 0xa0 combined with the length, so "version"
// starts with 0xa7. The length has five bits, hence the limit of 31; a longer one would run into
// the marker bits.
void str (Bytes& b, const std::string& s)
{
    EXPECT_LT (s.size(), 32u);
    b.push_back ((std::uint8_t) (0xa0 | s.size()));
    b.insert (b.end(), s.begin(), s.end());
}
} // namespace

TEST (NksMetadataWriter, PacksTheDocumentLayoutByteForByte)
{
    md::Metadata m;
    m.descriptiveInfo.insert_or_assign (5, info::Attributes (info::toggle, info::power, { "Off", "On" }));
    m.navigation.performanceMode = { { "P", { { 5, "A" }, { empty, "" } } } };
    m.navigation.groups = { { "G", { { "S", { { 5, "A" } } } } } };

    Bytes expected;
    // In the short forms the low four bits hold the size: 0x80 to 0x8f open a map and 0x90 to 0x9f
    // an array. 0x83 therefore announces three pairs: version, descriptive info and navigation.
    // The bytes are compared as a whole, so the order of the keys is fixed here too, although a
    // reader that looks keys up by name would accept another.
    put (expected, { 0x83 });
    str (expected, "version");
    put (expected, { 0x01 });
    str (expected, "parameter_descriptive_info");
    // A map with one entry, keyed by the integer 5 and not by a string, whose value is a map of
    // four attributes.
    put (expected, { 0x81, 0x05, 0x84 });
    str (expected, "type");
    // info::toggle is written as the number 2, and info::power below as 3.
    put (expected, { 0x02 });
    str (expected, "style");
    put (expected, { 0x03 });
    str (expected, "value_count");
    // The test never sets this count; it comes from the list of two display values.
    put (expected, { 0x02 });
    str (expected, "display_values");
    put (expected, { 0x92 });
    str (expected, "Off");
    str (expected, "On");
    str (expected, "parameter_navigation");
    put (expected, { 0x82 });
    str (expected, "performance_mode");
    put (expected, { 0x91, 0x82 });
    str (expected, "name");
    str (expected, "P");
    str (expected, "parameters");
    // Two slots, each a map of id and name. The empty slot is written out like the other and so
    // keeps its place in the section.
    put (expected, { 0x92, 0x82 });
    str (expected, "id");
    put (expected, { 0x05 });
    str (expected, "name");
    str (expected, "A");
    put (expected, { 0x82 });
    str (expected, "id");
    put (expected, { 0xce, 0xff, 0xff, 0xff, 0xff }); // the empty slot, as a 32-bit unsigned integer
    str (expected, "name");
    str (expected, "");
    str (expected, "groups");
    // Groups add one level: an array of maps, each with a name and its own array of sections,
    // which are laid out like those of the performance mode.
    put (expected, { 0x91, 0x82 });
    str (expected, "name");
    str (expected, "G");
    str (expected, "sections");
    put (expected, { 0x91, 0x82 });
    str (expected, "name");
    str (expected, "S");
    str (expected, "parameters");
    put (expected, { 0x91, 0x82 });
    str (expected, "id");
    put (expected, { 0x05 });
    str (expected, "name");
    str (expected, "A");

    Bytes document;
    ASSERT_EQ (md::writeNksMetadataDocument (m, document).code, 0);
    EXPECT_EQ (document, expected);
}

namespace
{
// A number or size n with the header it must get. As an integer, 128 takes 0xcc and one value
// byte, so its headerSize is 2.
struct FormCase
{
    std::uint64_t n;
    std::uint8_t lead;   // 0 for the fixed forms, whose first byte carries the value
    // Counts the lead byte and the length or value bytes after it, but not the content of a
    // string, array or map.
    size_t headerSize;
};

void PrintTo (const FormCase& c, std::ostream* os) { *os << c.n; }

// One entry whose value count, display value length or display value count is n.
md::Metadata withEntry (std::uint32_t id, std::uint32_t count, std::vector<std::string> displayValues)
{
    md::Metadata m;
    // A continuous entry is free of the limits on counts and display values, so n may be 0 or
    // 65536 without a refusal. The constructor sets the count from the list, so the wanted count
    // has to be assigned afterwards.
    info::Attributes a (info::continuous, info::knob, std::move (displayValues));
    a.valueCount = count;
    m.descriptiveInfo.insert_or_assign (id, std::move (a));
    // The performance group may not be empty, even where a test looks at the descriptive part
    // alone.
    m.navigation.performanceMode = { section ("A", { 1 }) };
    return m;
}

test_msgpack::Value packAndDecode (const md::Metadata& m)
{
    Bytes document;
    const auto r = md::writeNksMetadataDocument (m, document);
    // EXPECT is used because the ASSERT macros return without a value and do not compile in a
    // function that has to return one.
    EXPECT_EQ (r.code, 0) << r.message;
    const auto decoded = test_msgpack::decode (document);
    EXPECT_TRUE (decoded.ok) << decoded.error;
    return decoded.value;
}

// A parameter table is applied to all the tests of its fixture, so each kind of header has a
// fixture of its own. The same n needs different lead bytes: 65536 is 0xce as an integer and 0xdb
// as a string length.
class UnsignedForms : public ::testing::TestWithParam<FormCase> {};
class StringForms : public ::testing::TestWithParam<FormCase> {};
class ArrayForms : public ::testing::TestWithParam<FormCase> {};
class MapForms : public ::testing::TestWithParam<FormCase> {};

void expectForm (const test_msgpack::Value& v, const FormCase& c, std::uint8_t fixedBase)
{
    // In the one-byte forms the value sits in the low bits of the base: 31 with 0xa0 gives 0xbf,
    // and 15 with 0x90 gives 0x9f. A lead of 0 can mark these rows because the longer forms in the
    // tables all start with 0xcc or more.
    EXPECT_EQ (v.lead, c.lead != 0 ? c.lead : (std::uint8_t) (fixedBase | c.n));
    EXPECT_EQ (v.headerSize, c.headerSize);
}
} // namespace

TEST_P (UnsignedForms, ParameterNumbersAndCountsUseTheShortestInteger)
{
    const auto c = GetParam();
    // n serves both as the parameter ID and as the value count, so one document covers a map key
    // and a map value. The largest row equals the empty-slot marker, which the writer accepts as a
    // key in the descriptive map.
    const auto doc = packAndDecode (withEntry ((std::uint32_t) c.n, (std::uint32_t) c.n, {}));
    const auto& infoMap = doc.at ("parameter_descriptive_info");
    ASSERT_EQ (infoMap.entries.size(), 1u);
    const auto& key = infoMap.entries[0].first;
    EXPECT_EQ (key.u, c.n);
    expectForm (key, c, 0x00);
    const auto& count = infoMap.entries[0].second.at ("value_count");
    EXPECT_EQ (count.u, c.n);
    expectForm (count, c, 0x00);
}

// The rows sit on both sides of each change in width: 127 is the last one-byte value, 255 the last
// with 0xcc and 65535 the last with 0xcd.
INSTANTIATE_TEST_SUITE_P (Table, UnsignedForms,
                          ::testing::Values (FormCase { 0, 0, 1 }, FormCase { 127, 0, 1 }, FormCase { 128, 0xcc, 2 },
                                             FormCase { 255, 0xcc, 2 }, FormCase { 256, 0xcd, 3 },
                                             FormCase { 65535, 0xcd, 3 }, FormCase { 65536, 0xce, 5 },
                                             FormCase { 0xffffffffu, 0xce, 5 }));

TEST_P (StringForms, StringsUseTheShortestHeader)
{
    const auto c = GetParam();
    const std::string text ((size_t) c.n, 'x');
    const auto doc = packAndDecode (withEntry (1, 0, { text }));
    const auto& v = doc.at ("parameter_descriptive_info").entries[0].second.at ("display_values").items.at (0);
    EXPECT_EQ (v.s, text);
    expectForm (v, c, 0xa0);
}

// 31 is the last length that fits in the lead byte, and 65536 the first that needs four length
// bytes, a header of 5.
INSTANTIATE_TEST_SUITE_P (Table, StringForms,
                          ::testing::Values (FormCase { 0, 0, 1 }, FormCase { 31, 0, 1 }, FormCase { 32, 0xd9, 2 },
                                             FormCase { 255, 0xd9, 2 }, FormCase { 256, 0xda, 3 },
                                             FormCase { 65535, 0xda, 3 }, FormCase { 65536, 0xdb, 5 }));

TEST_P (ArrayForms, ArraysUseTheShortestHeader)
{
    const auto c = GetParam();
    // The items are default strings, since only their number matters here.
    const auto doc = packAndDecode (withEntry (1, 0, std::vector<std::string> ((size_t) c.n)));
    const auto& v = doc.at ("parameter_descriptive_info").entries[0].second.at ("display_values");
    EXPECT_EQ (v.items.size(), c.n);
    expectForm (v, c, 0x90);
}

// Unlike strings, arrays have no form with a one-byte length: after 15 items they go straight to
// 0xdc and two length bytes, a header of 3.
INSTANTIATE_TEST_SUITE_P (Table, ArrayForms,
                          ::testing::Values (FormCase { 0, 0, 1 }, FormCase { 15, 0, 1 }, FormCase { 16, 0xdc, 3 },
                                             FormCase { 65535, 0xdc, 3 }, FormCase { 65536, 0xdd, 5 }));

TEST_P (MapForms, TheDescriptiveMapUsesTheShortestHeader)
{
    const auto c = GetParam();
    md::Metadata m;
    // The IDs must be distinct, because a repeated one would replace its entry and leave the map
    // short of n.
    for (std::uint32_t id = 0; id < c.n; ++id)
        m.descriptiveInfo.insert_or_assign (id, info::Attributes (info::continuous, info::knob, 0));
    // The section names ID 1 even where n is 0 and the descriptive map has no such entry; the
    // rules do not demand one.
    m.navigation.performanceMode = { section ("A", { 1 }) };
    const auto doc = packAndDecode (m);
    const auto& v = doc.at ("parameter_descriptive_info");
    EXPECT_EQ (v.entries.size(), c.n);
    expectForm (v, c, 0x80);
}

INSTANTIATE_TEST_SUITE_P (Table, MapForms,
                          ::testing::Values (FormCase { 0, 0, 1 }, FormCase { 15, 0, 1 }, FormCase { 16, 0xde, 3 },
                                             FormCase { 65536, 0xdf, 5 }));

namespace
{
struct DecoderCase
{
    Bytes bytes;
    bool ok;
};

// Prints the bytes in hex; without the cast to int the stream would write them as characters.
void PrintTo (const DecoderCase& c, std::ostream* os)
{
    for (auto b : c.bytes)
        *os << std::hex << (int) b << ' ';
}

class StrictDecoder : public ::testing::TestWithParam<DecoderCase> {};
} // namespace

// The shortest-form checks above are only as good as the reader's refusal of longer forms.
TEST_P (StrictDecoder, RefusesLongerFormsThanNeeded)
{
    EXPECT_EQ (test_msgpack::decode (GetParam().bytes).ok, GetParam().ok);
}

// Most refused rows hold a value that fits a shorter form: 0x00ff after 0xcd is 255, which 0xcc
// can carry, and 0x0000ffff after 0xce is 65535, which fits 0xcd. 0xcc 0x80 passes because 128 is
// the first number that needs it. The last two rows are framing errors: an array of one item
// followed by a spare byte, and an array of two with one item present.
INSTANTIATE_TEST_SUITE_P (Table, StrictDecoder,
                          ::testing::Values (DecoderCase { { 0xcc, 0x05 }, false }, DecoderCase { { 0xcc, 0x80 }, true },
                                             DecoderCase { { 0xcd, 0x00, 0xff }, false },
                                             DecoderCase { { 0xce, 0x00, 0x00, 0xff, 0xff }, false },
                                             DecoderCase { { 0xd9, 0x01, 'a' }, false },
                                             DecoderCase { { 0xdc, 0x00, 0x01, 0x01 }, false },
                                             DecoderCase { { 0xde, 0x00, 0x00 }, false },
                                             DecoderCase { { 0x91, 0x01, 0x01 }, false },
                                             DecoderCase { { 0x92, 0x01 }, false }));
