#pragma once
// The engine's picture cache: which picture stands behind each texture handle, so that a picture file is read,
// decoded and uploaded once however many handles show it, on every engine alike.
//
// Every texture has a record behind its handle. A picture file loaded again while a record shows that file's
// pixels, unwritten, gets a new handle on that record; a record counts the handles that show it and lives while one
// does. A handle about to get pixels of its own (written through a lock) leaves a shared record for a new one of its
// own; a record written shows no file any more. A freed handle is gone at once. When the last handle of a file's
// record goes during a frame's update, the record stays until the update ends (EndUpdate), so that a scene change,
// which frees the old scene's pictures before the new scene loads its own, shares the pictures both show.
//
// The pixels live with the engine (a handle's CPU copy) and its graphics device (the GL textures, kept by record);
// this class only says which record a handle shows, and when a record goes. Main thread only.

#include "Engine.h"
#include "TextureData.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class PictureCache {
public:
    using Id = std::uint32_t; // a record; 0 is none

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

    // Whether a load of `file` now would share pixels already made, so that nothing needs decoding ahead of it: a
    // record lives while a handle shows it, and one released lives until the update ends, the update in which a
    // scene change frees the old scene's pictures and loads the new one's. (A record whose pixels are still to be
    // made needs its decode.)
    bool HasPixelsOf(const std::string& file) const;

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
    bool IsPending(Id record) const;
    // The records whose pixels are still to be made.
    std::vector<Id> PendingRecords() const;

    // Files found but refused, with why (at most MAX_REFUSED; forgotten with the files): a load of one is refused
    // again without reading it. Null when `file` was not refused.
    static constexpr std::size_t MAX_REFUSED = 1024;
    void Refuse(const std::string& file, const std::string& why);
    const std::string* RefusalOf(const std::string& file) const;
    // Pictures named for after the first frame (at most MAX_LATER).
    static constexpr std::size_t MAX_LATER = 4096;
    void NameForLater(const std::string& file);
    bool IsNamedForLater(const std::string& file) const { return m_later.count(file) > 0; }

    // A frame's update begins or ends. At its end the records released in it and not taken back go: they are
    // returned, for their pixels to go too.
    void BeginUpdate() { m_inUpdate = true; }
    std::vector<Id> EndUpdate();
    // The files may have changed: no record shows a file from now on, the released ones go (returned) and the
    // refusals are forgotten.
    std::vector<Id> ForgetFiles();

    // Changes whenever a handle shows another record or none: a lookup remembered with the same version holds.
    std::uint64_t Version() const { return m_version; }

private:
    struct Record {
        std::string file;              // loaded from; it shows that file's pixels while m_files names it
        std::vector<HTEXTURE> handles; // oldest first; none while released
        bool pending = false;
        TextureData kept; // a released record's CPU copy
    };

    Record* Find(Id record);
    const Record* Find(Id record) const;
    void Erase(Id record);

    std::unordered_map<Id, Record> m_records;
    std::unordered_map<HTEXTURE, Id> m_handles;
    std::unordered_map<std::string, Id> m_files;
    std::vector<Id> m_released; // in this update
    std::unordered_map<std::string, std::string> m_refused;
    std::unordered_set<std::string> m_later;
    Id m_nextId = 1;
    bool m_inUpdate = false;
    std::uint64_t m_version = 0;
};
