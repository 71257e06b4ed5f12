/*
 * Checks how the preset name behaves in the processor's state tree: its default, a rename, a round
 * trip through saved state, and undo. Each test gets a fresh processor from the fixture and reads
 * the name through one reference, so a restore has to show up in that same state object.
 */
#include "engine/TarnelProcessor.h"

#include <gtest/gtest.h>

namespace
{
struct PresetStateTest : ::testing::Test
{
    TarnelProcessor processor;
    // Refers into the processor above, which must stay declared first because members are
    // initialised in declaration order.
    quarn::PresetState& state = processor.getPresetState();

    void restore (const juce::ValueTree& tree)
    {
        juce::MemoryBlock block;
        auto xml = tree.createXml();
        juce::AudioProcessor::copyXmlToBinary (*xml, block);
        processor.setStateInformation (block.getData(), (int) block.getSize());
    }
};
} // namespace

TEST_F (PresetStateTest, NewInstanceIsInit)
{
    EXPECT_EQ (state.getPresetName(), "INIT");
    EXPECT_EQ (state.state.getType().toString(), "PARAMS");
}

TEST_F (PresetStateTest, RootPropertyRenamesAndRestoreWithoutNameFallsBackToInit)
{
    state.setPresetName ("Warm Tape", nullptr);
    EXPECT_EQ (state.getPresetName(), "Warm Tape");

    auto named = state.copyState();
    named.setProperty (quarn::PresetState::presetNameProperty, "Dusty", nullptr);
    restore (named);
    EXPECT_EQ (state.getPresetName(), "Dusty");

    auto unnamed = state.copyState();
    unnamed.removeProperty (quarn::PresetState::presetNameProperty, nullptr);
    restore (unnamed);
    EXPECT_EQ (state.getPresetName(), "INIT");
}

TEST_F (PresetStateTest, NameOnAChildIsNotThePresetName)
{
    // A ValueTree is a handle to shared data, so setting the property here changes the live state.
    auto child = state.state.getChild (0);
    ASSERT_TRUE (child.isValid());
    child.setProperty (quarn::PresetState::presetNameProperty, "Not a name", nullptr);
    EXPECT_EQ (state.getPresetName(), "INIT");
}

TEST_F (PresetStateTest, UndoOfARenameRestoresTheName)
{
    auto& undo = processor.getUndoManager();
    // Opens a new transaction so that a single undo() takes back just the rename.
    undo.beginNewTransaction ("Load preset");
    state.setPresetName ("Loaded", &undo);
    EXPECT_EQ (state.getPresetName(), "Loaded");
    EXPECT_TRUE (undo.undo());
    EXPECT_EQ (state.getPresetName(), "INIT");
}
