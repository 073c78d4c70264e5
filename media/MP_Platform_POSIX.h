#pragma once
// The particle platform on POSIX systems: a monotonic millisecond tick, folders as UTF-8 paths, and a sorted
// listing of the "*.ptc" files of the data folder (the extension in any case, names starting with '.' skipped,
// sorted without regard to case).

#include "MP_Platform.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

class MP_Platform_POSIX : public MP_Platform {
public:
    // The system's monotonic tick count in milliseconds, or the set tick source's.
    std::uint32_t GetTick() override;
    // For tests and tools: the tick count comes from `tick` in place of the system's (an empty function gives the
    // system's back). Set it on the thread that updates the particles.
    void SetTickSource(std::function<std::uint32_t()> tick) { m_tick = std::move(tick); }
    // The current folder when none was set.
    const MP_StringW& GetDataFolder() override;
    void SetDataFolder(const MP_StringW& folder) override;
    // The data folder + "textures/", computed once.
    const MP_StringW& GetTextureFolder() override;
    // $TMPDIR, else "/tmp/", computed once.
    const MP_StringW& GetTempFolder() override;
    const wchar_t* FindFirst() override;
    const wchar_t* FindNext() override;
    MP_String Utf16ToUtf8(const MP_StringW& text) override;
    MP_StringW Utf8ToUtf16(const MP_String& text) override;

private:
    std::function<std::uint32_t()> m_tick;
    std::vector<std::wstring> m_found;
    std::size_t m_next = 0;
};

// The name the game's start-up code creates its platform by.
using MP_Platform_WINDOWS = MP_Platform_POSIX;
