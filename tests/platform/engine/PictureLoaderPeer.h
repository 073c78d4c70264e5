#pragma once
// The tests' view of the picture loader (its friend): the queue, the counts and the waits the engine has no use for.

#include "platform/engine/PictureLoader.h"

#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

class PictureLoaderPeer {
public:
    explicit PictureLoaderPeer(PictureLoader& loader) : m_loader(loader) {}
    unsigned WorkerCount() const { return static_cast<unsigned>(m_loader.m_workers.size()); }
    std::vector<std::string> QueuedNames() {
        std::lock_guard<std::mutex> lock(m_loader.m_mutex);
        return {m_loader.m_queue.begin(), m_loader.m_queue.end()};
    }
    std::size_t DecodingBytes() { return Read(m_loader.m_decodingBytes); }
    std::size_t PeakDecodingBytes() { return Read(m_loader.m_peakDecodingBytes); }
    std::size_t DecodedAsRead() { return Read(m_loader.m_decodedAsRead); }
    // Whether `name` is decoded and not handed over (Take then returns at once).
    bool IsDecoded(const std::string& name) {
        std::lock_guard<std::mutex> lock(m_loader.m_mutex);
        const auto it = m_loader.Find(name);
        return it != m_loader.m_items.end() && it->second->state == PictureLoader::State::Decoded;
    }
    bool IsBegun(const std::string& name) {
        std::lock_guard<std::mutex> lock(m_loader.m_mutex);
        const auto it = m_loader.Find(name);
        return it != m_loader.m_items.end() && it->second->state != PictureLoader::State::Queued;
    }
    // Until no worker has a picture in hand and none may begin one (no name is queued, or the decoded pictures not
    // handed over hold them back).
    void WaitUntilIdle() {
        std::unique_lock<std::mutex> lock(m_loader.m_mutex);
        m_loader.m_done.wait(lock, [&] { return !m_loader.MayBegin() && m_loader.m_busy == 0; });
    }
    // Until a thread has begun `name`, or the loader no longer holds it.
    void WaitUntilBegun(const std::string& name) {
        std::unique_lock<std::mutex> lock(m_loader.m_mutex);
        m_loader.m_done.wait(lock, [&] {
            const auto it = m_loader.Find(name);
            return it == m_loader.m_items.end() || it->second->state != PictureLoader::State::Queued;
        });
    }
    // Until some of the bytes of `name` are in place or its read has ended (nothing when it is not held).
    void WaitUntilReading(const std::string& name) {
        WaitForItem(name, [](const PictureLoader::Item& item) { return item.inPlace > 0 || item.readEnded; });
    }
    // Until a thread decodes `name` as it is read, or it has ended (nothing when it is not held).
    void WaitUntilClaimed(const std::string& name) {
        WaitForItem(name, [](const PictureLoader::Item& item) {
            return item.claimed || item.state == PictureLoader::State::Decoded ||
                   item.state == PictureLoader::State::Failed;
        });
    }

private:
    std::size_t Read(const std::size_t& value) {
        std::lock_guard<std::mutex> lock(m_loader.m_mutex);
        return value;
    }
    template <typename Done>
    void WaitForItem(const std::string& name, Done done) {
        std::unique_lock<std::mutex> lock(m_loader.m_mutex);
        const auto it = m_loader.Find(name);
        if (it == m_loader.m_items.end()) return;
        const PictureLoader::ItemPtr item = it->second;
        item->changed.wait(lock, [&] { return done(*item); });
    }
    PictureLoader& m_loader;
};
