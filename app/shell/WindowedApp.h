// The windowed app: what the program runs when no command-line role was asked for. It
// keeps one instance per workspace (a later start raises the running window), opens the
// app model on the store, shows the window with its menus and themed icon, starts the
// model's background work once the window is up, and ends when the last window closes
// unless the system tray holds the app, or on Ctrl+Q or SIGTERM: at once, once the writes
// it began are done (Quitting.h).
#pragma once

namespace vellamor {

// Runs the app until it quits, then ends the process with the exit status (Quitting::end).
// A store that cannot be opened is reported ("Could not open the Vellamor store: …") and the
// function returns 1.
int runWindowedApp(int argc, char** argv);

}  // namespace vellamor
