/*
 * Runs saved-state trees through quarn::upgradeState and quarn::upgradeStateInputGain and compares
 * the complete result with a table. A case lists its children as Entry rows; makeTree turns them
 * into a ValueTree, the test upgrades that tree, and expectChildren walks the result in order.
 * Since the count, order, type, id and value of the children are all compared, a new upgrade rule
 * changes the expected rows of the cases it touches. Two further tests cover the invalid tree and
 * the promise that the caller's tree is not modified.
 */
#include "engine/StateUpgrade.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct Entry
{
    const char* id;
    double value;
    // The default lets a row give only id and value; a third initialiser builds a child of another
    // element type.
    const char* type = "PARAM";
};

juce::ValueTree makeTree (const std::vector<Entry>& entries)
{
    juce::ValueTree tree ("PARAMS");
    // A root property that is not a parameter. The upgrade has to carry it over, so a result
    // rebuilt from the children alone would fail the test.
    tree.setProperty ("mordalePresetName", "Old Record", nullptr);
    for (const auto& e : entries)
    {
        juce::ValueTree child (e.type);
        child.setProperty ("id", e.id, nullptr);
        child.setProperty ("value", e.value, nullptr);
        tree.appendChild (child, nullptr);
    }
    return tree;
}

// Every child, in order: element type, id and value; new children must hold real numbers.
void expectChildren (const juce::ValueTree& tree, const std::vector<Entry>& expected)
{
    // A fatal failure returns from this helper only, which keeps the loop from indexing past the
    // end of the expected rows; the calling test goes on.
    ASSERT_EQ (tree.getNumChildren(), (int) expected.size());
    for (int i = 0; i < tree.getNumChildren(); ++i)
    {
        const auto child = tree.getChild (i);
        SCOPED_TRACE (expected[(size_t) i].id);
        EXPECT_EQ (child.getType().toString(), expected[(size_t) i].type);
        EXPECT_EQ (child.getProperty ("id").toString(), expected[(size_t) i].id);
        // The comparison below converts, so an integer 0 or the text "0" would pass it; the stored
        // type therefore needs its own check.
        EXPECT_TRUE (child.getProperty ("value").isDouble());
        EXPECT_DOUBLE_EQ ((double) child.getProperty ("value"), expected[(size_t) i].value);
    }
}

struct UpgradeCase
{
    const char* name;
    std::vector<Entry> given;
    std::vector<Entry> expected; // the whole tree afterwards, appended children last in rule order
};

// GoogleTest finds this overload through the namespace of UpgradeCase and prints the case name
// instead of the raw bytes of the struct.
void PrintTo (const UpgradeCase& c, std::ostream* os) { *os << c.name; }

class UpgradeState : public ::testing::TestWithParam<UpgradeCase> {};

// The result becomes part of the test name, so case names must be unique and hold only letters,
// digits and underscores.
std::string caseName (const ::testing::TestParamInfo<UpgradeCase>& info)
{
    return info.param.name;
}
} // namespace

TEST_P (UpgradeState, AppliesTheRulesInOrder)
{
    const auto& c = GetParam();
    const auto upgraded = quarn::upgradeState (makeTree (c.given));
    expectChildren (upgraded, c.expected);
    EXPECT_EQ (upgraded.getType().toString(), "PARAMS");
    EXPECT_EQ (upgraded.getProperty ("mordalePresetName").toString(), "Old Record");
}

// In "BeforeGrooveModels" drive 20 stays, ghostMode goes from 1 to 0 at its old position, and six
// children follow: grooveModel, radius, side, ghostMemory, grooveDuration, inGain. The defaults
// are 0 except side, which is 6. Radius and side are filled in only if grooveModel was missing,
// each only if it is absent itself; ghostMemory, grooveDuration and inGain each depend on their
// own presence alone.
INSTANTIATE_TEST_SUITE_P (
    Trees, UpgradeState,
    ::testing::Values (
        UpgradeCase { "Empty",
                      {},
                      { { "grooveModel", 0 }, { "radius", 0 }, { "side", 6 }, { "ghostMemory", 0 },
                        { "grooveDuration", 0 }, { "inGain", 0 } } },
        UpgradeCase { "BeforeGrooveModels",
                      { { "drive", 20 }, { "ghostMode", 1 } },
                      { { "drive", 20 }, { "ghostMode", 0 }, { "grooveModel", 0 }, { "radius", 0 }, { "side", 6 },
                        { "ghostMemory", 0 }, { "grooveDuration", 0 }, { "inGain", 0 } } },
        // The old groove already had a radius and a duration: they are kept, only the model is added.
        UpgradeCase { "BeforeGrooveModelsWithRadiusAndSide",
                      { { "radius", 0.4 }, { "side", 2 } },
                      { { "radius", 0.4 }, { "side", 2 }, { "grooveModel", 0 }, { "ghostMemory", 0 },
                        { "grooveDuration", 0 }, { "inGain", 0 } } },
        // With a groove model present the radius and duration rule does not run at all.
        UpgradeCase { "ModelWithoutRadius",
                      { { "grooveModel", 1 } },
                      { { "grooveModel", 1 }, { "ghostMemory", 0 }, { "grooveDuration", 0 }, { "inGain", 0 } } },
        UpgradeCase { "BeforeInputGain",
                      { { "grooveModel", 1 }, { "radius", 0.3 }, { "ghostMemory", 0.7 }, { "grooveDuration", 3 } },
                      { { "grooveModel", 1 }, { "radius", 0.3 }, { "ghostMemory", 0.7 }, { "grooveDuration", 3 },
                        { "inGain", 0 } } },
        UpgradeCase { "CurrentIsUnchanged",
                      { { "grooveModel", 1 }, { "radius", 0.3 }, { "side", 4 }, { "ghostMemory", 0.7 },
                        { "grooveDuration", 3 }, { "inGain", -6 }, { "ghostMode", 0 } },
                      { { "grooveModel", 1 }, { "radius", 0.3 }, { "side", 4 }, { "ghostMemory", 0.7 },
                        { "grooveDuration", 3 }, { "inGain", -6 }, { "ghostMode", 0 } } },
        UpgradeCase { "GhostModePreIsRetired",
                      { { "ghostMode", 1 }, { "grooveModel", 1 }, { "ghostMemory", 0.2 }, { "grooveDuration", 2 },
                        { "inGain", 3 } },
                      { { "ghostMode", 0 }, { "grooveModel", 1 }, { "ghostMemory", 0.2 }, { "grooveDuration", 2 },
                        { "inGain", 3 } } },
        // Every entry of the retired parameter, not only the first: the last one would win.
        UpgradeCase { "EveryGhostModeEntryIsRetired",
                      { { "ghostMode", 1 }, { "grooveModel", 1 }, { "ghostMode", 1 }, { "inGain", 0 } },
                      { { "ghostMode", 0 }, { "grooveModel", 1 }, { "ghostMode", 0 }, { "inGain", 0 },
                        { "ghostMemory", 0 }, { "grooveDuration", 0 } } },
        // Ids match exactly: another letter case is another id.
        UpgradeCase { "IdCaseMatters",
                      { { "GrooveModel", 1 }, { "INGAIN", -3 } },
                      { { "GrooveModel", 1 }, { "INGAIN", -3 }, { "grooveModel", 0 }, { "radius", 0 }, { "side", 6 },
                        { "ghostMemory", 0 }, { "grooveDuration", 0 }, { "inGain", 0 } } },
        // The element type is not looked at.
        UpgradeCase { "ElementTypeIgnored",
                      { { "grooveModel", 1, "ENTRY" }, { "inGain", -3, "ENTRY" }, { "ghostMode", 1, "ENTRY" } },
                      { { "grooveModel", 1, "ENTRY" }, { "inGain", -3, "ENTRY" }, { "ghostMode", 0, "ENTRY" },
                        { "ghostMemory", 0 }, { "grooveDuration", 0 } } }),
    caseName);

// Empty braces make an invalid ValueTree. Both functions must hand it back as such and not build a
// root to append defaults to.
TEST (UpgradeState, InvalidTreeStaysInvalid)
{
    EXPECT_FALSE (quarn::upgradeState ({}).isValid());
    EXPECT_FALSE (quarn::upgradeStateInputGain ({}).isValid());
}

TEST (UpgradeState, LeavesTheCallersTreeAlone)
{
    // A ValueTree shares its data, so an upgrade in place would change a live state or a cached
    // preset behind its owner's back.
    const auto given = makeTree ({ { "drive", 20 }, { "ghostMode", 1 } });
    const auto upgraded = quarn::upgradeState (given);
    // The given tree has two children and the upgraded one eight. If both handles shared one node,
    // the counts would be equal; the next check then shows that ghostMode is still 1 in the
    // original.
    EXPECT_NE (upgraded.getNumChildren(), given.getNumChildren());
    expectChildren (given, { { "drive", 20 }, { "ghostMode", 1 } });
}

namespace
{
struct InputGainCase
{
    const char* name;
    std::vector<Entry> given;
    std::vector<Entry> expected;
};

void PrintTo (const InputGainCase& c, std::ostream* os) { *os << c.name; }

class UpgradeInputGain : public ::testing::TestWithParam<InputGainCase> {};
} // namespace

// The narrower upgrade knows one rule: append inGain 0 if there is none. "Missing" has no
// grooveModel either, and its expected rows show that nothing else is filled in, where
// upgradeState would add more.
TEST_P (UpgradeInputGain, AddsOnlyTheInputGain)
{
    const auto& c = GetParam();
    const auto given = makeTree (c.given);
    expectChildren (quarn::upgradeStateInputGain (given), c.expected);
    // The input is compared with its own rows again: an append in place would leave "Missing" with
    // two children instead of one.
    expectChildren (given, c.given);
}

INSTANTIATE_TEST_SUITE_P (Trees, UpgradeInputGain,
                          ::testing::Values (InputGainCase { "Empty", {}, { { "inGain", 0 } } },
                                             InputGainCase { "Present", { { "inGain", -6 } }, { { "inGain", -6 } } },
                                             InputGainCase { "Missing", { { "drive", 3 } }, { { "drive", 3 }, { "inGain", 0 } } }),
                          [] (const auto& info) { return std::string (info.param.name); });
