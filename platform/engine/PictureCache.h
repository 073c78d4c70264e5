#pragma once
// The engine's picture cache: which picture stands behind each texture handle, so that a picture file is read,
// decoded and uploaded once however many handles show it, on every engine alike. A file is known by its key
// (picture_file::FileKey), so every spelling of one file shares its record, its refusal and its naming for later.
//
// Every texture has a record behind its handle. A picture file loaded again while a record shows that file's
// pixels, unwritten, gets a new handle on that record; a record counts the handles that show it and lives while one
// does. A handle about to get pixels of its own (written through a lock) leaves a shared record for a new one of its
// own; a record written shows no file any more. A freed handle is gone at once. When the last handle of a file's
// record goes during a frame's update, the record stays until the update ends (EndUpdate), so that a scene change,
// which frees the old scene's pictures before the new scene loads its own, shares the pictures both show.
//
// Pictures named ahead are the cache's too: those for the coming first frame are decoded by its picture loader's
// workers, those for later are made when first drawn; a texture loaded before its picture is decoded shows a record
// whose pixels are pending. The loader holds a picture only while it is queued or being decoded: the cache collects
// each decode on its next call and keeps it, by the file's key, until a load takes it. Those never taken stay within
// MAX_AHEAD_BYTES, the oldest named going first; a picture named ahead again counts as named anew.
//
// The pixels live with the engine (a handle's CPU copy) and its graphics device (the GL textures, kept by record);
// this class says which record a handle shows, which pictures are named ahead, refused or pending, and when a record
// goes. Main thread only; the loader's workers share only the loader's own state.

#include "Engine.h"
#include "PictureFile.h"
#include "TextureData.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class PictureLoader;

class PictureCache {
public:
    using Id = std::uint32_t; // a record; 0 is none

    PictureCache();
    ~PictureCache(); // ends the loader's workers
    PictureCache(const PictureCache&) = delete;
    PictureCache& operator=(const PictureCache&) = delete;

    // A new record for the new handle `tex`, showing the pixels of `file` as decoded (empty: a texture that shows
    // no file). A file's record is what later loads of the file share.
    Id Add(HTEXTURE tex, const std::string& file = {});
    // The new handle `tex` shows `record` too (a record released in this update is taken back).
    void Share(HTEXTURE tex, Id record);
    // The record that shows `file`'s pixels unwritten, held by a handle or released in this update; 0 if none.
    Id FindFile(const std::string& file) const;
    // The record behind `tex`; 0 for a handle that is not there (never made, or freed).
    Id RecordOf(HTEXTURE tex) const;
    // The handles that show `record`, the oldest first (none for a released record).
    const std::vector<HTEXTURE>& HandlesOf(Id record) const;
    // The file `record` was loaded from, empty if none (whether or not it still shows that file's pixels).
    const std::string& FileOf(Id record) const;


    // `tex` is about to get pixels of its own: the record it shows from now on, made its own first (a new record
    // when other handles share its old one). That record shows no file's pixels any more.
    Id MakeOwn(HTEXTURE tex);
    // `tex` goes. The record that goes with it, for its pixels to go too: 0 when other handles still show it, or
    // when it shows a file, `keep` is true and an update is in progress (it is then released until the update ends,
    // and `kept` holds the handle's CPU copy until then).
    Id Remove(HTEXTURE tex, bool keep, TextureData&& data);
    // The CPU copy kept with a released record (for the handle that takes it back).
    TextureData TakeKept(Id record);

    // Pixels still to be made from the record's file (a picture loaded before it was decoded).
    void SetPending(Id record, bool pending);
    bool IsPending(Id record) const { return m_pending.count(record) > 0; }
    // The records whose pixels are still to be made, the oldest first.
    const std::set<Id>& PendingRecords() const { return m_pending; }

    // Files found but refused, with why (at most MAX_REFUSED; forgotten with the files): a load of one is refused
    // again without reading it. Null when `file` was not refused.
    static constexpr std::size_t MAX_REFUSED = 1024;
    void Refuse(const std::string& file, const std::string& why);
    const std::string* RefusalOf(const std::string& file) const;
    // Pictures named for after the first frame (at most MAX_LATER).
    static constexpr std::size_t MAX_LATER = 4096;
    bool IsNamedForLater(const std::string& file) const;

    // How many workers decode the pictures named for the first frame (0: none; each picture is then made by its
    // load). Takes effect when the loader is first needed.
    void SetWorkers(unsigned workers) { m_workers = workers; }
    // Names pictures ahead of their loads: for the coming first frame, the workers decode those whose pixels are
    // not held already (the largest files first, behind the names of the same `batch` and ahead of older ones),
    // reading from `sources`; for later, their loads are put off until they are first drawn.
    void NameAhead(const std::vector<std::string>& files, PictureUse use, const ResourceSources& sources,
                   std::uint64_t batch);
    // Decoded pictures named ahead and not taken, at most, in bytes (their pixels); the loader's workers also begin
    // no new picture while this much waits for the cache to collect it.
    static constexpr std::size_t MAX_AHEAD_BYTES = std::size_t{64} << 20;
    // Whether `file` is named ahead for the first frame and not taken yet (queued, being decoded or decoded).
    bool IsNamedAhead(const std::string& file);
    // The decoded picture of `file` named ahead, waited for when a worker has it in hand (see PictureLoader::Take);
    // false when it is not held or it failed. It is held no more.
    bool TakeDecoded(const std::string& file, TextureData& out);
    // The pending records whose pictures are decoded ahead, the oldest first.
    std::vector<Id> DecodedPending();

    // A frame's update begins or ends. At its end the records released in it and not taken back go: they are
    // returned, for their pixels to go too.
    void BeginUpdate() { m_inUpdate = true; }
    std::vector<Id> EndUpdate();
    // The files may have changed, and are read from `sources` from now on: no record shows a file any more, the
    // released ones go (returned), the refusals are forgotten and the workers drop what they hold.
    std::vector<Id> ForgetFiles(const ResourceSources& sources);

    // Changes whenever a handle shows another record or none: a lookup remembered with the same version holds.
    std::uint64_t Version() const { return m_version; }

private:
    friend class PictureCachePeer; // the tests' view of what a load would share

    // Whether a load of `file` now would share pixels already made, so that nothing needs decoding ahead of it: a
    // record lives while a handle shows it, and one released lives until the update ends, the update in which a
    // scene change frees the old scene's pictures and loads the new one's. (A record whose pixels are still to be
    // made needs its decode.)
    bool HasPixelsOf(const std::string& file) const;
    // Keeps the pictures the workers have decoded since the last call, dropping the oldest named past
    // MAX_AHEAD_BYTES.
    void CollectDecoded();
    // Drops the decoded picture named ahead under `key` (a file's key), if there is one.
    void DropAhead(const std::string& key);

    struct Record {
        std::string file;              // loaded from; it shows that file's pixels while m_files names it
        std::vector<HTEXTURE> handles; // oldest first; none while released
        TextureData kept; // a released record's CPU copy
    };

    Record* Find(Id record);
    const Record* Find(Id record) const;
    void Erase(Id record);

    std::unordered_map<Id, Record> m_records;
    std::unordered_map<HTEXTURE, Id> m_handles;
    std::unordered_map<std::string, Id> m_files; // by the files' keys, as m_refused and m_later
    std::vector<Id> m_released; // in this update
    std::set<Id> m_pending;     // records whose pixels are still to be made
    std::unordered_map<std::string, std::string> m_refused;
    std::unordered_set<std::string> m_later;
    // Decoded pictures named ahead, not taken yet, by the files' keys; their ages (when last named), oldest first.
    struct Ahead {
        TextureData data;
        std::uint64_t age = 0;
    };
    std::unordered_map<std::string, Ahead> m_ahead;
    std::map<std::uint64_t, std::string> m_aheadByAge;
    std::size_t m_aheadBytes = 0;
    std::uint64_t m_namings = 0;
    Id m_nextId = 1;
    bool m_inUpdate = false;
    unsigned m_workers = 0;
    std::unique_ptr<PictureLoader> m_loader; // made when the first picture is named for the first frame
    std::uint64_t m_version = 0;
};
