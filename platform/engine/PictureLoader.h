#pragma once
// The engine's picture loader: a small fixed pool of worker threads that read and decode the pictures the game
// names ahead of their use, so that the engine's later load of one takes its pixels instead of making them. It keeps
// a picture only from the moment it is named until its decode is handed over (to a load that takes it, or to its
// owner, the picture cache, which keeps what is decoded ahead: PictureCache), or it fails.
//
// A picture a pack decrypts is read block by block, and decrypting costs about as much as decoding. When the owner
// takes a picture whose worker is still reading it, or a worker is free while another reads one, that thread
// decodes it from the bytes in place as they come, with a decoder of its own, while the reader goes on: the read
// and the decode run side by side instead of one after the other, and the reader moves on to the next picture once
// its read ends.
//
// Threads: the workers are started by the constructor and joined by the destructor. They share with the owner's
// thread only this object's queue, pictures and sources, guarded by its own mutex; each reads and decodes into
// memory of its own and hands the result over whole under the mutex. The one exception is a file's buffer while
// it is read: the reading thread publishes, under the mutex, how many of its first bytes are in place, and never
// writes those again; the thread that decodes it beside the read reads only those. No decoder or reader changes
// threads. Every read holds room for its file and its decode within the loader's bound (MAX_DECODING_BYTES) from
// before it begins until its decode ends, whichever thread decodes: a worker's read waits for that room, the
// owner's own read in a Take counts it without waiting. A result is only ever a successful decode of the bytes the
// owner's own load would read, checksum included: a picture that fails is left to the owner's own load (with its
// log lines), so pixels and logs do not depend on how the threads ran.

#include "PictureFile.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class PictureLoader {
public:
    // Names waiting for a worker, at most; names past it are left to their loads.
    static constexpr std::size_t MAX_QUEUED = 512;
    // Files from this size on are decoded by a free worker beside their read, from the read's start (a file the pack
    // decrypts takes about as long to read as to decode). A take decodes a file of any size beside its read.
    static constexpr std::size_t DECODE_BESIDE_READ_BYTES = std::size_t{256} << 10;
    // Workers at most: decoding is a side job beside the main thread, the GL rasterizer's threads and the sound. A
    // scene change made at once keeps four busy on 8 processors: three read and decode pictures while one decodes
    // the background beside its read.
    static constexpr unsigned MAX_WORKERS = 4;
    // Bytes that the reads and decodes in progress may take at once, at most: each counts its file and what its
    // header says the decode takes (picture_file::DecodeBytes). A worker whose picture would pass it waits, before
    // it reads, until the others' decodes end; one picture alone may pass it.
    static constexpr std::size_t MAX_DECODING_BYTES = std::size_t{256} << 20;

    // How a file is read (picture_file::Read's form): the loader reads through it, and a reader that stops when
    // `progress` returns false lets the loader stop a long read when it is destroyed.
    using Reader = std::function<bool(const ResourceLocation&, const std::string&, std::vector<std::uint8_t>&,
                                      const std::function<bool(std::size_t)>& progress)>;

    // The worker count for a machine with this many hardware threads (0: unknown): one less, within 1..MAX_WORKERS.
    static unsigned WorkerCountFor(unsigned hardwareThreads);

    // Starts `workers` workers (at least one) reading from `sources` through `reader` (none: picture_file::Read),
    // their reads and decodes in progress bounded by `decodingBytes` (see MAX_DECODING_BYTES). `decodedBytes` bounds
    // the decoded pictures not handed over yet (their pixels): from it on the workers begin no new name until the
    // owner takes them (TakeDecoded), so that what the owner has not collected stays within about that much. The
    // owner gives the bound it keeps its own uncollected pictures within.
    PictureLoader(unsigned workers, ResourceSources sources, std::size_t decodedBytes,
                  std::size_t decodingBytes = MAX_DECODING_BYTES, Reader reader = {});
    // Drops what is queued, stops the reads in progress at their next block, lets each worker end its picture and
    // joins them.
    ~PictureLoader();
    PictureLoader(const PictureLoader&) = delete;
    PictureLoader& operator=(const PictureLoader&) = delete;

    // The files may have changed (a pack attached or removed): drops every picture and reads from `sources` from
    // now on.
    void Reset(ResourceSources sources);
    // Queues the names that are not held yet, in their order, behind the names of the same batch and ahead of older
    // ones: a new batch is wanted sooner than an earlier backlog (the coming scene's pictures before those left from
    // the last), and within a batch the names first wanted come first. A batch is any number that differs from the
    // last call's (the engine gives the update that names them). Every spelling of a file names one picture
    // (picture_file::FileKey); it is read under the spelling first wanted.
    void Want(const std::vector<std::string>& names, std::uint64_t batch = 0);
    // Whether `name` is queued, being decoded or decoded and not handed over.
    bool Holds(const std::string& name);
    // Hands over every picture decoded and not taken yet, each under the spelling it was read by: the loader holds
    // them no more.
    std::vector<std::pair<std::string, TextureData>> TakeDecoded();
    // The decoded picture of `name`: true and `out` filled. A picture a worker has decoded is handed over, one it is
    // decoding is waited for, one it is reading is decoded here as the bytes come, and one no worker has begun is
    // read here (a worker that comes free meanwhile decodes it beside the read). False when it is not held or its read
    // or decode failed: the caller loads it, and logs why. Either way the loader holds `name` no more.
    bool Take(const std::string& name, TextureData& out);

private:
    friend class PictureLoaderPeer; // the tests' view of the queue, the waits and the counts

    enum class State { Queued, Working, Decoded, Failed };
    struct Item {
        State state = State::Queued;
        TextureData data;
        std::string name; // once decoded: the spelling it was read by
        // Wakes the threads that wait for this picture alone: bytes put in place, its read ended, its decode claimed
        // or finished.
        std::condition_variable changed;
        // While a thread reads the file (all under the mutex): its buffer, sized before the read begins; its size and
        // how many of its first bytes are in place; whether and how the read ended; whether another thread decodes it
        // beside the read; and the room its read and decode hold, given back by whichever thread ends the decode.
        std::shared_ptr<const std::vector<std::uint8_t>> bytes;
        std::size_t fileBytes = 0, inPlace = 0;
        bool reading = false, readEnded = false, readOk = false, claimed = false;
        std::size_t cost = 0;
    };
    using ItemPtr = std::shared_ptr<Item>;
    using ItemMap = std::map<std::string, ItemPtr>; // by the names' keys (picture_file::FileKey)

    // The picture held under `name`'s key, with the lock held.
    ItemMap::iterator Find(const std::string& name);

    void WorkerLoop();
    // Reads and decodes `name` on this thread (the lock is not held); true with `data` decoded. `claimed` is set
    // when another thread took over the decode while the file was read: the item is then that thread's to end.
    // `wait`: the read waits for room among those in progress (a worker's; the owner's Take counts it at once).
    bool ReadAndDecode(const ResourceSources& sources, const std::string& name, const ItemPtr& item,
                       TextureData& data, bool& claimed, bool wait);
    // A read's progress: `count` first bytes of the item's file are in place. False once the loader stops.
    bool Publish(const ItemPtr& item, std::size_t count);
    // For a picture a thread is reading: claims it and decodes it on this thread as its bytes come, then gives its
    // room back; true with `out` decoded (the lock is held on entry and on return, the item's state is the caller's).
    bool DecodeAsRead(std::unique_lock<std::mutex>& lock, const ItemPtr& item, TextureData& out);
    // The oldest read of DECODE_BESIDE_READ_BYTES or more that nobody decodes yet, taken off the list (and its
    // name); null when there is none. With the lock held.
    ItemPtr NextReadToDecode(std::string& name);
    // Counts room for a read and decode of `cost` bytes among those in progress; with `wait`, waits for it first
    // (false when the loader stops meanwhile). Release gives it back. Called unlocked.
    bool Reserve(std::size_t cost, bool wait);
    void Release(std::size_t cost);
    // Stores a finished decode of `name` (or its failure) in `item`, with the lock held.
    void Finish(const std::string& name, const ItemPtr& item, bool ok, TextureData&& data);
    // Takes `name` out of the queue, with the lock held.
    void Unqueue(const std::string& name);
    // Whether a worker may begin the queue's next name: one is queued and the decoded pictures not handed over are
    // within their bound. With the lock held.
    bool MayBegin() const { return !m_queue.empty() && m_decodedBytes < m_maxDecodedBytes; }

    const Reader m_reader;
    const std::size_t m_maxDecodedBytes;
    const std::size_t m_maxDecodingBytes;
    std::mutex m_mutex;
    // Wakes the workers: a name came, decoded pictures were handed over, a large read began, or the end.
    std::condition_variable m_wake;
    std::condition_variable m_done; // the queue changed, a picture was begun or ended, a worker came free
    std::condition_variable m_room; // reads waiting for room: a decode ended, or the end
    ResourceSources m_sources;
    ItemMap m_items;
    std::deque<std::string> m_queue; // names waiting for a worker, the soonest wanted first
    std::uint64_t m_batch = 0;       // the batch of the last Want
    std::size_t m_batchAhead = 0;    // how many names at the queue's front are of that batch
    // Large reads in progress that no thread decodes yet, the oldest first.
    std::deque<std::pair<std::string, ItemPtr>> m_toDecodeBeside;
    std::size_t m_decodedBytes = 0; // of the decoded pictures not handed over
    std::size_t m_decodingBytes = 0; // of the reads and decodes in progress
    std::size_t m_peakDecodingBytes = 0;
    std::size_t m_busy = 0; // workers with a picture in hand
    std::size_t m_decodedAsRead = 0;
    bool m_stop = false;
    std::vector<std::thread> m_workers;
};
