/*
 * Holds the id strings in one place, as constants and as an ordered list. The VST3 parameter
 * number is hashed from the string, so changing an id's text makes it a different parameter to
 * hosts and saved states.
 */
#pragma once

#include <array>

// The 26 parameter ids, in the order the host and the state tree see them. Engine, editor,
// presets and NKS metadata all name parameters through these.
namespace ParameterIds
{
inline constexpr const char* drive = "drive";
inline constexpr const char* bias = "bias";
inline constexpr const char* shape = "shape";
inline constexpr const char* tone = "tone";
inline constexpr const char* mix = "mix";
inline constexpr const char* oversample = "oversample";
inline constexpr const char* outGain = "outGain";
inline constexpr const char* bypass = "bypass";
inline constexpr const char* radius = "radius";
// The host shows this one as "Engage"; several ids differ from their display names, so match
// parameters by id.
inline constexpr const char* cut = "cut";
inline constexpr const char* side = "side";
inline constexpr const char* character = "character";
inline constexpr const char* cutter = "cutter";
inline constexpr const char* ghost = "ghost";
inline constexpr const char* ghostTime = "ghostTime";
// Labelled as retired in the layout and not automatable, but still registered, so it keeps its
// place in the order.
inline constexpr const char* ghostMode = "ghostMode";
inline constexpr const char* air = "air";
inline constexpr const char* delta = "delta";
inline constexpr const char* scSource = "scSource";
inline constexpr const char* duck = "duck";
inline constexpr const char* duckAttack = "duckAttack";
inline constexpr const char* duckRelease = "duckRelease";
inline constexpr const char* grooveModel = "grooveModel";
inline constexpr const char* ghostMemory = "ghostMemory";
inline constexpr const char* inGain = "inGain";
inline constexpr const char* grooveDuration = "grooveDuration";

// Keep this in step with the order in createParameterLayout. The size is fixed: an extra entry
// fails to compile, while a missing one leaves a null pointer at the end.
inline constexpr std::array<const char*, 26> all {
    drive, bias, shape, tone, mix, oversample, outGain, bypass, radius, cut, side, character, cutter,
    ghost, ghostTime, ghostMode, air, delta, scSource, duck, duckAttack, duckRelease, grooveModel,
    ghostMemory, inGain, grooveDuration
};

// Version hint of every juce::ParameterID.
inline constexpr int version = 1;
} // namespace ParameterIds
