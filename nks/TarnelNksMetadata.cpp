/*
 * Assembles the description of the plug-in's parameters that NKS hosts read. createNksMetadata
 * first fills the navigation, where makeNksSection turns parameter ids into host numbers and looks
 * up their short names, and then attaches display attributes under the same numbers through
 * addNksParameterInfo. The number from toVst3ParamId is therefore what ties a knob slot to its
 * attributes. Nothing mutable is shared: the name table is constant and each call builds a new
 * value.
 */
#include "nks/TarnelNksMetadata.h"

#include "engine/ParameterIds.h"
#include "engine/ParameterLayout.h"

namespace
{
namespace md = nks::metadata::v1;
namespace info = md::parameter_descriptive_info;

std::vector<std::string> toStd (std::initializer_list<const char*> texts)
{
    // The braces select the range constructor, because a pointer to const char* does not convert
    // to std::string. The vector owns copies of the texts.
    return { texts.begin(), texts.end() };
}
} // namespace

juce::String getNksShortName (const juce::String& parameterId)
{
    namespace id = ParameterIds;
    // Short names repeat: "Amount" serves tone, ghost, duck and outGain, and the section title
    // tells them apart. Look parameters up by id, never by this name.
    static const std::pair<const char*, const char*> names[] {
        { id::drive, "Drive" },         { id::bias, "Bias" },
        { id::shape, "Shape" },         { id::mix, "Mix" },
        { id::tone, "Amount" },         { id::character, "Char" },
        { id::air, "Air" },             { id::delta, "Delta" },
        { id::cut, "Engage" },          { id::grooveDuration, "Duration" },
        { id::radius, "Radius" },       { id::cutter, "Damping" },
        { id::ghost, "Amount" },        { id::ghostTime, "Rotation" },
        { id::ghostMemory, "Memory" },  { id::scSource, "Source" },
        { id::duck, "Amount" },         { id::duckAttack, "Attack" },
        { id::duckRelease, "Release" }, { id::inGain, "Input" },
        { id::outGain, "Amount" },
    };
    for (const auto& [key, name] : names)
        if (parameterId == key)
            return name;
    // An id missing from the table still gets its host number in makeNksSection, but with a blank
    // name.
    return {};
}

md::parameter_navigation::Section makeNksSection (const juce::String& name,
                                                  const std::vector<std::optional<juce::String>>& ids)
{
    md::parameter_navigation::Section section;
    section.name = name.toStdString();
    for (const auto& id : ids)
    {
        // The order of ids is the order of the slots, so an absent id must still push an entry;
        // skipping it would move later controls one knob to the left.
        if (id.has_value())
            section.parameters.push_back ({ toVst3ParamId (*id), getNksShortName (*id).toStdString() });
        else
            section.parameters.push_back ({ md::parameter_navigation::emptySlotId, {} });
    }
    return section;
}

void addNksParameterInfo (md::Metadata& metadata, const std::vector<juce::String>& ids, const info::Attributes& attributes)
{
    // When an id is passed in two calls, the later one wins. The lists in createNksMetadata do not
    // overlap, so their order is free there.
    for (const auto& id : ids)
        metadata.descriptiveInfo.insert_or_assign (toVst3ParamId (id), attributes);
}

// A parameter offered here appears in three places: the short-name table, a group, and one
// attribute list. Keep them in step when adding or removing one.
md::Metadata createNksMetadata()
{
    namespace id = ParameterIds;
    md::Metadata metadata;

    auto& nav = metadata.navigation;
    nav.performanceMode = {
        makeNksSection ("Saturation", { id::drive, id::bias, id::shape, id::mix }),
        makeNksSection ("Tone", { id::tone, id::character, id::air, id::delta }),
        makeNksSection ("Groove", { id::cut, id::grooveDuration, id::radius, id::cutter }),
        // The fourth page has one control fewer; the slot stays empty so the knobs line up.
        makeNksSection ("Ghost", { id::ghost, id::ghostTime, id::ghostMemory, std::nullopt }),
    };

    auto group = [] (const char* name, std::vector<std::optional<juce::String>> ids)
    { return md::parameter_navigation::Group { name, { makeNksSection (name, ids) } }; };
    // Duck and Output have no performance page and are reached through these groups alone. Ghost
    // lists three ids without the filler slot its page has.
    nav.groups = {
        group ("Saturation", { id::drive, id::bias, id::shape, id::mix }),
        group ("Tone", { id::tone, id::character, id::air, id::delta }),
        group ("Groove", { id::cut, id::grooveDuration, id::radius, id::cutter }),
        group ("Ghost", { id::ghost, id::ghostTime, id::ghostMemory }),
        group ("Duck", { id::scSource, id::duck, id::duckAttack, id::duckRelease }),
        group ("Output", { id::inGain, id::outGain }),
    };

    addNksParameterInfo (metadata,
                         { id::drive, id::shape, id::mix, id::air, id::radius, id::cutter, id::ghost, id::ghostMemory,
                           id::duck, id::duckAttack, id::duckRelease, id::inGain, id::outGain },
                         info::Attributes (info::continuous, info::knob, 0));
    addNksParameterInfo (metadata, { id::bias, id::tone, id::character },
                         info::Attributes (info::continuousBipolar, info::knob, 0));
    addNksParameterInfo (metadata, { id::delta, id::cut },
                         info::Attributes (info::toggle, info::power, toStd ({ "Off", "On" })));
    addNksParameterInfo (metadata, { id::scSource },
                         info::Attributes (info::toggle, info::value, toStd ({ "Internal", "External" })));
    // Just the texts are passed, without values, so their position is the link to the parameter's
    // choices; keep the order.
    addNksParameterInfo (metadata, { id::grooveDuration },
                         info::Attributes (info::discrete, info::menu,
                                           toStd ({ "Saved timing", "1/16", "1/8", "1/4", "1/2", "1 bar", "2 bars",
                                                    "4 bars", "8 bars" })));
    // Five labels for choices 0 to 4: "1 beat" is choice 3, normalised 3 / 4 = 0.75.
    addNksParameterInfo (metadata, { id::ghostTime },
                         info::Attributes (info::discrete, info::menu,
                                           toStd ({ "33 1/3 rpm", "45 rpm", "78 rpm", "1 beat", "1 bar" })));
    return metadata;
}
