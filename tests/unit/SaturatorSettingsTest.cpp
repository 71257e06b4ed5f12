/*
 * Tests the settings snapshot as a plain value: how a groove position is rounded to thousandths,
 * what a fresh object holds, and which fields count in its two comparisons. Two parameterised
 * fixtures carry tables of cases, one pairing a position with its rounded value, the other pairing
 * a change to one field with whether the makeup depends on it. Full equality has to react to each
 * listed change, while sameMakeupInputs may react only to the flagged ones. The last tests cover
 * NaN and positions that round alike.
 */
#include "engine/SaturatorSettings.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

namespace
{
struct RoundingCase
{
    double position;
    double expected;
};

class GrooveRounding : public ::testing::TestWithParam<RoundingCase> {};

struct FieldCase
{
    std::string name;
    std::function<void (SaturatorSettings&)> change;
    // True when sameMakeupInputs must report a difference after the change; the test expects the
    // negation of this flag.
    bool feedsMakeup;
};

// gtest finds this by argument-dependent lookup, so a failing case is reported by its name.
std::ostream& operator<< (std::ostream& os, const FieldCase& c)
{
    return os << c.name;
}

class SettingsField : public ::testing::TestWithParam<FieldCase> {};
} // namespace

TEST_P (GrooveRounding, RoundsToTheNearestThousandth)
{
    EXPECT_DOUBLE_EQ (SaturatorSettings::roundGroovePosition (GetParam().position), GetParam().expected);
}

// Ties go up: 0.0005 gives 0.001, and 0.0025 gives 0.003 where half-to-even would give 0.002.
// 0.0004999 lies just under the half step and drops to 0.
INSTANTIATE_TEST_SUITE_P (Positions, GrooveRounding,
                          ::testing::Values (RoundingCase { 0.0, 0.0 }, RoundingCase { 1.0, 1.0 },
                                             RoundingCase { 0.1234, 0.123 }, RoundingCase { 0.1226, 0.123 },
                                             RoundingCase { 0.1235, 0.124 }, RoundingCase { 0.0005, 0.001 },
                                             RoundingCase { 0.0025, 0.003 }, RoundingCase { 0.0004999, 0.0 },
                                             RoundingCase { 0.85, 0.85 }, RoundingCase { 0.99951, 1.0 }));

TEST (SaturatorSettings, FreshObjectHoldsTheNeutralValues)
{
    const SaturatorSettings s;
    EXPECT_EQ (s.drive, 0.0);
    EXPECT_EQ (s.bias, 0.0);
    EXPECT_EQ (s.tone, 0.0);
    EXPECT_EQ (s.mix, 1.0);
    EXPECT_EQ (s.outGain, 0.0);
    EXPECT_EQ (s.shape, 0.0);
    EXPECT_EQ (s.groovePosition, 0.0);
    EXPECT_EQ (s.character, 0.0);
    EXPECT_EQ (s.cutter, 0.0);
    EXPECT_EQ (s.air, 0.0);
    EXPECT_EQ (s.oversamplingFactor, 4);
    EXPECT_FALSE (s.cycleModel);
}

TEST_P (SettingsField, AnyFieldChangeCountsAndOnlyShapingFieldsFeedTheMakeup)
{
    const SaturatorSettings base;
    auto changed = base;
    GetParam().change (changed);

    EXPECT_FALSE (changed == base);
    EXPECT_TRUE (changed != base);
    // Asked in both argument orders, because the answer must not depend on which snapshot is the
    // older one.
    EXPECT_EQ (SaturatorSettings::sameMakeupInputs (base, changed), ! GetParam().feedsMakeup);
    EXPECT_EQ (SaturatorSettings::sameMakeupInputs (changed, base), ! GetParam().feedsMakeup);
}

// Each lambda must move its field off the default or the inequality checks fail:
// oversamplingFactor goes to 8 because a fresh object already holds 4. A new settings field needs
// its own row, as nothing here notices a missing one.
INSTANTIATE_TEST_SUITE_P (
    Fields, SettingsField,
    ::testing::Values (FieldCase { "drive", [] (SaturatorSettings& s) { s.drive = 12.0; }, true },
                       FieldCase { "bias", [] (SaturatorSettings& s) { s.bias = -0.25; }, true },
                       FieldCase { "shape", [] (SaturatorSettings& s) { s.shape = 0.5; }, true },
                       FieldCase { "tone", [] (SaturatorSettings& s) { s.tone = 0.001; }, true },
                       FieldCase { "groovePosition", [] (SaturatorSettings& s) { s.groovePosition = 0.123; }, true },
                       FieldCase { "cycleModel", [] (SaturatorSettings& s) { s.cycleModel = true; }, true },
                       FieldCase { "mix", [] (SaturatorSettings& s) { s.mix = 0.5; }, false },
                       FieldCase { "outGain", [] (SaturatorSettings& s) { s.outGain = -3.0; }, false },
                       FieldCase { "character", [] (SaturatorSettings& s) { s.character = 1.0; }, false },
                       FieldCase { "cutter", [] (SaturatorSettings& s) { s.cutter = 0.2; }, false },
                       FieldCase { "air", [] (SaturatorSettings& s) { s.air = 0.7; }, false },
                       FieldCase { "oversamplingFactor", [] (SaturatorSettings& s) { s.oversamplingFactor = 8; }, false },
                       FieldCase { "NaN drive", [] (SaturatorSettings& s) { s.drive = std::numeric_limits<double>::quiet_NaN(); }, true },
                       FieldCase { "NaN air", [] (SaturatorSettings& s) { s.air = std::numeric_limits<double>::quiet_NaN(); }, false }),
    [] (const auto& info)
    {
        // gtest accepts only letters, digits and underscores in these names, so "NaN drive"
        // becomes "NaN_drive". Names must remain distinct after the replacement.
        std::string n = info.param.name;
        for (auto& ch : n)
            if (! std::isalnum ((unsigned char) ch))
                ch = '_';
        return n;
    });

TEST (SaturatorSettings, NaNNeverEqualsItself)
{
    SaturatorSettings a;
    a.groovePosition = std::numeric_limits<double>::quiet_NaN();
    // Even a plain copy has to differ, since NaN compares unequal to itself; comparing raw memory
    // would not give that.
    const auto b = a;
    EXPECT_TRUE (a != b);
    EXPECT_FALSE (SaturatorSettings::sameMakeupInputs (a, b));
}

TEST (SaturatorSettings, PositionsThatRoundAlikeGiveEqualSnapshots)
{
    SaturatorSettings a, b;
    // One position rounds down and the other up, both to 0.123, and the results must be equal
    // under operator== itself, not just within the tolerance of EXPECT_DOUBLE_EQ.
    a.groovePosition = SaturatorSettings::roundGroovePosition (0.1234);
    b.groovePosition = SaturatorSettings::roundGroovePosition (0.1226);
    EXPECT_TRUE (a == b);
}
