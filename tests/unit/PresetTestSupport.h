#pragma once

#include "engine/ParameterIds.h"
#include "engine/TarnelProcessor.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>

// A fresh folder under the system's temporary folder, removed with everything in it. CTest runs
// tests in parallel processes, hence the unique name.
struct TemporaryFolder
{
    TemporaryFolder()
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getChildFile ("tarnel-preset-test-" + juce::Uuid().toString()))
    {
        folder.createDirectory();
    }
    ~TemporaryFolder() { folder.deleteRecursively(); }

    juce::File folder;
};

// Points an environment variable somewhere else for the life of the object.
class ScopedEnvironment
{
public:
    ScopedEnvironment (const char* variableName, const std::optional<std::string>& value) : name (variableName)
    {
        if (const auto* old = std::getenv (name))
            previous = old;
        if (value.has_value())
            setenv (name, value->c_str(), 1);
        else
            unsetenv (name);
    }
    ~ScopedEnvironment()
    {
        if (previous.has_value())
            setenv (name, previous->c_str(), 1);
        else
            unsetenv (name);
    }

private:
    const char* name;
    std::optional<std::string> previous;
};

// The home folder is a temporary one, so nothing a test saves reaches the real user's folders.
struct ScopedTemporaryHome
{
    TemporaryFolder home;
    ScopedEnvironment homeVariable { "HOME", home.folder.getFullPathName().toStdString() };
    ScopedEnvironment configVariable { "XDG_CONFIG_HOME", std::nullopt };
};

struct ScopedWorkingDirectory
{
    explicit ScopedWorkingDirectory (const juce::File& folder) { folder.setAsCurrentWorkingDirectory(); }
    ~ScopedWorkingDirectory() { previous.setAsCurrentWorkingDirectory(); }

    juce::File previous = juce::File::getCurrentWorkingDirectory();
};

// The names in a folder as the file system lists them; empty for a folder that does not exist.
inline std::set<std::string> namesIn (const juce::File& folder)
{
    std::set<std::string> names;
    if (folder.isDirectory())
        for (const auto& e : std::filesystem::directory_iterator (folder.getFullPathName().toStdString()))
            names.insert (e.path().filename().string());
    return names;
}

// Runs the message loop until the condition holds or a generous number of rounds has passed;
// the caller asserts on the condition afterwards.
inline bool pumpUntil (const std::function<bool()>& condition)
{
    for (int round = 0; round < 200 && ! condition(); ++round)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    return condition();
}

inline void writeText (const juce::File& file, const juce::String& text)
{
    file.getParentDirectory().createDirectory();
    ASSERT_TRUE (file.replaceWithText (text, false, false, nullptr)) << file.getFullPathName();
}

inline float rawValue (TarnelProcessor& p, const char* id)
{
    return p.getPresetState().getRawParameterValue (id)->load();
}

inline std::map<std::string, float> allRawValues (TarnelProcessor& p)
{
    std::map<std::string, float> values;
    for (const auto* id : ParameterIds::all)
        values[id] = rawValue (p, id);
    return values;
}

// Sets a parameter in its own units as one host gesture would.
inline void setRawValue (TarnelProcessor& p, const char* id, float value)
{
    auto* parameter = p.getPresetState().getParameter (id);
    ASSERT_NE (parameter, nullptr) << id;
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

// Everything the undo manager shows of its history.
struct UndoFingerprint
{
    bool canUndo = false;
    juce::StringArray descriptions;
    int actionsInCurrentTransaction = 0;
    int units = 0;

    static UndoFingerprint of (juce::UndoManager& undo)
    {
        return { undo.canUndo(), undo.getUndoDescriptions(), undo.getNumActionsInCurrentTransaction(),
                 undo.getNumberOfUnitsTakenUpByStoredCommands() };
    }

    bool operator== (const UndoFingerprint& o) const
    {
        return canUndo == o.canUndo && descriptions == o.descriptions
               && actionsInCurrentTransaction == o.actionsInCurrentTransaction && units == o.units;
    }
};

inline void PrintTo (const UndoFingerprint& f, std::ostream* os)
{
    *os << "canUndo " << f.canUndo << ", steps [" << f.descriptions.joinIntoString ("|") << "], pending "
        << f.actionsInCurrentTransaction << ", units " << f.units;
}

// The defaults of the 26 parameters in their own units, as the layout lists them.
inline const std::map<std::string, float>& layoutDefaults()
{
    static const std::map<std::string, float> defaults {
        { "drive", 12.0f },       { "bias", 0.0f },        { "shape", 0.0f },        { "tone", 0.0f },
        { "mix", 1.0f },          { "oversample", 2.0f },  { "outGain", 0.0f },      { "bypass", 0.0f },
        { "radius", 0.85f },      { "cut", 0.0f },         { "side", 1.0f },         { "character", 0.0f },
        { "cutter", 0.0f },       { "ghost", 0.0f },       { "ghostTime", 0.0f },    { "ghostMode", 0.0f },
        { "air", 0.0f },          { "delta", 0.0f },       { "scSource", 0.0f },     { "duck", 0.0f },
        { "duckAttack", 5.0f },   { "duckRelease", 150.0f }, { "grooveModel", 1.0f }, { "ghostMemory", 0.0f },
        { "inGain", 0.0f },       { "grooveDuration", 5.0f },
    };
    return defaults;
}

// A state in which every parameter is away from its default, on its step and inside its range.
inline const std::map<std::string, float>& awayFromDefaults()
{
    static const std::map<std::string, float> values {
        { "drive", 30.0f },       { "bias", -0.5f },       { "shape", 0.25f },       { "tone", 0.5f },
        { "mix", 0.5f },          { "oversample", 0.0f },  { "outGain", -6.0f },     { "bypass", 1.0f },
        { "radius", 0.25f },      { "cut", 1.0f },         { "side", 3.0f },         { "character", 0.75f },
        { "cutter", 0.375f },     { "ghost", 0.625f },     { "ghostTime", 2.0f },    { "ghostMode", 1.0f },
        { "air", 0.125f },        { "delta", 1.0f },       { "scSource", 1.0f },     { "duck", 0.875f },
        { "duckAttack", 20.0f },  { "duckRelease", 500.0f }, { "grooveModel", 0.0f }, { "ghostMemory", 0.5f },
        { "inGain", -12.0f },     { "grooveDuration", 2.0f },
    };
    return values;
}

inline void expectValues (TarnelProcessor& p, const std::map<std::string, float>& expected)
{
    for (const auto& [id, value] : expected)
        EXPECT_NEAR (rawValue (p, id.c_str()), value, 1.0e-4f * std::max (1.0f, std::abs (value))) << id;
}
