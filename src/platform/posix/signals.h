#pragma once
// Ctrl-C and SIGTERM put the terminal back (cursor shown, colours reset, full screen left) and
// end the run with 128 + the signal number.

namespace tallix {

void InstallTerminalRestoreOnSignal();

// The console reports when the full-screen display is on, so that a signal also leaves it.
void NoteAlternateScreen(bool active);

}  // namespace tallix
