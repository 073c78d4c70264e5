/*
 * Implements the particle platform for POSIX systems. Folders are worked out on first request and
 * then cached. The tick comes from the test source when one is set, else from the system.
 * FindFirst builds the whole particle-file list into m_found, and FindNext hands it out one name
 * at a time; the returned pointers point into m_found's strings.
 */
#include "MP_Platform_POSIX.h"

#include "platform/os/FolderWalk.h"
#include "platform/os/TickCount.h"
#include "platform/particles/TextCodec.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

// Appends '/' only when it is missing: "/tmp" becomes "/tmp/", and "/tmp/" stays as it is.
std::wstring WithSlash(std::wstring folder) {
    if (folder.empty() || folder.back() != L'/') folder.push_back(L'/');
    return folder;
}

} // namespace

// An empty std::function tests false, so clearing the source switches back to the system tick.
std::uint32_t MP_Platform_POSIX::GetTick() { return m_tick ? m_tick() : os::GetTickCount(); }

const MP_StringW& MP_Platform_POSIX::GetDataFolder() {
    if (m_dataFolder.empty()) {
        std::error_code ec;
        const std::string cwd = std::filesystem::current_path(ec).string();
        // When the current directory cannot be read, the folder becomes "./".
        m_dataFolder = MP_StringW(WithSlash(particles::Utf8ToWide(ec ? "." : cwd)).c_str());
    }
    return m_dataFolder;
}

// Stored as given, with no '/' appended. An empty folder makes the next GetDataFolder fall back to
// the current directory. A texture folder already computed keeps the old data folder.
void MP_Platform_POSIX::SetDataFolder(const MP_StringW& folder) { m_dataFolder = folder; }

const MP_StringW& MP_Platform_POSIX::GetTextureFolder() {
    if (m_textureFolder.empty()) m_textureFolder = GetDataFolder() + MP_StringW(L"textures/");
    return m_textureFolder;
}

const MP_StringW& MP_Platform_POSIX::GetTempFolder() {
    if (m_tempFolder.empty()) {
        const char* tmp = std::getenv("TMPDIR");
        m_tempFolder = MP_StringW(WithSlash(particles::Utf8ToWide(tmp && *tmp ? tmp : "/tmp")).c_str());
    }
    return m_tempFolder;
}

const wchar_t* MP_Platform_POSIX::FindFirst() {
    // Starting over discards the previous listing, so pointers from an earlier pass become
    // invalid.
    m_found.clear();
    m_next = 0;
    // Sorted the same on every machine (without regard to case, ties in byte order), so the emitter found
    // first by a name does not depend on the order the file system keeps its entries in.
    for (const std::string& name : os::ListFiles(particles::WideToUtf8(GetDataFolder().c_str()), "*.ptc"))
        m_found.push_back(particles::Utf8ToWide(name));
    return FindNext();
}

const wchar_t* MP_Platform_POSIX::FindNext() {
    // At the end the list is emptied, so further FindNext calls keep returning null until
    // FindFirst is called again.
    if (m_next >= m_found.size()) {
        m_found.clear();
        m_next = 0;
        return nullptr;
    }
    return m_found[m_next++].c_str();
}

MP_String MP_Platform_POSIX::Utf16ToUtf8(const MP_StringW& text) {
    return MP_String(particles::WideToUtf8(text.c_str()).c_str());
}

// The explicit char constructor decodes UTF-8 rather than passing bytes through.
MP_StringW MP_Platform_POSIX::Utf8ToUtf16(const MP_String& text) { return MP_StringW(text.c_str()); }
