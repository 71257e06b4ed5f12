// One main for every test executable: JUCE is started once, on this thread, which becomes
// the message thread as in a host.
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include "VirtualDisplay.h"

int main (int argc, char** argv)
{
    prepareVirtualDisplay();
    juce::ScopedJuceInitialiser_GUI juce;
    ::testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
