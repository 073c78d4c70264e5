// The picture loader's workers and the roads by which a picture is decoded: by its worker once read, by the owner's
// Take or a free worker beside the read, or by the Take that reads it itself (see PictureLoader.h).
#include "PictureLoader.h"

#include "PngDecoder.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <optional>

unsigned PictureLoader::WorkerCountFor(unsigned hardwareThreads) {
    return std::clamp(hardwareThreads > 1 ? hardwareThreads - 1 : 1u, 1u, MAX_WORKERS);
}

PictureLoader::PictureLoader(unsigned workers, ResourceSources sources, std::size_t decodedBytes,
                             std::size_t decodingBytes, Reader reader)
    : m_reader(reader ? std::move(reader)
                      : [](const ResourceLocation& where, const std::string& name, std::vector<std::uint8_t>& out,
                           const std::function<bool(std::size_t)>& progress) {
                            return picture_file::Read(where, name, out, progress);
                        }),
      m_maxDecodedBytes(decodedBytes),
      m_maxDecodingBytes(decodingBytes),
      m_sources(std::move(sources)) {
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
    // A thread busy with a picture finishes it into an item nobody holds any more.
    m_items.clear();
    m_queue.clear();
    m_batchAhead = 0;
    m_toDecodeBeside.clear();
    m_decodedBytes = 0;
    m_sources = std::move(sources);
    m_done.notify_all();
    m_wake.notify_all(); // the decoded pictures that held the workers back are gone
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
            if (name.empty() || !m_items.emplace(picture_file::FileKey(name), std::make_shared<Item>()).second)
                continue;
            ahead.push_back(name);
        }
        // Behind the names of this batch, ahead of older ones.
        m_batchAhead = std::min(m_batchAhead, m_queue.size());
        m_queue.insert(m_queue.begin() + static_cast<std::ptrdiff_t>(m_batchAhead), ahead.begin(), ahead.end());
        m_batchAhead += ahead.size();
    }
    m_wake.notify_all();
}

PictureLoader::ItemMap::iterator PictureLoader::Find(const std::string& name) {
    return m_items.find(picture_file::FileKey(name));
}

bool PictureLoader::Holds(const std::string& name) {
    std::lock_guard<std::mutex> lock(m_mutex);
    return Find(name) != m_items.end();
}

std::vector<std::pair<std::string, TextureData>> PictureLoader::TakeDecoded() {
    std::vector<std::pair<std::string, TextureData>> decoded;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto it = m_items.begin(); it != m_items.end();) {
            if (it->second->state != State::Decoded) {
                ++it;
                continue;
            }
            decoded.emplace_back(it->second->name, std::move(it->second->data));
            it = m_items.erase(it);
        }
        if (decoded.empty()) return decoded;
        m_decodedBytes = 0;
    }
    m_wake.notify_all(); // room for the workers to begin names again
    return decoded;
}

void PictureLoader::Unqueue(const std::string& name) {
    const std::string key = picture_file::FileKey(name);
    const auto queued = std::find_if(m_queue.begin(), m_queue.end(),
                                     [&](const std::string& q) { return picture_file::FileKey(q) == key; });
    if (queued == m_queue.end()) return;
    if (static_cast<std::size_t>(queued - m_queue.begin()) < m_batchAhead) --m_batchAhead;
    m_queue.erase(queued);
}

bool PictureLoader::Take(const std::string& name, TextureData& out) {
    std::unique_lock<std::mutex> lock(m_mutex);
    const auto it = Find(name);
    if (it == m_items.end()) return false;
    const ItemPtr item = it->second;
    TextureData data;
    bool ok = false, decodedHere = false;
    if (item->state == State::Queued) {
        // No worker has begun it, as every one is busy: it is read here, and a worker that comes free meanwhile
        // decodes it beside the read (waited for below); else it is decoded here once read.
        Unqueue(name);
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
        const auto held = Find(name);
        if (held != m_items.end() && held->second == item) m_items.erase(held);
        m_done.notify_all();
        if (ok) out = std::move(data);
        return ok;
    }
    item->changed.wait(lock, [&] { return item->state != State::Working; });
    if (item->state != State::Decoded) return false; // the worker dropped the failed item
    // Unless the bound dropped it meanwhile (its pixels are still here), it leaves the loader's count now.
    const auto held = Find(name);
    if (held != m_items.end() && held->second == item) {
        m_decodedBytes -= item->data.pixels.size() * sizeof(std::uint32_t);
        m_items.erase(held);
        m_wake.notify_all();
    }
    out = std::move(item->data);
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Reads, and decodes beside them
// ---------------------------------------------------------------------------------------------------------------

bool PictureLoader::DecodeAsRead(std::unique_lock<std::mutex>& lock, const ItemPtr& item, TextureData& out) {
    item->claimed = true;
    ++m_decodedAsRead;
    std::erase_if(m_toDecodeBeside, [&](const auto& read) { return read.second == item; });
    item->changed.notify_all();
    std::shared_ptr<const std::vector<std::uint8_t>> bytes = item->bytes;
    // The size recorded when the buffer was sized: the reader may change the buffer's own size when its read fails.
    const std::size_t fileBytes = item->fileBytes;
    const std::size_t cost = item->cost;
    // The buffer was sized before its first bytes were published, and the bytes in place are never written again:
    // they are read here without the lock. A PNG is fed to a decoder of this thread as they come (its answer does
    // not depend on how the bytes come); any other file is decoded whole once read.
    std::optional<picture_file::PngDecoder> decoder;
    bool decided = false;
    std::size_t fed = 0;
    for (;;) {
        item->changed.wait(lock, [&] { return item->readEnded || item->inPlace > fed; });
        if (item->readEnded) break;
        const std::size_t inPlace = item->inPlace;
        lock.unlock();
        if (!decided) {
            decided = true;
            if (picture_file::IsPng(bytes->data(), inPlace)) decoder.emplace(fileBytes);
        }
        if (decoder) decoder->Feed(bytes->data() + fed, inPlace - fed);
        fed = inPlace;
        lock.lock();
    }
    // Only a read that ended well, its checksum checked, gives pixels (and then the buffer holds the whole file).
    const bool read = item->readOk;
    item->bytes.reset();
    lock.unlock();
    bool ok = false;
    if (read && decoder) {
        decoder->Feed(bytes->data() + fed, fileBytes - fed);
        std::string why;
        ok = decoder->Finish(out, why);
    } else if (read) {
        ok = picture_file::Decode(bytes->data(), fileBytes, out);
    }
    decoder.reset();
    bytes.reset(); // freed before the room is given back
    Release(cost);
    lock.lock();
    return ok;
}

bool PictureLoader::Reserve(std::size_t cost, bool wait) {
    std::unique_lock<std::mutex> lock(m_mutex);
    if (wait) {
        m_room.wait(lock, [&] {
            return m_stop || m_decodingBytes == 0 || m_decodingBytes + cost <= m_maxDecodingBytes;
        });
        if (m_stop) return false;
    }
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

bool PictureLoader::Publish(const ItemPtr& item, std::size_t count) {
    std::lock_guard<std::mutex> lock(m_mutex);
    item->inPlace = count;
    item->changed.notify_all();
    return !m_stop;
}

bool PictureLoader::ReadAndDecode(const ResourceSources& sources, const std::string& name, const ItemPtr& item,
                                  TextureData& data, bool& claimed, bool wait) {
    // The file's size and its first bytes tell what its read and decode take, before either begins: room among the
    // reads and decodes in progress is counted for them first (see MAX_DECODING_BYTES).
    // The name is looked up in the packs and on disk once, and read from where it was found.
    const ResourceLocation where = picture_file::Locate(sources, name);
    unsigned char head[picture_file::PNG_HEAD_BYTES] = {};
    const std::int64_t length = picture_file::ReadHead(where, name, head);
    if (length < 0 || static_cast<std::uint64_t>(length) > picture_file::MAX_FILE_BYTES) return false;
    const std::size_t headBytes = std::min(sizeof head, static_cast<std::size_t>(length));
    const std::uint64_t needed = static_cast<std::uint64_t>(length) + picture_file::DecodeBytes(head, headBytes);
    const std::size_t cost = static_cast<std::size_t>(std::min<std::uint64_t>(needed, SIZE_MAX / 2));
    if (!Reserve(cost, wait)) return false;
    // The buffer is the item's while it is read, so that another thread may decode the bytes in place meanwhile.
    auto buffer = std::make_shared<std::vector<std::uint8_t>>();
    const bool beside = static_cast<std::size_t>(length) >= DECODE_BESIDE_READ_BYTES;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        item->bytes = buffer;
        item->cost = cost;
        item->fileBytes = static_cast<std::size_t>(length);
        item->reading = true;
        if (beside) m_toDecodeBeside.emplace_back(name, item);
    }
    if (beside) m_wake.notify_one(); // a free worker may decode it
    const bool read = m_reader(where, name, *buffer, [this, &item](std::size_t count) { return Publish(item, count); });
    buffer.reset();
    std::shared_ptr<const std::vector<std::uint8_t>> bytes;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        item->reading = false;
        item->readEnded = true;
        item->readOk = read;
        claimed = item->claimed;
        if (!claimed) {
            bytes = std::move(item->bytes);
            std::erase_if(m_toDecodeBeside, [&](const auto& r) { return r.second == item; });
        }
        item->changed.notify_all();
    }
    if (claimed) return false; // the thread that decodes it gives its room back
    const bool ok = read && picture_file::Decode(bytes->data(), bytes->size(), data);
    bytes.reset(); // freed before the room is given back
    Release(cost);
    return ok;
}

// ---------------------------------------------------------------------------------------------------------------
// Workers
// ---------------------------------------------------------------------------------------------------------------

void PictureLoader::Finish(const std::string& name, const ItemPtr& item, bool ok, TextureData&& data) {
    const auto current = Find(name);
    const bool stillWanted = current != m_items.end() && current->second == item;
    if (ok) {
        item->data = std::move(data);
        item->state = State::Decoded;
        item->name = name;
        if (stillWanted) m_decodedBytes += item->data.pixels.size() * sizeof(std::uint32_t);
    } else {
        item->state = State::Failed;
        if (stillWanted) m_items.erase(current); // left to the caller's load, which logs why
    }
    item->changed.notify_all();
    m_done.notify_all();
}

PictureLoader::ItemPtr PictureLoader::NextReadToDecode(std::string& name) {
    if (m_toDecodeBeside.empty()) return nullptr;
    auto [readName, item] = std::move(m_toDecodeBeside.front());
    m_toDecodeBeside.pop_front();
    name = std::move(readName);
    return item;
}

void PictureLoader::WorkerLoop() {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [&] { return m_stop || MayBegin() || !m_toDecodeBeside.empty(); });
        if (m_stop) return;
        // A large picture another thread is reading is decoded here as its bytes come, before a new picture is
        // begun: its read and its decode then take the time of the longer, not of both.
        std::string name;
        if (const ItemPtr reading = NextReadToDecode(name)) {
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
        const auto it = Find(name);
        if (it == m_items.end() || it->second->state != State::Queued) {
            m_done.notify_all(); // the queue changed
            continue;
        }
        const ItemPtr item = it->second;
        item->state = State::Working;
        ++m_busy;
        m_done.notify_all();
        const ResourceSources sources = m_sources;
        lock.unlock();

        TextureData data;
        bool claimed = false;
        const bool ok = ReadAndDecode(sources, name, item, data, claimed, true);

        lock.lock();
        --m_busy;
        if (claimed) {
            m_done.notify_all(); // another thread ends the picture; this worker is free
            continue;
        }
        Finish(name, item, ok, std::move(data));
    }
}
