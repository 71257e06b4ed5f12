/*
 * Turns a metadata model into a msgpack document, refusing a model that breaks a rule. Validation
 * runs first: eight rules check the descriptive entries, then validateNavigation checks the paging
 * layout, and the first failure comes back as a code with a formatted message. When nothing fails,
 * DocumentPacker walks the model once and appends to the caller's vector through ByteSink.
 * Problems met while packing travel as exceptions and are turned into a result at the outer
 * function, which also empties the partly written document.
 */
#include "nks/NksMetadataWriter.h"

#include <juce_core/juce_core.h>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wsign-conversion", "-Wshadow", "-Wzero-as-null-pointer-constant",
                                     "-Wcast-align", "-Wswitch-enum", "-Wundef", "-Wextra-semi")
#include <msgpack/pack.hpp>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

#include <cstdarg>
#include <cstdio>
#include <limits>
#include <set>
#include <stdexcept>

namespace nks::metadata::v1
{
namespace
{
using parameter_descriptive_info::Attributes;
using parameter_navigation::Group;
using parameter_navigation::Section;

#if defined(__GNUC__)
// Lets the compiler check the arguments against the format: argument 1 is the format string, and
// the values start at argument 2.
__attribute__ ((format (printf, 1, 2)))
#endif
std::string formatText (const char* format, ...)
{
    va_list args;
    va_start (args, format);
    // vsnprintf consumes the list it is given, and the text is formatted twice, so the measuring
    // pass works on a copy and leaves args untouched for the second pass.
    va_list copy;
    va_copy (copy, args);
    const auto length = std::vsnprintf (nullptr, 0, format, copy);
    va_end (copy);
    std::string text;
    // A formatting error gives a negative length and an empty format gives 0; both return an empty
    // string.
    if (length > 0)
    {
        // One character more than the length makes room for the terminating null that vsnprintf
        // writes; the later resize drops it again, so it does not count as part of the text.
        text.resize ((size_t) length + 1);
        std::vsnprintf (text.data(), text.size(), format, args);
        text.resize ((size_t) length);
    }
    va_end (args);
    return text;
}

Result fail (std::int32_t code, std::string message)
{
    return { code, std::move (message) };
}

// Parameter numbers and counts are printed as signed decimals.
int asSigned (std::uint32_t v) noexcept { return (int) (std::int32_t) v; }
// Keeps the low 32 bits and reads them as signed, so a count of 4294967295 would print as -1.
int asSigned (size_t v) noexcept { return (int) (std::int32_t) (std::uint32_t) v; }

bool isDiscrete (const Attributes& a) noexcept { return a.type == 3 || a.type == 4; }

// Decides by raw codes, because Attributes can hold values outside the enums. A style above 7
// matches no case and is refused for each type.
bool styleAllowed (const Attributes& a) noexcept
{
    // Default and Value go with any type code, even one above 4. Type 9 with style 0 therefore
    // passes here and is stopped later, when DocumentPacker packs the entry.
    if (a.style == 0 || a.style == 2)
        return true;
    switch (a.type)
    {
        case 0:
        case 1: return a.style == 1;
        case 2: return a.style == 3 || a.style == 4;
        case 3: return a.style == 5 || a.style == 6 || a.style == 7;
        // Discrete Bipolar (4) lands here, so it has no styles beyond the two accepted above.
        default: return false;
    }
}

// Empty slots count as well: a section with 8 slots of which 3 are empty adds 8 to the total.
size_t countEntries (const std::vector<Section>& sections) noexcept
{
    size_t n = 0;
    for (const auto& s : sections)
        n += s.parameters.size();
    return n;
}

// False for a section without parameters as well as for one made up of empty slots.
bool hasValidId (const Section& s) noexcept
{
    for (const auto& p : s.parameters)
        if (p.id != parameter_navigation::emptySlotId)
            return true;
    return false;
}

// One rule of the descriptive info: returns a failure for the first entry that breaks it.
using EntryRule = Result (*) (std::uint32_t id, const Attributes& a);

Result ruleStyle (std::uint32_t id, const Attributes& a)
{
    if (styleAllowed (a))
        return {};
    return fail (styleIncompatibleWithType,
                 formatText ("Parameter Descriptive Info: %s style is incompatible with %s type for parameter ID %d!",
                             getStyleName (a.style), getTypeName (a.type), asSigned (id)));
}

// Either source of values is enough: a count of 5 without display values passes, and so do display
// values with a count of 0.
Result ruleDiscreteEmpty (std::uint32_t id, const Attributes& a)
{
    if (! isDiscrete (a) || a.valueCount != 0 || ! a.displayValues.empty())
        return {};
    return fail (discreteWithoutValues,
                 formatText ("Parameter Descriptive Info: Parameter ID %d is defined as Discrete, but 'display values' "
                             "are empty and 'value count' is set to 0!",
                             asSigned (id)));
}

// A zero count or an empty list means that side was not given, so there is nothing to compare. A
// count of 5 with 4 display values fails. The later rules can then rely on both sizes being equal
// whenever both are set.
Result ruleCountMatches (std::uint32_t id, const Attributes& a)
{
    if (! isDiscrete (a) || a.valueCount == 0 || a.displayValues.empty() || a.valueCount == a.displayValues.size())
        return {};
    return fail (valueCountMismatch,
                 formatText ("Parameter Descriptive Info: 'value count' of %d does not match the amount of defined "
                             "'display values' (%d) for parameter ID %d!",
                             asSigned (a.valueCount), asSigned (a.displayValues.size()), asSigned (id)));
}

// A toggle may leave its display values out or give exactly two. Its value count is not looked at.
Result ruleToggleValues (std::uint32_t id, const Attributes& a)
{
    const auto n = a.displayValues.size();
    if (a.type != 2 || n == 0 || n == 2)
        return {};
    return fail (toggleWithoutTwoValues,
                 formatText ("Parameter Descriptive Info: Parameter ID %d is defined as a Toggle type, but 'display "
                             "values' contains %d %s!",
                             asSigned (id), asSigned (n), n == 1 ? "entry" : "entries"));
}

// Zero is even but means "not given", so it is left out of the test. Since this runs before
// ruleAtLeastThree, a bipolar entry with 2 values is reported as an even count, not as too few
// values.
Result ruleBipolarOdd (std::uint32_t id, const Attributes& a)
{
    const auto n = a.displayValues.size();
    const bool evenCount = a.valueCount != 0 && a.valueCount % 2 == 0;
    const bool evenValues = n != 0 && n % 2 == 0;
    if (a.type != 4 || ! (evenCount || evenValues))
        return {};
    return fail (discreteBipolarEvenCount,
                 formatText ("Parameter Descriptive Info: Parameter ID %d is defined as Discrete Bipolar, but an even "
                             "number of values is defined! Please define an odd number of values, or use a different "
                             "parameter type.",
                             asSigned (id)));
}

// Sizes of 1 and 2 fail, while 0 passes because it stands for a side that was not given. With both
// sides at 0, the entry has already failed ruleDiscreteEmpty.
Result ruleAtLeastThree (std::uint32_t id, const Attributes& a)
{
    const auto n = a.displayValues.size();
    if (! isDiscrete (a) || ! (a.valueCount == 1 || a.valueCount == 2 || n == 1 || n == 2))
        return {};
    return fail (discreteTooFewValues,
                 formatText ("Parameter Descriptive Info: Parameter ID %d has a 'value count' of %d and 'display "
                             "values' of size %d, at least one is less than 3. Consider using a Toggle parameter type "
                             "instead, or add more 'value count' and/or 'display values' attributes!",
                             asSigned (id), asSigned (a.valueCount), asSigned (n)));
}

// The limit itself is allowed: 128 values pass and 129 fail.
Result ruleAtMost128 (std::uint32_t id, const Attributes& a)
{
    const auto n = a.displayValues.size();
    if (! isDiscrete (a) || ! (a.valueCount > maxDiscreteValues || n > maxDiscreteValues))
        return {};
    return fail (discreteTooManyValues,
                 formatText ("Parameter Descriptive Info: Parameter ID %d has a 'value count' of %d and 'display "
                             "values' of size %d, at least one is greater than %d. Consider using a Continuous "
                             "parameter type instead!",
                             asSigned (id), asSigned (a.valueCount), asSigned (n), (int) maxDiscreteValues));
}

// A value count alone does not satisfy Waveform (6) or Filter Type (7). ruleStyle lets these two
// through only for Discrete, so what is caught here is a Discrete entry with a count but no texts.
Result ruleStyleNeedsValues (std::uint32_t id, const Attributes& a)
{
    if ((a.style != 6 && a.style != 7) || ! a.displayValues.empty())
        return {};
    return fail (styleWithoutDisplayValues,
                 formatText ("Parameter Descriptive Info: Parameter ID %d is defined as %s style, but has no 'display "
                             "values' set!",
                             asSigned (id), getStyleName (a.style)));
}

// The order of the checks decides which code is returned when several things are wrong: group
// names first, then the performance sections, then the sections of each group in turn.
Result validateNavigation (const parameter_navigation::Navigation& nav)
{
    const auto& performance = nav.performanceMode;
    if (performance.empty())
        return fail (performanceUndefined, "Parameter Navigation: Performance group is undefined!");

    // Empty names are looked for before duplicates, so two unnamed groups are reported as unnamed
    // at index 0 and not as sharing a name.
    for (size_t i = 0; i < nav.groups.size(); ++i)
        if (nav.groups[i].name.empty())
            return fail (groupUnnamed, formatText ("Parameter Navigation: Undefined name for group at index %d!", asSigned (i)));

    // Names are compared byte by byte, so two that differ only in letter case count as unique.
    std::set<std::string> names;
    for (const auto& g : nav.groups)
        if (! names.insert (g.name).second)
            return fail (groupNamesNotUnique, "Parameter Navigation: Duplicate group names are not supported! Please use "
                                              "unique names for parameter groups.");

    for (size_t i = 0; i < performance.size(); ++i)
    {
        const auto& s = performance[i];
        // A lone section may stay unnamed; from two sections on, each needs a name.
        if (performance.size() > 1 && s.name.empty())
            return fail (sectionUnnamed,
                         formatText ("Parameter Navigation: Undefined name for section at index %d in performance group!",
                                     asSigned (i)));
        if (! hasValidId (s))
            return fail (sectionWithoutValidId,
                         formatText ("Parameter Navigation: Section '%s' in performance group does not define any "
                                     "parameter with a valid ID!",
                                     s.name.c_str()));
    }

    // Checked on the sum over the sections: two sections of 8 slots reach 16 and pass, and one
    // more slot fails, even an empty one.
    if (const auto n = countEntries (performance); n > maxPerformanceEntries)
        return fail (performanceTooLarge,
                     formatText ("Parameter Navigation: Performance group has %d parameters defined, a maximum of %d is "
                                 "allowed!",
                                 asSigned (n), (int) maxPerformanceEntries));

    for (const auto& g : nav.groups)
    {
        // A group without sections skips this loop and has 0 entries, so it passes.
        for (size_t i = 0; i < g.sections.size(); ++i)
        {
            const auto& s = g.sections[i];
            if (g.sections.size() > 1 && s.name.empty())
                return fail (sectionUnnamed,
                             formatText ("Parameter Navigation: Undefined name for section at index %d of group '%s'!",
                                         asSigned (i), g.name.c_str()));
            if (! hasValidId (s))
                return fail (sectionWithoutValidId,
                             formatText ("Parameter Navigation: Section '%s' in group '%s' does not define any parameter "
                                         "with a valid ID!",
                                         s.name.c_str(), g.name.c_str()));
        }
        if (const auto n = countEntries (g.sections); n > maxGroupEntries)
            return fail (groupTooLarge,
                         formatText ("Parameter Navigation: Group '%s' has %d parameters defined, a maximum of %d is "
                                     "allowed!",
                                     g.name.c_str(), asSigned (n), (int) maxGroupEntries));
    }
    return {};
}

// Appends what msgpack's packer emits to the document.
struct ByteSink
{
    // Refers to the caller's vector, which must outlive the sink.
    std::vector<std::uint8_t>& bytes;

    void write (const char* data, size_t size)
    {
        bytes.insert (bytes.end(), reinterpret_cast<const std::uint8_t*> (data),
                      reinterpret_cast<const std::uint8_t*> (data) + size);
    }
};

// A packing failure after validation; its text becomes the result's message.
struct PackError : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// Msgpack writes the size of a map or array ahead of its contents, so each pack_map or pack_array
// number here must equal the pairs or items that follow. Adding a key means raising the number
// before it, or a reader would take the following bytes for the wrong thing.
class DocumentPacker
{
public:
    explicit DocumentPacker (std::vector<std::uint8_t>& out) : sink { out }, packer (sink) {}

    void pack (const Metadata& m)
    {
        packer.pack_map (3);
        key ("version");
        packer.pack_uint32 (1);

        key ("parameter_descriptive_info");
        packer.pack_map (count (m.descriptiveInfo.size()));
        // std::map iterates in ascending id order, so equal metadata gives equal bytes however the
        // entries were inserted. The ids are packed as integer keys, unlike the string keys
        // elsewhere.
        for (const auto& [id, attributes] : m.descriptiveInfo)
        {
            packer.pack_uint32 (id);
            pack (attributes);
        }

        key ("parameter_navigation");
        packer.pack_map (2);
        key ("performance_mode");
        pack (m.navigation.performanceMode);
        key ("groups");
        packer.pack_array (count (m.navigation.groups.size()));
        for (const auto& g : m.navigation.groups)
        {
            packer.pack_map (2);
            key ("name");
            text (g.name);
            key ("sections");
            pack (g.sections);
        }
    }

private:
    // Must stay declared before packer, which keeps a reference to it and is constructed from it.
    ByteSink sink;
    msgpack::packer<ByteSink> packer;

    static std::uint32_t count (size_t n)
    {
        // Msgpack lengths have at most 32 bits; a larger size throws here instead of being cut to
        // a wrong header.
        if (n > std::numeric_limits<std::uint32_t>::max())
            throw PackError ("container size overflow");
        return (std::uint32_t) n;
    }

    void key (const char* k) { text (k); }

    // The length is in bytes, not characters, so a two-byte UTF-8 letter counts as 2. The bytes go
    // out unchanged, without a check that they are UTF-8.
    void text (const std::string& s)
    {
        const auto n = count (s.size());
        packer.pack_str (n);
        packer.pack_str_body (s.data(), n);
    }

    void pack (const Attributes& a)
    {
        // Reached by a type above 4 combined with style 0 or 2, which no validation rule refuses.
        // By then the document already holds bytes, which writeNksMetadataDocument clears.
        if (a.type > 4)
            throw PackError (formatText ("parameter type %d is out of range", (int) a.type));
        if (a.style > 7)
            throw PackError (formatText ("parameter style %d is out of range", (int) a.style));
        packer.pack_map (4);
        key ("type");
        packer.pack_uint8 (a.type);
        key ("style");
        packer.pack_uint8 (a.style);
        key ("value_count");
        packer.pack_uint32 (a.valueCount);
        key ("display_values");
        packer.pack_array (count (a.displayValues.size()));
        for (const auto& v : a.displayValues)
            text (v);
    }

    // Serves both the performance mode and each group, so the two share one layout. Empty slots
    // are written like other parameters, with 0xffffffff as their id, which keeps the positions of
    // the slots after them.
    void pack (const std::vector<Section>& sections)
    {
        packer.pack_array (count (sections.size()));
        for (const auto& s : sections)
        {
            packer.pack_map (2);
            key ("name");
            text (s.name);
            key ("parameters");
            packer.pack_array (count (s.parameters.size()));
            for (const auto& p : s.parameters)
            {
                packer.pack_map (2);
                key ("id");
                packer.pack_uint32 (p.id);
                key ("name");
                text (p.name);
            }
        }
    }
};
} // namespace

// The table is indexed by the type code, so its order must follow the Type enum. Codes past its
// end give "Unknown", which lets a message be built for an entry with an invalid code.
const char* getTypeName (std::uint8_t type) noexcept
{
    static const char* const names[] { "Continuous", "Continuous Bipolar", "Toggle", "Discrete", "Discrete Bipolar" };
    return type < std::size (names) ? names[type] : "Unknown";
}

// Indexed by the style code in the order of the Style enum. A style of 9, for example, fails
// ruleStyle and appears in that message as "Unknown".
const char* getStyleName (std::uint8_t style) noexcept
{
    static const char* const names[] { "Default", "Knob", "Value", "Power", "Tempo Sync", "Menu", "Waveform", "Filter Type" };
    return style < std::size (names) ? names[style] : "Unknown";
}

Result validateNksMetadata (const Metadata& metadata)
{
    // Each rule runs over every entry before the next rule is tried, so the rule decides which
    // failure is reported, not the entry's position in the map.
    static constexpr EntryRule entryRules[] { ruleStyle,        ruleDiscreteEmpty, ruleCountMatches,
                                              ruleToggleValues, ruleBipolarOdd,    ruleAtLeastThree,
                                              ruleAtMost128,    ruleStyleNeedsValues };
    // If id 1 has 200 discrete values and id 7 has a forbidden style, id 7 is reported, because
    // ruleStyle goes over the whole map before ruleAtMost128 starts.
    for (auto rule : entryRules)
        for (const auto& [id, attributes] : metadata.descriptiveInfo)
            if (auto r = rule (id, attributes); r.code != success)
                return r;

    // Reached once the descriptive entries have passed. The navigation is checked by itself: a
    // slot whose id has no descriptive entry is accepted.
    return validateNavigation (metadata.navigation);
}

Result writeNksMetadataDocument (const Metadata& metadata, std::vector<std::uint8_t>& document)
{
    // Cleared before validation, so a refused model also leaves the document empty and earlier
    // contents do not end up in front of the new bytes.
    document.clear();
    if (auto r = validateNksMetadata (metadata); r.code != success)
        return r;

    try
    {
        // Bytes go straight into the caller's document, so a throw halfway leaves a partial one
        // behind for the handler to clear. Besides PackError, the handler also takes a failed
        // allocation while the vector grows.
        DocumentPacker (document).pack (metadata);
    }
    catch (const std::exception& e)
    {
        document.clear();
        return fail (packingFailed, formatText ("Error on writing metadata: %s", e.what()));
    }
    return {};
}
} // namespace nks::metadata::v1
