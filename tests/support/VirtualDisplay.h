#pragma once

// A bare virtual X server (Xvfb, no window manager) has not yet created the atoms that every
// desktop's window manager makes at login. JUCE looks some of them up without creating them and
// hands the missing one (0) to XChangeProperty when a window opens; outside a standalone app no
// X error handler is installed, so the default one ends the process. Creating them first gives
// the tests the display a host would have. Does nothing without a display; a named display that
// refuses the connection (it does while it resets) is waited for.
void prepareVirtualDisplay();

// Tells a top-level window, through the server, that it has been restacked on top, as a window
// manager does. JUCE reads its connection only when the connection has unread data: events that
// one of its own requests has already taken into the client's queue (the map's exposure, the
// focus, the pointer's crossings) wait there until the server next writes to it, however long
// that is. A notice of this kind is such a write, and JUCE answers it by telling the window it was
// brought to front; by then it has handled every event queued before the notice.
// False without a display.
bool sendStackingNotice (unsigned long window);
