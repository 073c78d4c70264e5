#include "platform/os/SoundLibraryMessages.h"

#include "support/StderrCapture.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>

namespace {

// The sound library's calls the test makes, looked up as the program looks the library up.
struct SoundLibrary {
    using ErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetErrorHandler = int (*)(ErrorHandler);
    using OpenPcm = int (*)(void** pcm, const char* name, int stream, int mode);

    SoundLibrary() : handle(dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL)) {
        if (!handle) return;
        setHandler = reinterpret_cast<SetErrorHandler>(dlsym(handle, "snd_lib_error_set_handler"));
        openPcm = reinterpret_cast<OpenPcm>(dlsym(handle, "snd_pcm_open"));
    }
    ~SoundLibrary() {
        if (handle) {
            if (setHandler) setHandler(nullptr); // the library's own handler again
            dlclose(handle);
        }
    }
    SoundLibrary(const SoundLibrary&) = delete;
    SoundLibrary& operator=(const SoundLibrary&) = delete;

    // What opening an output that does not exist prints to standard error.
    std::string OpenMissingOutput() const {
        StderrCapture capture;
        if (!capture.Capturing()) return "(standard error could not be caught)";
        void* pcm = nullptr;
        const int result = openPcm(&pcm, "adventure_no_such_output", 0 /* playback */, 0);
        EXPECT_LT(result, 0) << "an output that does not exist opens";
        return capture.Text();
    }

    void* handle;
    SetErrorHandler setHandler = nullptr;
    OpenPcm openPcm = nullptr;
};

} // namespace

TEST(SoundLibraryMessagesTest, TheLibrarysLinesStayOffStandardError) {
    SoundLibrary library;
    if (!library.handle) GTEST_SKIP() << "the sound library libasound.so.2 is not on this machine";
    ASSERT_NE(library.setHandler, nullptr);
    ASSERT_NE(library.openPcm, nullptr);

    // Left alone, the library prints its complaint.
    library.setHandler(nullptr);
    EXPECT_NE(library.OpenMissingOutput().find("ALSA lib"), std::string::npos);

    EXPECT_TRUE(os::QuietSoundLibraryMessages());
    EXPECT_EQ(library.OpenMissingOutput(), "");
}
