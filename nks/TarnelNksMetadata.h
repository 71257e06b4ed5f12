#pragma once

#include "nks/NksMetadata.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

// What NKS hosts are told about Tarnel's parameters: the performance pages, the groups, short
// names and display kinds. Parameters are named by the same number the host sees for them.

// A new metadata value describing the plug-in; no processor needed.
nks::metadata::v1::Metadata createNksMetadata();

// A section of (host parameter number, short name) entries; an absent id is an empty slot.
nks::metadata::v1::parameter_navigation::Section makeNksSection (const juce::String& name,
                                                                 const std::vector<std::optional<juce::String>>& ids);

// Gives every listed parameter a copy of the attributes, replacing any it had.
void addNksParameterInfo (nks::metadata::v1::Metadata& metadata, const std::vector<juce::String>& ids,
                          const nks::metadata::v1::parameter_descriptive_info::Attributes& attributes);

// The name shown on the host's hardware; empty for parameters that have none.
juce::String getNksShortName (const juce::String& parameterId);
