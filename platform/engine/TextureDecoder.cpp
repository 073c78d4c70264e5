#include "TextureDecoder.h"

#include <SDL.h>


TextureDecoder::TextureDecoder(Loader loader, unsigned workers) : m_loader(std::move(loader)) {
    for (unsigned i = 0; i < workers; ++i) {
        m_workers.emplace_back([this] {
            WorkerLoop();
            SDL_TLSCleanup(); // the decoders' error texts live in SDL's per-thread storage
        });
    }
}

TextureDecoder::~TextureDecoder() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    for (std::thread& worker : m_workers) worker.join();
}

void TextureDecoder::Start(const std::vector<std::string>& names) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_items.clear();
        m_queue.clear();
        m_next = 0;
        Queue(names);
    }
    m_wake.notify_all();
}

void TextureDecoder::Add(const std::vector<std::string>& names) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Entries before m_next are taken; the new ones go right after them. A name queued earlier keeps its old
        // entry too, which the workers skip once its picture is begun.
        std::vector<std::string> ahead;
        for (const std::string& name : names) {
            if (m_queue.size() + ahead.size() >= MAX_BATCH) break;
            if (name.empty()) continue;
            auto it = m_items.find(name);
            if (it == m_items.end()) m_items.emplace(name, std::make_shared<Item>());
            else if (it->second->state != State::Queued) continue;
            ahead.push_back(name);
        }
        const auto at = m_queue.begin() + static_cast<std::ptrdiff_t>(m_next);
        m_queue.insert(at, ahead.begin(), ahead.end());
    }
    m_wake.notify_all();
}

void TextureDecoder::Queue(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        if (m_queue.size() >= MAX_BATCH) break;
        if (name.empty() || !m_items.emplace(name, std::make_shared<Item>()).second) continue;
        m_queue.push_back(name);
    }
}

void TextureDecoder::Cancel() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_items.clear();
    m_queue.clear();
    m_next = 0;
}

bool TextureDecoder::Take(const std::string& name, TextureData& out) {
    std::unique_lock<std::mutex> lock(m_mutex);
    auto it = m_items.find(name);
    if (it == m_items.end()) return false;
    const std::shared_ptr<Item> item = it->second;
    m_items.erase(it); // a second load of the name does its own work, as it would without the batch
    if (item->state == State::Queued) {
        item->state = State::Failed; // no worker takes it now
        return false;
    }
    m_done.wait(lock, [&] { return item->state != State::Working; });
    if (item->state != State::Decoded) return false;
    out = std::move(item->data);
    return true;
}

void TextureDecoder::WorkerLoop() {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || m_next < m_queue.size(); });
        if (m_stop) return;
        const std::string name = m_queue[m_next++];
        auto it = m_items.find(name);
        if (it == m_items.end() || it->second->state != State::Queued) continue; // taken or dropped meanwhile
        const std::shared_ptr<Item> item = it->second;
        item->state = State::Working;
        lock.unlock();
        TextureData data;
        const bool ok = m_loader(name, data);
        lock.lock();
        item->data = std::move(data);
        item->state = ok ? State::Decoded : State::Failed;
        m_done.notify_all();
    }
}
