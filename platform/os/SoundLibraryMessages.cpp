#include "platform/os/SoundLibraryMessages.h"

#include <dlfcn.h>

namespace os {

namespace {

// The library's handler type: where the message comes from, its error number, then a printf format and its
// values. The message says no more than the game's own log line about the sound device does.
using ErrorHandler = void (*)(const char* file, int line, const char* function, int error, const char* format, ...);
using SetErrorHandler = int (*)(ErrorHandler handler);

extern "C" void DropMessage(const char*, int, const char*, int, const char*, ...) {}

} // namespace

bool QuietSoundLibraryMessages() {
    // The name SDL loads the library by: both loads share one copy of it, and with it the handler.
    void* library = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!library) return false;
    auto setHandler = reinterpret_cast<SetErrorHandler>(dlsym(library, "snd_lib_error_set_handler"));
    if (!setHandler) {
        dlclose(library);
        return false;
    }
    setHandler(&DropMessage);
    return true;
}

} // namespace os
