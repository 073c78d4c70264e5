#include "PictureLoader.h"

#include "PngDecoder.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <optional>

unsigned PictureLoader::WorkerCountFor(unsigned hardwareThreads) {
    return std::clamp(hardwareThreads > 1 ? hardwareThreads - 1 : 1u, 1u, MAX_WORKERS);
}

PictureLoader::PictureLoader(unsigned workers, ResourceSources sources, std::size_t decodingBytes)
    : m_sources(std::move(sources)), m_maxDecodingBytes(decodingBytes) {
    workers = std::clamp(workers, 1u, MAX_WORKERS);
    for (unsigned i = 0; i < workers; ++i) {
        m_workers.emplace_back([this] {
            WorkerLoop();
            SDL_TLSCleanup(); // the decoders' error texts live in SDL's per-thread storage
        });
    }
}

PictureLoader::~PictureLoader() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
        m_queue.clear();
        m_batchAhead = 0;
    }
    m_wake.notify_all();
    m_room.notify_all();
    for (std::thread& worker : m_workers) worker.join();
}

void PictureLoader::Reset(ResourceSources sources) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // A worker busy with a picture finishes it into an item nobody holds any more.
    m_items.clear();
    m_queue.clear();
    m_batchAhead = 0;
    m_decoded.clear();
    m_decodedBytes = 0;
    m_sources = std::move(sources);
}

void PictureLoader::Want(const std::vector<std::string>& names, std::uint64_t batch) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (batch != m_batch) {
            m_batch = batch;
            m_batchAhead = 0;
        }
        std::vector<std::string> ahead;
        for (const std::string& name : names) {
            if (m_queue.size() + ahead.size() >= MAX_QUEUED) break;
            if (name.empty() || m_items.count(name)) continue;
            m_items.emplace(name, std::make_shared<Item>());
            ahead.push_back(name);
        }
        // Behind the names of this batch, ahead of older ones.
        m_batchAhead = std::min(m_batchAhead, m_queue.size());
        m_queue.insert(m_queue.begin() + static_cast<std::ptrdiff_t>(m_batchAhead), ahead.begin(), ahead.end());
        m_batchAhead += ahead.size();
    }
    m_wake.notify_all();
}

bool PictureLoader::Holds(const std::string& name) {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_items.count(name) > 0;
}

bool PictureLoader::IsDecoded(const std::string& name) {
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_items.find(name);
    return it != m_items.end() && it->second->state == State::Decoded;
}

bool PictureLoader::IsBegun(const std::string& name) {
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_items.find(name);
    return it != m_items.end() && it->second->state != State::Queued;
}

bool PictureLoader::Take(const std::string& name, TextureData& out) {
    std::unique_lock<std::mutex> lock(m_mutex);
    const auto it = m_items.find(name);
    if (it == m_items.end()) return false;
    const std::shared_ptr<Item> item = it->second;
    TextureData data;
    bool ok = false, decodedHere = false;
    if (item->state == State::Queued) {
        // No worker has begun it, as every one is busy: it is read here, and a worker that comes free meanwhile
        // decodes it beside the read (waited for below); else it is decoded here once read.
        const auto queued = std::find(m_queue.begin(), m_queue.end(), name);
        if (queued != m_queue.end()) {
            if (static_cast<std::size_t>(queued - m_queue.begin()) < m_batchAhead) --m_batchAhead;
            m_queue.erase(queued);
        }
        item->state = State::Working;
        const ResourceSources sources = m_sources;
        lock.unlock();
        bool claimed = false;
        ok = ReadAndDecode(sources, name, item, data, claimed, false);
        lock.lock();
        decodedHere = !claimed;
    } else if (item->state == State::Working && item->reading && !item->claimed) {
        // Its worker is still reading it: the decode is made here as the bytes come, beside the read.
        ok = DecodeAsRead(lock, item, data);
        decodedHere = true;
    }
    if (decodedHere) {
        item->state = ok ? State::Decoded : State::Failed;
        const auto held = m_items.find(name);
        if (held != m_items.end() && held->second == item) m_items.erase(held);
        m_done.notify_all();
        if (ok) out = std::move(data);
        return ok;
    }
    m_done.wait(lock, [&] { return item->state != State::Working; });
    if (item->state != State::Decoded) return false; // the worker dropped the failed item
    // Unless the budget dropped it meanwhile (its pixels are still here), it leaves the loader's count now.
    const auto held = m_items.find(name);
    if (held != m_items.end() && held->second == item) {
        m_decodedBytes -= item->data.pixels.size() * sizeof(std::uint32_t);
        m_items.erase(held);
    }
    out = std::move(item->data);
    return true;
}

bool PictureLoader::DecodeAsRead(std::unique_lock<std::mutex>& lock, const std::shared_ptr<Item>& item,
                                 TextureData& out) {
    item->claimed = true;
    ++m_decodedAsRead;
    m_done.notify_all();
    std::shared_ptr<const std::vector<std::uint8_t>> bytes = item->bytes;
    const std::size_t cost = item->cost;
    // The buffer was sized before its first bytes were published, and the bytes in place are never written again:
    // they are read here without the lock. A PNG is fed to a decoder of this thread as they come (its answer does
    // not depend on how the bytes come); any other file is decoded whole once read.
    std::optional<picture_file::PngDecoder> decoder;
    bool decided = false;
    std::size_t fed = 0;
    for (;;) {
        m_done.wait(lock, [&] { return item->readEnded || item->inPlace > fed; });
        if (item->readEnded) break;
        const std::size_t inPlace = item->inPlace;
        lock.unlock();
        if (!decided) {
            decided = true;
            if (picture_file::IsPng(bytes->data(), inPlace)) decoder.emplace(bytes->size());
        }
        if (decoder) decoder->Feed(bytes->data() + fed, inPlace - fed);
        fed = inPlace;
        lock.lock();
    }
    // Only a read that ended well, its checksum checked, gives pixels.
    const bool read = item->readOk;
    item->bytes.reset();
    lock.unlock();
    bool ok = false;
    if (read && decoder) {
        decoder->Feed(bytes->data() + fed, bytes->size() - fed);
        std::string why;
        ok = decoder->Finish(out, why);
    } else if (read) {
        ok = picture_file::Decode(bytes->data(), bytes->size(), out);
    }
    decoder.reset();
    bytes.reset(); // freed before the room is given back
    if (cost > 0) Release(cost);
    lock.lock();
    return ok;
}

std::size_t PictureLoader::PeakDecodingBytes() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_peakDecodingBytes;
}

void PictureLoader::DropOldestDecoded() {
    while (m_decodedBytes > MAX_DECODED_BYTES && !m_decoded.empty()) {
        const std::string name = std::move(m_decoded.front());
        m_decoded.pop_front();
        const auto it = m_items.find(name);
        if (it == m_items.end() || it->second->state != State::Decoded) continue; // taken meanwhile
        m_decodedBytes -= it->second->data.pixels.size() * sizeof(std::uint32_t);
        m_items.erase(it);
    }
    // Names taken since they were decoded leave stale entries: keep the list as short as what it tracks.
    if (m_decoded.size() > 2 * MAX_QUEUED) {
        std::erase_if(m_decoded, [this](const std::string& name) {
            const auto it = m_items.find(name);
            return it == m_items.end() || it->second->state != State::Decoded;
        });
    }
}

bool PictureLoader::Reserve(std::size_t cost) {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_room.wait(lock, [&] {
        return m_stop || m_decodingBytes == 0 || m_decodingBytes + cost <= m_maxDecodingBytes;
    });
    if (m_stop) return false;
    m_decodingBytes += cost;
    m_peakDecodingBytes = std::max(m_peakDecodingBytes, m_decodingBytes);
    return true;
}

void PictureLoader::Release(std::size_t cost) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_decodingBytes -= cost;
    }
    m_room.notify_all();
}

void PictureLoader::Publish(const std::shared_ptr<Item>& item, std::size_t count) {
    std::unique_lock<std::mutex> lock(m_mutex);
    item->inPlace = count;
    m_done.notify_all();
    m_wake.wait(lock, [this] { return m_stop || !m_readsPaused; });
}

bool PictureLoader::ReadAndDecode(const ResourceSources& sources, const std::string& name,
                                  const std::shared_ptr<Item>& item, TextureData& data, bool& claimed, bool bounded) {
    // The file's size and its first bytes tell what its read and decode take, before either begins: they wait for
    // room among the decodes in progress first (see MAX_DECODING_BYTES).
    // The name is looked up in the packs and on disk once, and read from where it was found.
    const ResourceLocation where = picture_file::Locate(sources, name);
    unsigned char head[picture_file::PNG_HEAD_BYTES] = {};
    const std::int64_t length = picture_file::ReadHead(where, name, head);
    if (length < 0 || static_cast<std::uint64_t>(length) > picture_file::MAX_FILE_BYTES) return false;
    const std::size_t headBytes = std::min(sizeof head, static_cast<std::size_t>(length));
    const std::uint64_t needed = static_cast<std::uint64_t>(length) + picture_file::DecodeBytes(head, headBytes);
    const std::size_t cost = bounded ? static_cast<std::size_t>(std::min<std::uint64_t>(needed, SIZE_MAX / 2)) : 0;
    if (bounded && !Reserve(cost)) return false;
    // The buffer is the item's while it is read, so that another thread may decode the bytes in place meanwhile.
    auto buffer = std::make_shared<std::vector<std::uint8_t>>();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        item->bytes = buffer;
        item->cost = cost;
        item->fileBytes = static_cast<std::size_t>(length);
        item->reading = true;
    }
    if (static_cast<std::size_t>(length) >= DECODE_BESIDE_READ_BYTES) m_wake.notify_all(); // a free worker may help
    const bool read =
        picture_file::Read(where, name, *buffer, [this, &item](std::size_t count) { Publish(item, count); });
    buffer.reset();
    std::shared_ptr<const std::vector<std::uint8_t>> bytes;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        item->reading = false;
        item->readEnded = true;
        item->readOk = read;
        claimed = item->claimed;
        if (!claimed) bytes = std::move(item->bytes);
    }
    m_done.notify_all();
    if (claimed) return false; // the thread that decodes it gives its room back
    const bool ok = read && picture_file::Decode(bytes->data(), bytes->size(), data);
    bytes.reset(); // freed before the room is given back
    if (bounded) Release(cost);
    return ok;
}

void PictureLoader::Finish(const std::string& name, const std::shared_ptr<Item>& item, bool ok, TextureData&& data) {
    const auto current = m_items.find(name);
    const bool stillWanted = current != m_items.end() && current->second == item;
    if (ok) {
        item->data = std::move(data);
        item->state = State::Decoded;
        if (stillWanted) {
            m_decodedBytes += item->data.pixels.size() * sizeof(std::uint32_t);
            m_decoded.push_back(name);
            DropOldestDecoded();
        }
    } else {
        item->state = State::Failed;
        if (stillWanted) m_items.erase(current); // left to the caller's load, which logs why
    }
    m_done.notify_all();
}

std::shared_ptr<PictureLoader::Item> PictureLoader::ReadToDecode(std::string& name) {
    for (const auto& [itemName, item] : m_items) {
        if (item->state == State::Working && item->reading && !item->claimed && !item->readEnded &&
            item->fileBytes >= DECODE_BESIDE_READ_BYTES && item->inPlace < item->fileBytes) {
            name = itemName;
            return item;
        }
    }
    return nullptr;
}

void PictureLoader::WorkerLoop() {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        std::string name;
        std::shared_ptr<Item> reading;
        m_wake.wait(lock, [&] {
            if (m_stop || !m_queue.empty()) return true;
            reading = ReadToDecode(name);
            return reading != nullptr;
        });
        if (m_stop) return;
        // A large picture another thread is reading is decoded here as its bytes come, before a new
        // picture is begun: its read and its decode then take the time of the longer, not of both.
        if (!reading) reading = ReadToDecode(name);
        if (reading) {
            ++m_busy;
            TextureData data;
            const bool ok = DecodeAsRead(lock, reading, data);
            --m_busy;
            Finish(name, reading, ok, std::move(data));
            continue;
        }
        name = std::move(m_queue.front());
        m_queue.pop_front();
        if (m_batchAhead > 0) --m_batchAhead;
        const auto it = m_items.find(name);
        if (it == m_items.end() || it->second->state != State::Queued) {
            m_done.notify_all(); // the queue changed (for WaitUntilIdle)
            continue;
        }
        const std::shared_ptr<Item> item = it->second;
        item->state = State::Working;
        ++m_busy;
        m_done.notify_all();
        m_wake.wait(lock, [this] { return m_stop || !m_held; });
        const bool stopping = m_stop;
        const ResourceSources sources = m_sources;
        lock.unlock();

        TextureData data;
        bool claimed = false;
        const bool ok = !stopping && ReadAndDecode(sources, name, item, data, claimed, true);

        lock.lock();
        --m_busy;
        if (claimed) {
            m_done.notify_all(); // another thread ends the picture (for WaitUntilIdle: this worker is free)
            continue;
        }
        Finish(name, item, ok, std::move(data));
    }
}

void PictureLoader::HoldWorkers(bool hold) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_held = hold;
    }
    m_wake.notify_all();
}

void PictureLoader::PauseReads(bool pause) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_readsPaused = pause;
    }
    m_wake.notify_all();
}

void PictureLoader::WaitUntilReading(const std::string& name) {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_done.wait(lock, [&] {
        const auto it = m_items.find(name);
        return it == m_items.end() || it->second->inPlace > 0 || it->second->readEnded;
    });
}

void PictureLoader::WaitUntilClaimed(const std::string& name) {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_done.wait(lock, [&] {
        const auto it = m_items.find(name);
        return it == m_items.end() || it->second->claimed;
    });
}

std::size_t PictureLoader::DecodingBytes() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_decodingBytes;
}

std::vector<std::string> PictureLoader::QueuedNames() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return {m_queue.begin(), m_queue.end()};
}

std::size_t PictureLoader::DecodedAsRead() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_decodedAsRead;
}

void PictureLoader::WaitUntilBegun(const std::string& name) {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_done.wait(lock, [&] {
        const auto it = m_items.find(name);
        return it == m_items.end() || it->second->state != State::Queued;
    });
}

void PictureLoader::WaitUntilIdle() {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_done.wait(lock, [this] { return m_queue.empty() && m_busy == 0; });
}
