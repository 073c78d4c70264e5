// The program entry: the arguments become the command line and the game runs from start-up to shut-down.

#include "core/Startup.h"
#include "platform/engine/SdlEngine.h"
#include "platform/os/SoundLibraryMessages.h"
#include "platform/os/ProcessHeap.h"
#include "platform/os/StopSignals.h"
#include "platform/os/TimeZone.h"

#include <clocale>

int main(int argc, char** argv) {
    // Process-wide settings, made here before any thread starts. Lua's number parsing and the settings writers
    // rely on the C numeric format.
    std::setlocale(LC_NUMERIC, "C");
    // The time zone is read once, not again by every archive handle a picture worker opens.
    os::SettleTimeZone();
    // The allocator's settings for the game (ADVENTURE_NO_HEAP_TUNING=1 leaves the C library's defaults).
    os::ProcessHeap::Apply();
    // Ctrl+C and SIGTERM end the game as its exit menu does, also when they come during the start-up.
    os::InstallStopSignalHandlers();
    LeaveStopSignalsToTheProgram();
    PrepareImageDecoders();
    // Without a sound card the sound library's own lines would crowd standard error; the game's one log line
    // says that it plays silently.
    os::QuietSoundLibraryMessages();
    StartupOptions options;
    // The main loop gives the heap's free memory back after the phases whose large blocks are gone for good.
    options.returnFreeMemory = &os::ProcessHeap::ReturnFreeMemory;
    return RunGame(JoinArguments(argc, argv), options);
}
