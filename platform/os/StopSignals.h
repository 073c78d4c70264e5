#pragma once
// The process's stop signals (SIGINT, SIGTERM): a handler that only notes the request, so the engine's main loop
// ends after its current frame and the game shuts down in its own order (the save file, then settings.dat).

namespace os {

// Installs the handlers for SIGINT and SIGTERM. Signal handling is process-wide: the program's main calls this
// once, before any thread starts and before the first data file is read, so a stop that comes during the
// start-up is kept until the main loop runs. Interrupted system calls are restarted, so a stop never makes a
// file read during the start-up fail.
void InstallStopSignalHandlers();

// True once a stop signal has come since the last TakeStopRequest; clears the request. Safe on any thread.
bool TakeStopRequest();

} // namespace os
