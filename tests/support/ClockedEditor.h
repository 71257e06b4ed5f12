#pragma once

#include "support/EditorHarness.h"

// The editor with its real timer stopped and a clock the test moves by hand, so that every tick
// sees exactly the time the test says has passed.
struct ClockedEditor
{
    EditorHarness h;
    double now = 0.0;

    ClockedEditor()
    {
        h.access().stopTimer();
        now = juce::Time::getMillisecondCounterHiRes();
        h.editor->tickClock = [this] { return now; };
        // Brings the editor's last tick to this clock; nothing has moved yet.
        tick (0.0);
    }

    void tick (double ms)
    {
        now += ms;
        h.access().timerTick();
    }
};
