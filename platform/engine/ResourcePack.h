#pragma once
// A zip archive used as a resource pack, optionally protected with traditional PKWARE encryption.
// Names are matched case-insensitively with '\' taken as '/'.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct zip;

class ResourcePack {
public:
    // Opens the archive; Open() says whether it worked and Error() why not.
    ResourcePack(const std::string& path, const std::string& password);
    ~ResourcePack();
    ResourcePack(const ResourcePack&) = delete;
    ResourcePack& operator=(const ResourcePack&) = delete;

    bool IsOpen() const { return m_zip != nullptr; }
    const std::string& Error() const { return m_error; }
    const std::string& Path() const { return m_path; }

    // The whole file, or false when the pack has no such file or it cannot be read (wrong password, damage).
    bool Read(const std::string& name, std::vector<std::uint8_t>& out);
    bool Contains(const std::string& name) const;

    // The normalised form under which names are matched.
    static std::string NormaliseName(const std::string& name);

private:
    bool ReadIndex(std::int64_t index, std::vector<std::uint8_t>& out);

    std::string m_path;
    std::string m_error;
    zip* m_zip = nullptr;
    std::map<std::string, std::int64_t> m_index;
};
