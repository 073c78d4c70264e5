#pragma once
// The engine's picture loader: a small fixed pool of worker threads that read and decode the pictures the game
// names ahead of their use, so that the engine's later load of one takes its pixels instead of making them. A
// worker reads a picture whole, decodes it (picture_file::Decode, the decoder of every road) and hands the finished
// pixels over whole.
//
// Threads: the workers are started by the constructor and joined by the destructor. They share with the owner's
// thread only this object's queue, results and sources, guarded by its own mutex; each reads and decodes into
// memory of its own and hands the result over whole under the mutex. Every read and decode holds room for its file
// and its decode within MAX_DECODING_BYTES from before the read begins until the decode ends. A result is only
// ever a successful decode of the bytes the owner's own load would read: a picture that fails, or that no worker
// has begun when it is taken, is left to the owner's own load (with its log lines), so pixels and logs do not
// depend on how the threads ran.

#include "PictureFile.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class PictureLoader {
public:
    // Names waiting for a worker, at most; names past it are left to their loads.
    static constexpr std::size_t MAX_QUEUED = 512;
    // Decoded pictures not taken yet, at most, in bytes: past it the oldest are dropped (their loads decode them).
    static constexpr std::size_t MAX_DECODED_BYTES = std::size_t{64} << 20;
    // Workers at most: decoding is a side job beside the main thread, the GL rasterizer's threads and the sound.
    static constexpr unsigned MAX_WORKERS = 3;
    // Bytes that the reads and decodes in progress may take at once, at most: each counts its file and what its
    // header says the decode takes (picture_file::DecodeBytes). A worker whose picture would
    // pass it waits, before it reads, until the others' decodes end; one picture alone may pass it.
    static constexpr std::size_t MAX_DECODING_BYTES = std::size_t{256} << 20;

    // The worker count for a machine with this many hardware threads (0: unknown): one less, within 1..MAX_WORKERS.
    static unsigned WorkerCountFor(unsigned hardwareThreads);

    // Starts `workers` workers (at least one) reading from `sources`, their decodes in progress bounded by
    // `decodingBytes` (see MAX_DECODING_BYTES).
    PictureLoader(unsigned workers, ResourceSources sources, std::size_t decodingBytes = MAX_DECODING_BYTES);
    ~PictureLoader(); // drops what is queued, lets each worker finish its picture, joins them
    PictureLoader(const PictureLoader&) = delete;
    PictureLoader& operator=(const PictureLoader&) = delete;

    unsigned WorkerCount() const { return static_cast<unsigned>(m_workers.size()); }
    // The files may have changed (a pack attached or removed): drops everything queued or decoded and reads from
    // `sources` from now on.
    void Reset(ResourceSources sources);
    // Queues the names that are not queued, being decoded or decoded already, in their order ahead of those
    // waiting: the pictures named last are wanted soonest (the coming scene's before an earlier backlog).
    void Want(const std::vector<std::string>& names);
    // Whether `name` is queued, being decoded or decoded and not taken.
    bool Holds(const std::string& name);
    // Whether `name` is decoded and not taken (Take then returns at once).
    bool IsDecoded(const std::string& name);
    // Whether a thread has begun `name` (it is being read or decoded, or decoded and not taken): Take then waits
    // for it rather than leaving it to the caller.
    bool IsBegun(const std::string& name);
    // The decoded picture of `name`, waiting for the worker that has it: true and `out` filled. False when it is not
    // held, its decode failed, or no worker has begun it (it is then taken off the queue): the caller loads it.
    bool Take(const std::string& name, TextureData& out);
    // For tests and measurements: while held, a worker that has begun a picture waits before it reads it (the
    // picture stays begun and unfinished until the hold ends).
    void HoldWorkers(bool hold);
    // Waits until a worker has begun `name`, or the loader no longer holds it.
    void WaitUntilBegun(const std::string& name);
    // Waits until no name is queued and no worker has a picture in hand (never while the workers are held).
    void WaitUntilIdle();
    // The most bytes the decodes in progress have taken at once so far, as they count them.
    std::size_t PeakDecodingBytes();

private:
    enum class State { Queued, Working, Decoded, Failed };
    struct Item {
        State state = State::Queued;
        TextureData data;
    };

    void WorkerLoop();
    // Reads and decodes `name` on this worker (the lock is not held); true with `data` decoded.
    bool ReadAndDecode(const ResourceSources& sources, const std::string& name, TextureData& data);
    // Waits for room for a read and decode that take `cost` bytes among those in progress (MAX_DECODING_BYTES),
    // and counts them; false when the loader stops meanwhile. Release gives the room back. Called unlocked.
    bool Reserve(std::size_t cost);
    void Release(std::size_t cost);
    // Stores a finished decode of `name` (or its failure) in `item`, with the lock held.
    void Finish(const std::string& name, const std::shared_ptr<Item>& item, bool ok, TextureData&& data);
    // Drops the oldest decoded pictures until their bytes fit MAX_DECODED_BYTES; with the lock held.
    void DropOldestDecoded();

    std::mutex m_mutex;
    std::condition_variable m_wake; // workers: a name came, the hold ended, or the end
    std::condition_variable m_done; // Take and the waits: a picture is begun or finished, or the queue changed
    std::condition_variable m_room; // workers waiting to decode: a decode ended, or the end
    ResourceSources m_sources;
    std::map<std::string, std::shared_ptr<Item>> m_items;
    std::deque<std::string> m_queue;   // names waiting for a worker, the soonest wanted first
    std::deque<std::string> m_decoded; // decoded names in the order they were finished (some taken meanwhile)
    std::size_t m_decodedBytes = 0;
    const std::size_t m_maxDecodingBytes;
    std::size_t m_decodingBytes = 0; // of the decodes in progress
    std::size_t m_peakDecodingBytes = 0;
    std::size_t m_busy = 0; // workers with a picture in hand
    bool m_held = false;    // see HoldWorkers
    bool m_stop = false;
    std::vector<std::thread> m_workers;
};
