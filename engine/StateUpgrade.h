#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace quarn
{
// Brings a state or preset tree written by an older version up to the current parameter set:
// parameters that did not exist yet get the value that reproduces the old sound, and the
// retired "ghostMode" is forced to "Post". Children are matched by their "id" alone.
//
// The caller's tree is never touched: the upgrade works on a deep copy and returns it (a
// juce::ValueTree passed by value still shares its data, and the tree handed in may be live).
// An invalid tree comes back invalid.
juce::ValueTree upgradeState (juce::ValueTree tree);

// The last upgrade step, on its own: a tree without "inGain" gets "inGain" 0 dB. Works on a deep
// copy like upgradeState.
juce::ValueTree upgradeStateInputGain (juce::ValueTree tree);
} // namespace quarn
