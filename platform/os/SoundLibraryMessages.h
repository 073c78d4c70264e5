#pragma once
// The messages of the system's sound library (ALSA). Without a working sound card it prints a dozen
// "ALSA lib ..." lines to standard error while SDL looks for an output, although the game then plays silently
// and says so in its own log line ("No sound device: playing silently"). The library's error handler is
// process-wide state: the program's main replaces it once, before any thread starts.

namespace os {

// Gives the sound library a handler that drops its messages, when the library is on the machine (it is loaded,
// never linked, so the program does not need it). Returns false when there is no such library. The library stays
// loaded for the rest of the process, so SDL's later load of it finds the handler in place.
bool QuietSoundLibraryMessages();

} // namespace os
