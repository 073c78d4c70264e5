#include "TextureDecoder.h"

#include <SDL.h>

#include <set>


TextureDecoder::TextureDecoder(Loader loader, unsigned workers) : m_loader(std::move(loader)) {
    SetWorkerCount(workers);
}

void TextureDecoder::SetWorkerCount(unsigned workers) {
    while (m_workers.size() < workers) {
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
        // Claimed pictures stay: a texture waits for each of them.
        std::vector<std::string> waiting;
        for (std::size_t i = m_next; i < m_queue.size(); ++i) {
            const auto it = m_items.find(m_queue[i]);
            if (it != m_items.end() && it->second->claimed && it->second->state == State::Queued &&
                !it->second->held)
                waiting.push_back(m_queue[i]);
        }
        // A picture the new batch names again keeps what was done for it (the files are the same until Cancel).
        std::set<std::string> wanted;
        for (std::size_t i = 0; i < names.size() && i < MAX_BATCH; ++i) wanted.insert(names[i]);
        std::erase_if(m_items, [&](const auto& entry) { return !entry.second->claimed && !wanted.count(entry.first); });
        std::erase_if(m_held, [this](const std::string& name) { return !m_items.count(name); });
        m_queue.clear();
        m_next = 0;
        Queue(names);
        for (const std::string& name : waiting) {
            if (m_queue.size() >= MAX_BATCH) break;
            m_queue.push_back(name); // a second entry of a name is skipped once its picture is begun
        }
    }
    m_wake.notify_all();
}

void TextureDecoder::AddHeld(const std::vector<std::string>& names) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_holding) {
            for (const std::string& name : names) {
                if (m_held.size() >= MAX_BATCH) break;
                if (name.empty() || m_items.count(name)) continue;
                auto item = std::make_shared<Item>();
                item->held = true;
                m_items.emplace(name, std::move(item));
                m_held.push_back(name);
            }
            return;
        }
    }
    Add(names);
}

void TextureDecoder::ReleaseHeld() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_holding = false;
        for (const std::string& name : m_held) {
            const auto it = m_items.find(name);
            if (it == m_items.end() || !it->second->held) continue;
            it->second->held = false;
            if (m_queue.size() < MAX_BATCH) m_queue.push_back(name);
            else it->second->state = State::Failed; // past the bound: left to its load
        }
        m_held.clear();
    }
    m_wake.notify_all();
}

bool TextureDecoder::Claim(const std::string& name) {
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_items.find(name);
    if (it == m_items.end() || it->second->state == State::Failed) return false;
    it->second->claimed = true;
    return true;
}

void TextureDecoder::Forget(const std::string& name) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_items.erase(name); // a worker busy with it finishes into an item nobody holds
}

bool TextureDecoder::IsSettled(const std::string& name) {
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_items.find(name);
    return it == m_items.end() || it->second->state == State::Decoded || it->second->state == State::Failed;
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
            else it->second->held = false; // wanted now after all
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
        if (name.empty()) continue;
        const auto [it, added] = m_items.emplace(name, std::make_shared<Item>());
        if (!added) {
            if (it->second->state != State::Queued) continue; // begun or done already
            it->second->held = false;                        // wanted now
        }
        m_queue.push_back(name);
    }
}

void TextureDecoder::Cancel() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_items.clear();
    m_queue.clear();
    m_held.clear();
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
