#pragma once

// A bare virtual X server (Xvfb, no window manager) has not yet created the atoms that every
// desktop's window manager makes at login. JUCE looks some of them up without creating them and
// hands the missing one (0) to XChangeProperty when a window opens; outside a standalone app no
// X error handler is installed, so the default one ends the process. Creating them first gives
// the tests the display a host would have. Does nothing without a display.
void prepareVirtualDisplay();
