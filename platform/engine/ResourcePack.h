#pragma once
// A zip archive used as a resource pack, optionally protected with traditional PKWARE encryption (what
// `zip -P` writes), so packs can be made with ordinary zip tools as well as with our pack tool.
// Names are matched case-insensitively with '\' taken as '/'. Entries are relative names: a name starting with
// '/' is a disk path and never matches an entry.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct zip;

class ResourcePack {
public:
    // Opens the archive and checks the password on one encrypted file; IsOpen() says whether that worked and
    // Error() why not. The password is not kept anywhere but in the archive handle.
    ResourcePack(const std::string& path, const std::string& password);
    ~ResourcePack();
    ResourcePack(const ResourcePack&) = delete;
    ResourcePack& operator=(const ResourcePack&) = delete;

    bool IsOpen() const { return m_zip != nullptr; }
    // Why the pack did not open or the last read failed.
    const std::string& Error() const { return m_error; }
    // The entries left out because their headers claim sizes the archive cannot hold: "name: reason" each.
    const std::vector<std::string>& Refused() const { return m_refused; }
    const std::string& Path() const { return m_path; }
    // Number of files (folder entries are not counted).
    std::size_t FileCount() const { return m_index.size(); }

    bool Contains(const std::string& name) const;
    // Size in bytes of the named file, -1 when the pack has no such file.
    std::int64_t FileSize(const std::string& name) const;
    // Reads the whole named file into dst, which holds exactly FileSize(name) bytes. False when the pack has no
    // such file or it cannot be read (wrong password, damage); Error() then says why.
    bool ReadInto(const std::string& name, void* dst, std::size_t size);
    // The whole file into out; false as for ReadInto.
    bool Read(const std::string& name, std::vector<std::uint8_t>& out);

    // The form under which names are matched: '\' as '/', ASCII lower case, leading "./" dropped.
    static std::string NormaliseName(const std::string& name);

private:
    struct Entry {
        std::uint64_t index = 0;
        std::uint64_t size = 0;
        bool encrypted = false;
    };

    const Entry* Find(const std::string& name) const;
    bool ReadEntry(const Entry& entry, void* dst);
    bool CheckPassword();

    std::string m_path;
    std::string m_error;
    zip* m_zip = nullptr;
    std::map<std::string, Entry> m_index;
    std::vector<std::string> m_refused;
};
