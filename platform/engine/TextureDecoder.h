#pragma once
// Decodes pictures on worker threads ahead of their use. The engine reads a batch of files (a scene's pictures,
// known before the scene asks for them) and hands their bytes over; the workers decode each into the texture's
// final pixel format, and the engine's Texture_Load takes the result instead of doing the work itself, then
// uploads it on the main thread. Only the main thread reads files, so a worker never holds up a read. A result
// is only ever a successful decode of the same bytes the main thread would have read: anything that fails, and
// any picture no worker has begun, is left to the main thread's own load, so logs and results do not depend on
// how the threads ran.

#include "EngineBase.h"

#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class TextureDecoder {
public:
    // A picture file to decode: its name as Texture_Load is given it and its bytes (malloc'd, freed by the decoder).
    struct Job {
        std::string name;
        void* bytes = nullptr;
        std::uint32_t size = 0;
    };
    // Decodes bytes into pixels; false on failure. Called on worker threads.
    using Decoder = std::function<bool(const void* bytes, std::uint32_t size, TextureData& out)>;

    static constexpr std::size_t MAX_BATCH = 512; // names past this in one batch are left to the main thread

    TextureDecoder(Decoder decoder, unsigned workers);
    ~TextureDecoder(); // waits for the workers' current pictures, then ends them
    TextureDecoder(const TextureDecoder&) = delete;
    TextureDecoder& operator=(const TextureDecoder&) = delete;

    // Replaces the batch: pictures of the previous one not yet taken are dropped. Takes the jobs' bytes.
    void Start(std::vector<Job> jobs);
    // Drops the batch (the files it read may have changed, e.g. a pack was attached or removed).
    void Cancel();
    // The decoded picture of `name` when a worker has it or is making it (this then waits for it): true and `out`
    // filled. False when the batch does not hold it, its decode failed, or no worker has begun it yet (it is then
    // taken out of the batch): the caller loads it itself.
    bool Take(const std::string& name, TextureData& out);

private:
    enum class State { Queued, Working, Decoded, Failed };
    struct Item {
        ~Item() { std::free(bytes); }
        State state = State::Queued;
        void* bytes = nullptr;
        std::uint32_t size = 0;
        TextureData data;
    };

    void WorkerLoop();

    Decoder m_decoder;
    std::mutex m_mutex;
    std::condition_variable m_wake; // workers: a batch came or the end
    std::condition_variable m_done; // takers: a picture is finished
    std::map<std::string, std::shared_ptr<Item>> m_items;
    std::vector<std::string> m_queue; // names in the order they are wanted
    std::size_t m_next = 0;           // the next queue entry a worker takes
    bool m_stop = false;
    std::vector<std::thread> m_workers;
};
