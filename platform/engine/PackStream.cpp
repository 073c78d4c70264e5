/*
 * Fills a heap buffer from a pack on a worker thread and publishes progress in a single atomic:
 * the low bits count the bytes in place, and the top bit marks the end. Readers block in WaitFor.
 * Finish, the destructor and the stdio cookie stream are all built on WaitFor.
 */
#include "PackStream.h"

#include "ResourcePack.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <system_error>

namespace {
// Bytes the stdio stream asks for at a time.
constexpr std::size_t STREAM_BUFFER = 64 * 1024;
} // namespace

PackStream::PackStream(std::shared_ptr<ResourcePack> pack, const std::string& name, std::size_t size)
    : m_pack(std::move(pack)), m_size(size) {
    // Left uninitialised: every byte is written by the read before it is shown.
    m_bytes.reset(new (std::nothrow) std::uint8_t[size > 0 ? size : 1]);
    // Without a buffer no thread starts, and every call then reports nothing: 0, false or null.
    if (!m_bytes) return;
    try {
        m_thread = std::thread([this, name] { Read(name); });
    } catch (const std::system_error&) {
        // std::thread throws system_error when it cannot start a thread.
        Read(name); // no thread to be had: read here, at once
    }
}

PackStream::~PackStream() {
    if (m_thread.joinable()) m_thread.join();
}

void PackStream::Read(const std::string& name) {
    // m_intact is written before ENDED is set with acq_rel ordering, so a waiter that sees ENDED
    // also sees m_intact.
    m_intact = m_pack->ReadInto(name, m_bytes.get(), m_size, nullptr, &m_ready);
    m_ready.fetch_or(ENDED, std::memory_order_acq_rel);
    m_ready.notify_all();
}

std::size_t PackStream::WaitFor(std::size_t count) {
    if (!m_bytes) return 0;
    for (;;) {
        const std::size_t value = m_ready.load(std::memory_order_acquire);
        // Returns once enough bytes are in place or the read has ended, whichever comes first.
        if ((value & ~ENDED) >= count || (value & ENDED)) return value & ~ENDED;
        m_ready.wait(value, std::memory_order_acquire);
    }
}

bool PackStream::Finish() {
    if (!m_bytes) return false;
    // A count of m_size + 1 can never be reached, so this waits for ENDED.
    WaitFor(m_size + 1);
    if (m_thread.joinable()) m_thread.join();
    return m_intact;
}

ssize_t PackStream::ReadStream(void* cookie, char* buffer, std::size_t size) {
    auto* self = static_cast<PackStream*>(cookie);
    if (self->m_streamPos >= self->m_size) return 0;
    const std::size_t want = std::min(size, self->m_size - self->m_streamPos);
    const std::size_t ready = self->WaitFor(self->m_streamPos + want);
    // Returning -1 reports a read error to stdio.
    if (ready <= self->m_streamPos) return -1; // the read ended short of here
    // With the stream at 100, a wish for 50 bytes and 120 ready, this copies 20.
    const std::size_t count = std::min(want, ready - self->m_streamPos);
    std::memcpy(buffer, self->m_bytes.get() + self->m_streamPos, count);
    self->m_streamPos += count;
    return static_cast<ssize_t>(count);
}

std::FILE* PackStream::OpenStream() {
    if (!m_bytes) return nullptr;
    m_streamPos = 0;
    cookie_io_functions_t functions{};
    functions.read = &PackStream::ReadStream;
    std::FILE* file = fopencookie(this, "r", functions);
    if (file) setvbuf(file, nullptr, _IOFBF, STREAM_BUFFER);
    return file;
}
