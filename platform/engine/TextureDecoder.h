#pragma once
// Reads and decodes pictures on worker threads ahead of their use. The engine hands it a batch of names (a
// scene's pictures, known before the scene asks for them); the workers read each one and decode it into the
// texture's final pixel format, and the engine's Texture_Load takes the result instead of doing the work itself,
// then uploads it on the main thread. A result is only ever a successful decode of the same bytes the main thread
// would have read: anything that fails, and any picture no worker has begun, is left to the main thread's own
// load, so logs and results do not depend on how the threads ran. Pictures of a batch that are never asked for
// cost the workers' time, not the main thread's.

#include "EngineBase.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class TextureDecoder {
public:
    // Reads a picture file and decodes it into pixels without logging; false on any failure. Called on worker
    // threads.
    using Loader = std::function<bool(const std::string& name, TextureData& out)>;

    static constexpr std::size_t MAX_BATCH = 512; // names past this in one batch are left to the main thread

    TextureDecoder(Loader loader, unsigned workers);
    ~TextureDecoder(); // waits for the workers' current pictures, then ends them
    TextureDecoder(const TextureDecoder&) = delete;
    TextureDecoder& operator=(const TextureDecoder&) = delete;

    // Adds workers until there are `workers` (never fewer than now).
    void SetWorkerCount(unsigned workers);
    unsigned WorkerCount() const { return static_cast<unsigned>(m_workers.size()); }

    // Replaces the batch: pictures of the previous one not yet taken are dropped, but for claimed ones, which
    // keep their place after the new names (or stay held).
    void Start(const std::vector<std::string>& names);
    // Adds names to the batch ahead of the ones still waiting, in their order: they are wanted sooner. A name the
    // batch already holds and no worker has begun moves forward; one begun or finished is not read twice.
    void Add(const std::vector<std::string>& names);
    // Adds names that no worker begins before ReleaseHeld (after it, the same as Add): pictures wanted only
    // after the start-up. A load of one before then decodes it itself.
    void AddHeld(const std::vector<std::string>& names);
    // Hands the held names to the workers, after those waiting; names added held from now on are not held.
    void ReleaseHeld();
    // Marks the batch's picture `name` as wanted by a texture made without its pixels (which a later Take gives
    // it): a new batch keeps it. False when the batch does not hold the name or its decode failed.
    bool Claim(const std::string& name);
    // Drops `name` from the batch (its claiming texture is gone).
    void Forget(const std::string& name);
    // Whether Take(name) would return without waiting for a worker: the picture is decoded, failed, or not in the
    // batch. False while it waits in the queue, is held or is being decoded.
    bool IsSettled(const std::string& name);
    // Drops the batch (the files it read may have changed, e.g. a pack was attached or removed).
    void Cancel();
    // The decoded picture of `name` when a worker has it or is making it (this then waits for it): true and `out`
    // filled. False when the batch does not hold it, its decode failed, or no worker has begun it yet (it is then
    // taken out of the batch): the caller loads it itself.
    bool Take(const std::string& name, TextureData& out);

private:
    enum class State { Queued, Working, Decoded, Failed };
    struct Item {
        State state = State::Queued;
        bool claimed = false;
        bool held = false;
        TextureData data;
    };

    void WorkerLoop();
    void Queue(const std::vector<std::string>& names); // with the lock held

    Loader m_loader;
    std::mutex m_mutex;
    std::condition_variable m_wake; // workers: a batch came or the end
    std::condition_variable m_done; // takers: a picture is finished
    std::map<std::string, std::shared_ptr<Item>> m_items;
    std::vector<std::string> m_queue; // names in the order they are wanted
    std::size_t m_next = 0;           // the next queue entry a worker takes
    std::vector<std::string> m_held;  // names no worker takes before ReleaseHeld, in their order
    bool m_holding = true;
    bool m_stop = false;
    std::vector<std::thread> m_workers;
};
