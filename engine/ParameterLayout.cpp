/*
 * Builds the processor's parameter list and the text conversion its float parameters use. Three
 * small factories give every parameter the same version hint, and createParameterLayout calls them
 * in the order of ParameterIds::all. Float parameters carry callbacks bound to their id, which
 * lead through textFromValueForId and valueFromTextForId to the shared formatter and parser.
 * Choices and switches keep JUCE's own text handling.
 */
#include "engine/ParameterLayout.h"
#include "engine/ParameterIds.h"
#include "engine/ParameterText.h"
#include "engine/TarnelProcessor.h"

namespace
{
using Range = juce::NormalisableRange<float>;

// The id serves twice, as the parameter's identity and as the key that selects its text format.
std::unique_ptr<juce::AudioParameterFloat> makeFloat (const char* id, const char* name, Range range, float defaultValue)
{
    return std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, ParameterIds::version },
                                                        name, range, defaultValue, makeFloatAttributes (id));
}

// The value of a choice is its index, so inserting or reordering entries changes what an already
// stored index means. New entries can only go at the end without that effect.
std::unique_ptr<juce::AudioParameterChoice> makeChoice (const char* id, const char* name, juce::StringArray choices,
                                                        int defaultIndex, bool automatable = true)
{
    return std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { id, ParameterIds::version },
                                                         name, choices, defaultIndex,
                                                         juce::AudioParameterChoiceAttributes().withAutomatable (automatable));
}

// Every switch starts off.
std::unique_ptr<juce::AudioParameterBool> makeSwitch (const char* id, const char* name)
{
    return std::make_unique<juce::AudioParameterBool> (juce::ParameterID { id, ParameterIds::version }, name, false);
}
} // namespace

// The lambdas capture the id by value because the parameter keeps them long after this call has
// returned.
juce::AudioParameterFloatAttributes makeFloatAttributes (const juce::String& id)
{
    return juce::AudioParameterFloatAttributes()
        .withStringFromValueFunction ([id] (float value, int maximumLength) { return textFromValueForId (id, value, maximumLength); })
        .withValueFromStringFunction ([id] (const juce::String& text) { return valueFromTextForId (id, text); });
}

// A host's text for one parameter must not hang on another: the editor's millimetre view of
// "radius" follows "grooveModel", so the host always reads and types the radius in percent.
juce::String textFromValueForId (const juce::String& id, float value, int)
{
    return formatParameterValue (id, value, true, true);
}

float valueFromTextForId (const juce::String& id, const juce::String& text)
{
    return parseParameterValue (id, text);
}

// Computes the same hash as juce::String::hashCode, with the top bit cleared. For "air" the steps
// are 97, then 97 * 31 + 105 = 3112, then 3112 * 31 + 114 = 96586.
uint32_t toVst3ParamId (const juce::String& parameterId) noexcept
{
    // Unsigned, so that longer ids wrap around in a defined way where a signed integer would
    // overflow.
    uint32_t h = 0;
    for (auto p = parameterId.getCharPointer(); ! p.isEmpty();)
        h = 31u * h + (uint32_t) p.getAndAdvance();
    // VST3 reserves parameter ids with the top bit set for the host.
    return h & 0x7fffffffu;
}

juce::AudioProcessorValueTreeState::ParameterLayout TarnelProcessor::createParameterLayout()
{
    namespace id = ParameterIds;
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    // Defaults of choices are zero-based indices: 2 selects "4x" for oversampling and 5 selects "1
    // bar" for the groove duration. The fourth Range argument is a skew, and values below 1 give
    // the low end more of the control's travel. With 0.4, the middle of the attack control gives
    // 0.1 + 199.9 * 0.5^2.5, about 35.4, rather than 100.
    layout.add (makeFloat (id::drive, "Drive", Range (0.0f, 48.0f, 0.01f), 12.0f),
                makeFloat (id::bias, "Bias", Range (-1.0f, 1.0f, 0.001f), 0.0f),
                makeFloat (id::shape, "Shape", Range (0.0f, 1.0f, 0.001f), 0.0f),
                makeFloat (id::tone, "Tone", Range (-1.0f, 1.0f, 0.001f), 0.0f),
                makeFloat (id::mix, "Mix", Range (0.0f, 1.0f, 0.001f), 1.0f),
                makeChoice (id::oversample, "Oversampling", { "1x", "2x", "4x", "8x" }, 2, false),
                makeFloat (id::outGain, "Output", Range (-18.0f, 18.0f, 0.01f), 0.0f),
                makeSwitch (id::bypass, "Bypass"),
                makeFloat (id::radius, "Radius", Range (0.0f, 1.0f, 0.001f), 0.85f),
                makeSwitch (id::cut, "Engage"),
                makeChoice (id::side, "Duration",
                            { "1 bar", "2 bars", "4 bars", "8 bars", "16 bars", "1 min", "3 min", "10 min", "20 min" }, 1),
                makeFloat (id::character, "Character", Range (-1.0f, 1.0f, 0.001f), 0.0f),
                makeFloat (id::cutter, "Damping", Range (0.0f, 1.0f, 0.001f), 0.0f),
                makeFloat (id::ghost, "Ghost", Range (0.0f, 1.0f, 0.001f), 0.0f),
                makeChoice (id::ghostTime, "Ghost Rotation", { "33 1/3 rpm", "45 rpm", "78 rpm", "1 beat", "1 bar" }, 0),
                makeChoice (id::ghostMode, "Ghost Mode (retired)", { "Post", "Pre" }, 0, false),
                makeFloat (id::air, "Air", Range (0.0f, 1.0f, 0.001f), 0.0f),
                makeSwitch (id::delta, "Delta audition"),
                makeChoice (id::scSource, "Sidechain source", { "Internal", "External" }, 0),
                makeFloat (id::duck, "Sidechain depth", Range (0.0f, 1.0f, 0.001f), 0.0f),
                makeFloat (id::duckAttack, "Sidechain attack", Range (0.1f, 200.0f, 0.1f, 0.4f), 5.0f),
                makeFloat (id::duckRelease, "Sidechain release", Range (1.0f, 2000.0f, 1.0f, 0.4f), 150.0f),
                makeChoice (id::grooveModel, "Groove model", { "Original", "Cycle" }, 1),
                makeFloat (id::ghostMemory, "Memory", Range (0.0f, 1.0f, 0.001f), 0.0f),
                makeFloat (id::inGain, "Input Gain", Range (-24.0f, 12.0f, 0.1f), 0.0f),
                makeChoice (id::grooveDuration, "Groove Duration",
                            { "Saved timing", "1/16", "1/8", "1/4", "1/2", "1 bar", "2 bars", "4 bars", "8 bars" }, 5));
    return layout;
}
