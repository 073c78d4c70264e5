#pragma once
// What the particle manager needs of the operating system: a millisecond tick, its folders, the list of
// particle files, text conversion and file removal. Folders end with '/'.

#include "MP_String.h"
#include "MP_StringW.h"

#include <cstdint>

class MP_Platform {
public:
    virtual ~MP_Platform() = default;
    // Milliseconds of a monotonic clock; wraps around after 2^32.
    virtual std::uint32_t GetTick() = 0;
    virtual const MP_StringW& GetDataFolder() = 0;
    virtual void SetDataFolder(const MP_StringW& folder) = 0;
    virtual const MP_StringW& GetTextureFolder() = 0;
    virtual const MP_StringW& GetTempFolder() = 0;
    // The particle files of the data folder, one by one; null at the end. The text stays valid until the next
    // call. The base lists nothing.
    virtual const wchar_t* FindFirst() { return nullptr; }
    virtual const wchar_t* FindNext() { return nullptr; }
    // The base passes each character through unchanged.
    virtual MP_String Utf16ToUtf8(const MP_StringW& text);
    virtual MP_StringW Utf8ToUtf16(const MP_String& text);
    // Deletes the file; false when it could not be removed.
    virtual bool RemoveFile(const MP_StringW& file);

protected:
    MP_StringW m_dataFolder;
    MP_StringW m_textureFolder;
    MP_StringW m_tempFolder;
};
