#include "ResourcePack.h"

#include <zip.h>

#include <vector>

namespace {

// Deflate never expands more than 1032 to 1 (a run of one byte); a little room for the stream's own framing.
constexpr std::uint64_t DEFLATE_MAX_RATIO = 1032;
constexpr std::uint64_t DEFLATE_SLACK = 1024;
// Resource_Load hands out sizes as 32-bit numbers: nothing larger can be read anyway.
constexpr std::uint64_t MAX_ENTRY_SIZE = 0xFFFFFFFFull;

// Why an entry's header cannot be true, or null when its sizes are possible. The claimed size is checked against
// what the archive really holds (its compressed bytes, which libzip has checked against the file), never used to
// size anything before that.
const char* ImplausibleSizes(const zip_stat_t& st) {
    if (!(st.valid & ZIP_STAT_COMP_SIZE) || !(st.valid & ZIP_STAT_COMP_METHOD)) return "sizes unknown";
    if (st.size > MAX_ENTRY_SIZE) return "claimed size too large";
    if (st.comp_method == ZIP_CM_STORE && st.size > st.comp_size) return "claims more bytes than it stores";
    if ((st.comp_method == ZIP_CM_DEFLATE || st.comp_method == ZIP_CM_DEFLATE64) &&
        st.size > st.comp_size * DEFLATE_MAX_RATIO + DEFLATE_SLACK)
        return "claims more bytes than its compressed data can give";
    return nullptr;
}

std::string ZipErrorText(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

} // namespace

ResourcePack::ResourcePack(const std::string& path, const std::string& password) : m_path(path) {
    int code = 0;
    zip* archive = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!archive) {
        m_error = ZipErrorText(code);
        return;
    }
    if (!password.empty() && zip_set_default_password(archive, password.c_str()) != 0) {
        m_error = zip_strerror(archive);
        zip_discard(archive);
        return;
    }
    m_zip = archive;

    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME) ||
            !(st.valid & ZIP_STAT_SIZE))
            continue;
        std::string key = NormaliseName(st.name);
        if (key.empty() || key.back() == '/') continue; // folder entries
        if (const char* why = ImplausibleSizes(st)) {
            m_refused.push_back(std::string(st.name) + ": " + why);
            continue;
        }
        Entry entry;
        entry.index = static_cast<std::uint64_t>(i);
        entry.size = st.size;
        entry.encrypted = (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE;
        m_index.emplace(std::move(key), entry); // with names equal but for case, the first one stays
    }

    if (!CheckPassword()) {
        zip_discard(m_zip);
        m_zip = nullptr;
        m_index.clear();
    }
}

ResourcePack::~ResourcePack() {
    if (m_zip) zip_discard(m_zip);
}

// A wrong password shows only when a file is decrypted: read the smallest encrypted file that has content whole,
// so that its checksum is verified too (the one-byte header check alone lets 1 wrong password in 256 through, and
// an empty file has nothing else to check).
bool ResourcePack::CheckPassword() {
    const auto better = [](const Entry& candidate, const Entry* best) {
        if (!best) return true;
        if ((candidate.size == 0) != (best->size == 0)) return best->size == 0;
        return candidate.size < best->size;
    };
    const Entry* probe = nullptr;
    for (const auto& [key, entry] : m_index)
        if (entry.encrypted && better(entry, probe)) probe = &entry;
    if (!probe) return true;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(probe->size));
    return ReadEntry(*probe, bytes.data());
}

std::string ResourcePack::NormaliseName(const std::string& name) {
    std::string out;
    out.reserve(name.size());
    for (char c : name) {
        if (c == '\\') c = '/';
        else if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        out += c;
    }
    while (out.rfind("./", 0) == 0) out.erase(0, 2);
    return out;
}

const ResourcePack::Entry* ResourcePack::Find(const std::string& name) const {
    if (!m_zip || name.empty()) return nullptr;
    auto it = m_index.find(NormaliseName(name));
    return it == m_index.end() ? nullptr : &it->second;
}

bool ResourcePack::Contains(const std::string& name) const { return Find(name) != nullptr; }

std::int64_t ResourcePack::FileSize(const std::string& name) const {
    const Entry* entry = Find(name);
    return entry ? static_cast<std::int64_t>(entry->size) : -1;
}

bool ResourcePack::ReadInto(const std::string& name, void* dst, std::size_t size) {
    const Entry* entry = Find(name);
    if (!entry) return false;
    if (entry->size != size) {
        m_error = "size mismatch for " + name;
        return false;
    }
    return ReadEntry(*entry, dst);
}

bool ResourcePack::Read(const std::string& name, std::vector<std::uint8_t>& out) {
    const Entry* entry = Find(name);
    if (!entry) return false;
    out.resize(static_cast<std::size_t>(entry->size));
    if (!ReadEntry(*entry, out.data())) {
        out.clear();
        return false;
    }
    return true;
}

bool ResourcePack::ReadEntry(const Entry& entry, void* dst) {
    zip_file_t* file = zip_fopen_index(m_zip, entry.index, 0);
    if (!file) {
        m_error = zip_strerror(m_zip);
        return false;
    }
    auto* out = static_cast<std::uint8_t*>(dst);
    std::uint64_t total = 0;
    bool failed = false;
    while (total < entry.size) {
        const zip_int64_t n = zip_fread(file, out + total, entry.size - total);
        if (n <= 0) {
            failed = n < 0;
            break;
        }
        total += static_cast<std::uint64_t>(n);
    }
    // Reading past the end makes libzip compare the checksum, which is what catches a wrong password or damage.
    if (!failed && total == entry.size) {
        std::uint8_t extra = 0;
        failed = zip_fread(file, &extra, 1) != 0;
    }
    if (failed || total != entry.size) {
        const zip_error_t* error = zip_file_get_error(file);
        m_error = error ? zip_error_strerror(const_cast<zip_error_t*>(error)) : "short read";
        zip_fclose(file);
        return false;
    }
    if (zip_fclose(file) != 0) {
        m_error = zip_strerror(m_zip);
        return false;
    }
    return true;
}
