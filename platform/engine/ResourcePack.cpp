#include "ResourcePack.h"

#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <ctime>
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

// ---- traditional zip encryption (the archive format's own stream cipher) ----
constexpr std::size_t CRYPT_HEADER_SIZE = 12;
// Bytes read, decrypted and summed at a time.
constexpr std::uint64_t DECRYPT_BLOCK = 64 * 1024;

struct CipherKeys {
    std::uint32_t k0, k1, k2;

    void Update(std::uint8_t plain, const z_crc_t* table) {
        k0 = static_cast<std::uint32_t>(table[(k0 ^ plain) & 0xFF]) ^ (k0 >> 8);
        k1 = (k1 + (k0 & 0xFF)) * 134775813u + 1;
        k2 = static_cast<std::uint32_t>(table[(k2 ^ (k1 >> 24)) & 0xFF]) ^ (k2 >> 8);
    }
    // Decrypts n bytes in place. The keys live in locals: stores through a byte pointer could alias the members,
    // which would make the compiler reload them for every byte.
    void Decrypt(std::uint8_t* bytes, std::size_t n, const z_crc_t* table) {
        CipherKeys local = *this;
        for (std::size_t i = 0; i < n; ++i) {
            const std::uint32_t t = (local.k2 | 2) & 0xFFFF;
            const auto plain = static_cast<std::uint8_t>(bytes[i] ^ ((t * (t ^ 1)) >> 8));
            bytes[i] = plain;
            local.Update(plain, table);
        }
        *this = local;
    }
};

// The high byte of an entry's modification time in the archive's DOS form, which some writers put in the
// encryption header instead of the checksum's.
std::uint8_t DosTimeHighByte(std::time_t mtime) {
    std::tm local{};
    if (!localtime_r(&mtime, &local)) return 0;
    const unsigned dosTime = (static_cast<unsigned>(local.tm_hour) << 11) |
                             (static_cast<unsigned>(local.tm_min) << 5) | (static_cast<unsigned>(local.tm_sec) >> 1);
    return static_cast<std::uint8_t>(dosTime >> 8);
}

// libzip turns an entry's DOS time into the C library's time when it reads an archive's directory (mktime) and
// when it checks a header of a file it decrypts itself (localtime); readers on several threads make those calls side
// by side. That is sound because main settles the time zone (os::SettleTimeZone) before any thread starts: with TZ
// set, the C library only compares the zone's name on each call.
zip* OpenArchive(const std::string& path, int flags, int& code) { return zip_open(path.c_str(), flags, &code); }

std::string ZipErrorText(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

// Reads and decrypts an entry's encryption header from the start of its raw bytes; false when it cannot be read or
// its last byte matches neither the checksum's high byte nor the time's (a wrong password mostly fails here). The
// keys are left ready for the entry's data.
bool ReadCryptHeader(zip_file_t* file, std::uint32_t crc, std::uint8_t timeCheck, CipherKeys& keys,
                     const z_crc_t* table) {
    std::uint8_t header[CRYPT_HEADER_SIZE];
    if (zip_fread(file, header, CRYPT_HEADER_SIZE) != static_cast<zip_int64_t>(CRYPT_HEADER_SIZE)) return false;
    keys.Decrypt(header, CRYPT_HEADER_SIZE, table);
    const std::uint8_t check = header[CRYPT_HEADER_SIZE - 1];
    return check == static_cast<std::uint8_t>(crc >> 24) || check == timeCheck;
}

} // namespace

ResourcePack::ResourcePack(const std::string& path, const std::string& password) : m_path(path) {
    int code = 0;
    zip* archive = OpenArchive(path, ZIP_RDONLY | ZIP_CHECKCONS, code);
    if (!archive) {
        m_error = ZipErrorText(code);
        return;
    }
    if (!password.empty() && zip_set_default_password(archive, password.c_str()) != 0) {
        m_error = zip_strerror(archive);
        zip_discard(archive);
        return;
    }
    if (!password.empty()) {
        CipherKeys keys{0x12345678u, 0x23456789u, 0x34567890u};
        for (char c : password) keys.Update(static_cast<std::uint8_t>(c), get_crc_table());
        m_keys[0] = keys.k0;
        m_keys[1] = keys.k1;
        m_keys[2] = keys.k2;
        m_haveKeys = true;
    }
    m_zip = archive;
    // Room for every handle, so that giving one back never allocates (and cannot throw).
    m_handles.reserve(READ_HANDLES);
    m_freeHandles.reserve(READ_HANDLES);
    m_handles.push_back(archive);
    m_freeHandles.push_back(archive);

    const zip_int64_t count = zip_get_num_entries(archive, 0);
    m_entryCount = count;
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
        entry.traditional = entry.encrypted && st.encryption_method == ZIP_EM_TRAD_PKWARE;
        entry.decryptHere = entry.traditional &&
                            st.comp_method == ZIP_CM_STORE && (st.valid & ZIP_STAT_CRC) &&
                            st.comp_size == st.size + CRYPT_HEADER_SIZE;
        entry.crc = st.crc;
        entry.timeCheck = (st.valid & ZIP_STAT_MTIME) ? DosTimeHighByte(st.mtime) : 0;
        m_index.emplace(std::move(key), entry); // with names equal but for case, the first one stays
    }

    if (!CheckPassword()) {
        CloseAll();
        m_index.clear();
        return;
    }
    // The first handle reads at once; the others are opened by readers that find every handle in use.
    if (READ_HANDLES > 1) m_password = password;
    else m_openMore = false;
}

ResourcePack::~ResourcePack() { CloseAll(); }

void ResourcePack::CloseAll() {
    // Only the pack's maker or its last owner gets here: no read is running.
    std::lock_guard<std::mutex> lock(m_handleMutex);
    for (zip* handle : m_handles) zip_discard(handle);
    m_handles.clear();
    m_freeHandles.clear();
    m_zip = nullptr;
    m_openMore = false;
    m_password.clear();
}

// Each further handle reads the archive's directory again (a few milliseconds); a file that changed in between
// (other entries) is refused rather than read through handles that disagree.
zip* ResourcePack::OpenReadHandle(const std::string& password) const {
    int code = 0;
    zip* handle = OpenArchive(m_path, ZIP_RDONLY, code);
    if (!handle) return nullptr;
    if ((!password.empty() && zip_set_default_password(handle, password.c_str()) != 0) ||
        zip_get_num_entries(handle, 0) != m_entryCount) {
        zip_discard(handle);
        return nullptr;
    }
    return handle;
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
    if (ReadEntry(*probe, bytes.data(), &m_error)) return true;
    m_passwordRefused = m_error == ZipErrorText(ZIP_ER_WRONGPASSWD) || m_error == ZipErrorText(ZIP_ER_NOPASSWD);
    // A wrong password that passed the probe's check byte by chance makes its file fail to inflate or to match
    // its checksum, as a damaged file would. Other entries' headers tell the two apart: under a wrong password
    // each passes only by the same chance, while the right one passes them all.
    if (!m_passwordRefused && probe->traditional && OtherHeaderRefusesPassword(*probe)) {
        m_error = ZipErrorText(ZIP_ER_WRONGPASSWD);
        m_passwordRefused = true;
    }
    return false;
}

bool ResourcePack::OtherHeaderRefusesPassword(const Entry& probe) {
    if (!m_haveKeys) return false;
    // Eight more headers leave a wrong password one chance in 256^8 of passing them all.
    constexpr int MAX_HEADERS = 8;
    int checked = 0;
    const HandleLease handle(*this);
    bool refused = false;
    const z_crc_t* table = get_crc_table();
    for (const auto& [key, entry] : m_index) {
        if (checked == MAX_HEADERS || refused) break;
        if (!entry.traditional || entry.index == probe.index) continue;
        zip_file_t* file = zip_fopen_index(handle.Get(), entry.index, ZIP_FL_ENCRYPTED);
        if (!file) continue;
        // An entry too short to hold a header counts as refusing: under the right password every file has one.
        CipherKeys keys{m_keys[0], m_keys[1], m_keys[2]};
        refused = !ReadCryptHeader(file, entry.crc, entry.timeCheck, keys, table);
        ++checked;
        zip_fclose(file);
    }
    return refused;
}

bool ResourcePack::LacksDataFolder() const {
    if (m_index.empty()) return false;
    // Names are kept normalised and sorted: the first at or after "data/" tells.
    const auto it = m_index.lower_bound("data/");
    return it == m_index.end() || it->first.rfind("data/", 0) != 0;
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

bool ResourcePack::ReadInto(const std::string& name, void* dst, std::size_t size, std::string* why,
                            const Progress& progress) {
    const Entry* entry = Find(name);
    if (!entry) return false;
    if (entry->size != size) {
        if (why) *why = "size mismatch for " + name;
        return false;
    }
    return ReadEntry(*entry, dst, why, progress);
}

bool ResourcePack::Read(const std::string& name, std::vector<std::uint8_t>& out, std::string* why) {
    const Entry* entry = Find(name);
    if (!entry) return false;
    out.resize(static_cast<std::size_t>(entry->size));
    if (!ReadEntry(*entry, out.data(), why)) {
        out.clear();
        return false;
    }
    return true;
}

namespace {

// Reads one entry whole through a handle no other thread is using; false with the reason in `why`.
bool ReadWhole(zip* archive, std::uint64_t index, std::uint64_t size, std::uint8_t* out,
               std::string& why) {
    zip_file_t* file = zip_fopen_index(archive, index, 0);
    if (!file) {
        why = zip_strerror(archive);
        return false;
    }
    std::uint64_t total = 0;
    bool failed = false;
    while (total < size) {
        const zip_int64_t n = zip_fread(file, out + total, size - total);
        if (n <= 0) {
            failed = n < 0;
            break;
        }
        total += static_cast<std::uint64_t>(n);
    }
    // Reading past the end makes libzip compare the checksum, which is what catches a wrong password or damage.
    if (!failed && total == size) {
        std::uint8_t extra = 0;
        failed = zip_fread(file, &extra, 1) != 0;
    }
    if (failed || total != size) {
        const zip_error_t* error = zip_file_get_error(file);
        why = error ? zip_error_strerror(const_cast<zip_error_t*>(error)) : "short read";
        zip_fclose(file);
        return false;
    }
    if (zip_fclose(file) != 0) {
        why = zip_strerror(archive);
        return false;
    }
    return true;
}

} // namespace

zip* ResourcePack::TakeHandle() {
    std::unique_lock<std::mutex> lock(m_handleMutex);
    for (;;) {
        if (!m_freeHandles.empty()) {
            zip* handle = m_freeHandles.back();
            m_freeHandles.pop_back();
            return handle;
        }
        if (m_openMore && m_handles.size() + m_opening < READ_HANDLES) {
            // Opened outside the lock, on this thread; no other thread sees the handle before it is open.
            const std::string password = m_password; // (copied first: a throw here leaves the count as it was)
            ++m_opening;
            lock.unlock();
            zip* handle = OpenReadHandle(password);
            lock.lock();
            --m_opening;
            if (handle) m_handles.push_back(handle);
            if (!handle || m_handles.size() >= READ_HANDLES) {
                // Every handle is open, or the archive refuses more: the reads share the handles there are.
                m_openMore = false;
                m_password.clear();
            }
            if (handle) return handle;
            continue;
        }
        // Every handle is in use (there is at least the first): the next one given back is ours.
        m_handleFreed.wait(lock);
    }
}

void ResourcePack::ReturnHandle(zip* handle) noexcept {
    {
        std::lock_guard<std::mutex> lock(m_handleMutex);
        m_freeHandles.push_back(handle);
    }
    m_handleFreed.notify_one();
}

bool ResourcePack::ReadEntry(const Entry& entry, void* dst, std::string* why, const Progress& progress) {
    const HandleLease handle(*this);
    if (m_readHook) m_readHook();
    std::string reason;
    auto* out = static_cast<std::uint8_t*>(dst);
    const bool ok = entry.decryptHere && m_haveKeys
                        ? ReadAndDecrypt(handle.Get(), entry, out, reason, progress)
                        : ReadWhole(handle.Get(), entry.index, entry.size, out, reason);
    if (!ok && why) *why = std::move(reason);
    return ok;
}

bool ResourcePack::ReadPrefix(const std::string& name, void* dst, std::size_t count) {
    const Entry* entry = Find(name);
    if (!entry || entry->size < count) return false;
    const HandleLease handle(*this);
    auto* out = static_cast<std::uint8_t*>(dst);
    const bool decryptHere = entry->decryptHere && m_haveKeys;
    zip_file_t* file = zip_fopen_index(handle.Get(), entry->index, decryptHere ? ZIP_FL_ENCRYPTED : 0);
    bool ok = file != nullptr;
    if (ok && decryptHere) {
        const z_crc_t* table = get_crc_table();
        CipherKeys keys{m_keys[0], m_keys[1], m_keys[2]};
        ok = ReadCryptHeader(file, entry->crc, entry->timeCheck, keys, table);
        ok = ok && zip_fread(file, out, count) == static_cast<zip_int64_t>(count);
        if (ok) keys.Decrypt(out, count, table);
    } else if (ok) {
        std::size_t total = 0;
        while (total < count) {
            const zip_int64_t n = zip_fread(file, out + total, count - total);
            if (n <= 0) break;
            total += static_cast<std::size_t>(n);
        }
        ok = total == count;
    }
    if (file) zip_fclose(file);
    return ok;
}

// The same checks as libzip's own decryption, with its error texts: the header's last byte must match the checksum
// or the time (a wrong password mostly fails here), and the decrypted bytes must match the checksum.
bool ResourcePack::ReadAndDecrypt(zip* handle, const Entry& entry, std::uint8_t* dst, std::string& why,
                                  const Progress& progress) const {
    zip_file_t* file = zip_fopen_index(handle, entry.index, ZIP_FL_ENCRYPTED);
    if (!file) {
        why = zip_strerror(handle);
        return false;
    }
    const z_crc_t* table = get_crc_table();
    CipherKeys keys{m_keys[0], m_keys[1], m_keys[2]};
    std::uint8_t header[CRYPT_HEADER_SIZE];
    bool ok = zip_fread(file, header, CRYPT_HEADER_SIZE) == static_cast<zip_int64_t>(CRYPT_HEADER_SIZE);
    bool wrongPassword = false;
    if (ok) {
        keys.Decrypt(header, CRYPT_HEADER_SIZE, table);
        const std::uint8_t check = header[CRYPT_HEADER_SIZE - 1];
        wrongPassword = check != static_cast<std::uint8_t>(entry.crc >> 24) && check != entry.timeCheck;
    }
    uLong crc = crc32(0L, Z_NULL, 0);
    std::uint64_t total = 0;
    // Block by block, each decrypted and summed while it is still in the cache.
    while (ok && !wrongPassword && total < entry.size) {
        const std::uint64_t want = std::min(entry.size - total, DECRYPT_BLOCK);
        const zip_int64_t n = zip_fread(file, dst + total, want);
        if (n <= 0) break;
        keys.Decrypt(dst + total, static_cast<std::size_t>(n), table);
        crc = crc32(crc, dst + total, static_cast<uInt>(n));
        total += static_cast<std::uint64_t>(n);
        if (progress && !progress(static_cast<std::size_t>(total))) {
            zip_fclose(file);
            why = "the read was stopped";
            return false;
        }
    }
    // Never read past the end: libzip would check its checksum against the still encrypted bytes.
    if (!ok || (!wrongPassword && total != entry.size)) {
        const zip_error_t* error = zip_file_get_error(file);
        why = error && zip_error_code_zip(error) != ZIP_ER_OK ? zip_error_strerror(const_cast<zip_error_t*>(error))
                                                             : "short read";
        zip_fclose(file);
        return false;
    }
    zip_fclose(file);
    if (wrongPassword) {
        why = ZipErrorText(ZIP_ER_WRONGPASSWD);
        return false;
    }
    if (static_cast<std::uint32_t>(crc) != entry.crc) {
        why = ZipErrorText(ZIP_ER_CRC);
        return false;
    }
    return true;
}
