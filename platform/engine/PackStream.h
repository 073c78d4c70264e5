#pragma once
// Reads one file of a resource pack on a thread of its own while the caller works on the bytes already there, so
// that a large picture is decoded while the rest of it is still being read and decrypted.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

class ResourcePack;

class PackStream {
public:
    // Starts reading `name`, which holds `size` bytes in `pack` (its FileSize). The pack stays alive until the
    // read ends.
    PackStream(std::shared_ptr<ResourcePack> pack, const std::string& name, std::size_t size);
    ~PackStream(); // waits for the read
    PackStream(const PackStream&) = delete;
    PackStream& operator=(const PackStream&) = delete;

    // False when no buffer could be had for the file: nothing is read.
    bool IsReading() const { return m_bytes != nullptr; }
    // Waits until the first `count` bytes are in place or the read has ended; how many are in place.
    std::size_t WaitFor(std::size_t count);
    // Waits for the end of the read: true when the whole file arrived intact (its checksum matched).
    bool Finish();
    const std::uint8_t* Bytes() const { return m_bytes.get(); }
    std::size_t Size() const { return m_size; }
    // A read-only stdio stream over the file that waits for bytes still to come and fails where the read failed;
    // null when none can be made. The caller closes it before this object goes.
    std::FILE* OpenStream();

private:
    static constexpr std::size_t ENDED = std::size_t{1} << (sizeof(std::size_t) * 8 - 1);

    void Read(const std::string& name);
    static ssize_t ReadStream(void* cookie, char* buffer, std::size_t size);

    std::shared_ptr<ResourcePack> m_pack;
    std::unique_ptr<std::uint8_t[]> m_bytes;
    std::size_t m_size = 0;
    // The count of bytes in place, with ENDED set once the read is over (then m_intact says how it went).
    std::atomic<std::size_t> m_ready{0};
    bool m_intact = false;
    std::size_t m_streamPos = 0;
    std::thread m_thread;
};
