#pragma once
// A zip archive used as a resource pack, optionally protected with traditional PKWARE encryption (what
// `zip -P` writes), so packs can be made with ordinary zip tools as well as with our pack tool.
// Names are matched case-insensitively with '\' taken as '/'. Entries are relative names: a name starting with
// '/' is a disk path and never matches an entry.
// Reads may come from several threads at once: the pack holds a few archive handles of its own (a libzip archive
// is not for use by two threads at once), so one thread's decryption and checksum of a large file never hold up
// another's read. A reader that finds no free handle opens a further one itself, on its own thread, up to
// READ_HANDLES; a handle joins the free ones only once it is fully open, and only the pack's mutex guards the
// handle lists. The pack starts no thread.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

struct zip;

class ResourcePack {
public:
    // How many threads can read at the same time; a further reader waits for a handle.
    static constexpr std::size_t READ_HANDLES = 5;

    // Opens the archive and checks the password on one encrypted file; IsOpen() says whether that worked and
    // Error() why not. The password is kept only in the archive handles, as the keys it sets up, and until the
    // further read handles are open (or one cannot be).
    ResourcePack(const std::string& path, const std::string& password);
    ~ResourcePack();
    ResourcePack(const ResourcePack&) = delete;
    ResourcePack& operator=(const ResourcePack&) = delete;

    bool IsOpen() const { return m_zip != nullptr; }
    // Why the pack did not open.
    const std::string& Error() const { return m_error; }
    // True when it did not open because its files need another password than the one given (or one, when none
    // was given).
    bool PasswordRefused() const { return m_passwordRefused; }
    // True when the pack holds files and none of them is named "data/...", the names the game asks for (a pack
    // made of the data folder itself rather than of the folder that holds it).
    bool LacksDataFolder() const;
    // The first file name in name order (normalised), empty when the pack holds no file.
    std::string FirstName() const { return m_index.empty() ? std::string() : m_index.begin()->first; }
    // The entries left out because their headers claim sizes the archive cannot hold: "name: reason" each.
    const std::vector<std::string>& Refused() const { return m_refused; }
    const std::string& Path() const { return m_path; }

    bool Contains(const std::string& name) const;
    // Size in bytes of the named file, -1 when the pack has no such file.
    std::int64_t FileSize(const std::string& name) const;
    // Called as a read goes on with the count of the file's first bytes now in place in its buffer: they are never
    // written again by the read (the checksum of the whole is checked at its end, so they may still be refused).
    // False stops the read, which then fails.
    using Progress = std::function<bool(std::size_t)>;
    // Reads the whole named file into dst, which holds exactly FileSize(name) bytes. False when the pack has no
    // such file or it cannot be read (wrong password, damage); `why`, if given, then says why. Safe to call from
    // several threads at once. A file this class decrypts itself is read block by block, and `progress`, when
    // given, is called after each block; other reads do not call it.
    bool ReadInto(const std::string& name, void* dst, std::size_t size, std::string* why = nullptr,
                  const Progress& progress = {});
    // The first `count` bytes of the named file into dst, unchecked (the file's checksum covers the whole): for
    // a look at its header. False when the pack has no such file, it is shorter, or the read fails.
    bool ReadPrefix(const std::string& name, void* dst, std::size_t count);
    // The whole file into out; false as for ReadInto.
    bool Read(const std::string& name, std::vector<std::uint8_t>& out, std::string* why = nullptr);

    // The form under which names are matched: '\' as '/', ASCII lower case, leading "./" dropped.
    static std::string NormaliseName(const std::string& name);

private:
    friend class ResourcePackPeer; // the tests' view of the handles, and their hook inside a read

    struct Entry {
        std::uint64_t index = 0;
        std::uint64_t size = 0;
        bool encrypted = false;
        bool traditional = false; // under the archive format's own stream cipher, with its one-byte header check
        // Stored (not compressed) under traditional encryption: read raw and decrypted here, several times faster
        // than libzip's byte-by-byte decryption. The checksum and the high byte of the modification time are what
        // the encryption header's last byte is compared with.
        bool decryptHere = false;
        std::uint32_t crc = 0;
        std::uint8_t timeCheck = 0;
    };

    // An archive handle held by one read: taken on construction (a free one, else one opened for it, else the
    // next one given back) and given back on destruction, on every way out of the read, an exception too.
    class HandleLease {
    public:
        explicit HandleLease(ResourcePack& pack) : m_pack(pack), m_handle(pack.TakeHandle()) {}
        ~HandleLease() { m_pack.ReturnHandle(m_handle); }
        HandleLease(const HandleLease&) = delete;
        HandleLease& operator=(const HandleLease&) = delete;
        zip* Get() const { return m_handle; }

    private:
        ResourcePack& m_pack;
        zip* m_handle;
    };

    const Entry* Find(const std::string& name) const;
    // Reads through a free handle, waiting for one if every handle is in use.
    bool ReadEntry(const Entry& entry, void* dst, std::string* why, const Progress& progress = {});
    // A free handle, else a new one opened here when there may be more, else the next one given back. Only
    // HandleLease calls these two; ReturnHandle cannot throw (the lists hold room for every handle).
    zip* TakeHandle();
    void ReturnHandle(zip* handle) noexcept;
    // A further handle on the archive, opened with `password`; null when it cannot be opened, cannot decrypt, or
    // sees another archive than the first handle did (the file was replaced meanwhile).
    zip* OpenReadHandle(const std::string& password) const;
    // Reads a decryptHere entry's raw bytes through `handle` and decrypts them into dst.
    bool ReadAndDecrypt(zip* handle, const Entry& entry, std::uint8_t* dst, std::string& why,
                        const Progress& progress) const;
    bool CheckPassword();
    // True when an encrypted entry other than `probe` refuses the keys at its header's check byte.
    bool OtherHeaderRefusesPassword(const Entry& probe);
    void CloseAll();

    // Set while the pack is made, then only read.
    std::string m_path;
    std::string m_error;
    bool m_passwordRefused = false;
    zip* m_zip = nullptr; // the first handle; null when the pack did not open
    std::map<std::string, Entry> m_index;
    std::vector<std::string> m_refused;
    std::int64_t m_entryCount = 0; // the archive's entries as the first handle saw them

    // The handles, shared by the reading threads under m_handleMutex.
    std::mutex m_handleMutex;
    std::condition_variable m_handleFreed;
    std::vector<zip*> m_handles;     // every open handle, m_zip first
    std::vector<zip*> m_freeHandles; // the handles no read is using
    std::size_t m_opening = 0;       // handles being opened by readers right now
    bool m_openMore = true;          // false once the handles are all open or one could not be
    std::string m_password;          // for further handles; cleared once m_openMore is false

    // The decryption keys after the password (what every encrypted entry starts from); unset without a password.
    bool m_haveKeys = false;
    std::uint32_t m_keys[3] = {0, 0, 0};
    // Set by the tests' peer while no read runs: called inside every read while it holds its archive handle.
    void (*m_readHook)() = nullptr;
};
