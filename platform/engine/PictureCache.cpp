#include "PictureCache.h"

#include "PictureFile.h"
#include "PictureLoader.h"

#include <algorithm>
#include <utility>

namespace {
const std::vector<HTEXTURE> NO_HANDLES;
const std::string NO_FILE;
} // namespace

PictureCache::PictureCache() = default;
PictureCache::~PictureCache() = default;

PictureCache::Record* PictureCache::Find(Id record) {
    const auto it = m_records.find(record);
    return it == m_records.end() ? nullptr : &it->second;
}

const PictureCache::Record* PictureCache::Find(Id record) const {
    const auto it = m_records.find(record);
    return it == m_records.end() ? nullptr : &it->second;
}

void PictureCache::Erase(Id record) {
    const auto it = m_records.find(record);
    if (it == m_records.end()) return;
    if (!it->second.file.empty()) {
        const auto file = m_files.find(picture_file::FileKey(it->second.file));
        if (file != m_files.end() && file->second == record) m_files.erase(file);
    }
    m_records.erase(it);
    m_pending.erase(record);
}

PictureCache::Id PictureCache::Add(HTEXTURE tex, const std::string& file) {
    const Id id = m_nextId++;
    Record& record = m_records[id];
    record.handles.push_back(tex);
    m_handles[tex] = id;
    ++m_version;
    record.file = file;
    // A file's newer record takes the place of an older one, which shows what the file held when it was read.
    if (!file.empty()) m_files[picture_file::FileKey(file)] = id;
    return id;
}

void PictureCache::Share(HTEXTURE tex, Id id) {
    Record* record = Find(id);
    if (!record) return;
    if (record->handles.empty()) std::erase(m_released, id);
    record->handles.push_back(tex);
    m_handles[tex] = id;
    ++m_version;
}

PictureCache::Id PictureCache::FindFile(const std::string& file) const {
    const auto it = m_files.find(picture_file::FileKey(file));
    return it == m_files.end() ? 0 : it->second;
}

PictureCache::Id PictureCache::RecordOf(HTEXTURE tex) const {
    const auto it = m_handles.find(tex);
    return it == m_handles.end() ? 0 : it->second;
}

const std::vector<HTEXTURE>& PictureCache::HandlesOf(Id record) const {
    const Record* r = Find(record);
    return r ? r->handles : NO_HANDLES;
}

const std::string& PictureCache::FileOf(Id record) const {
    const Record* r = Find(record);
    return r ? r->file : NO_FILE;
}

bool PictureCache::HasPixelsOf(const std::string& file) const {
    const Id id = FindFile(file);
    return id != 0 && !IsPending(id);
}

PictureCache::Id PictureCache::MakeOwn(HTEXTURE tex) {
    const Id id = RecordOf(tex);
    Record* record = Find(id);
    if (!record) return 0;
    if (record->handles.size() == 1) {
        if (FindFile(record->file) == id) m_files.erase(picture_file::FileKey(record->file));
        return id;
    }
    // The others go on showing the file's pixels.
    std::erase(record->handles, tex);
    const Id own = m_nextId++;
    m_records[own].handles.push_back(tex);
    m_handles[tex] = own;
    ++m_version;
    return own;
}

PictureCache::Id PictureCache::Remove(HTEXTURE tex, bool keep, TextureData&& data) {
    const auto handle = m_handles.find(tex);
    if (handle == m_handles.end()) return 0;
    const Id id = handle->second;
    m_handles.erase(handle);
    ++m_version;
    Record* record = Find(id);
    if (!record) return 0;
    std::erase(record->handles, tex);
    if (!record->handles.empty()) return 0;
    if (keep && m_inUpdate && !IsPending(id) && !record->file.empty() && FindFile(record->file) == id) {
        record->kept = std::move(data);
        m_released.push_back(id);
        return 0;
    }
    Erase(id);
    return id;
}

TextureData PictureCache::TakeKept(Id id) {
    Record* record = Find(id);
    return record ? std::exchange(record->kept, TextureData()) : TextureData();
}

void PictureCache::SetPending(Id id, bool pending) {
    if (!pending) m_pending.erase(id);
    else if (Find(id)) m_pending.insert(id);
}

void PictureCache::Refuse(const std::string& file, const std::string& why) {
    if (m_refused.size() < MAX_REFUSED) m_refused.emplace(picture_file::FileKey(file), why);
}

const std::string* PictureCache::RefusalOf(const std::string& file) const {
    const auto it = m_refused.find(picture_file::FileKey(file));
    return it == m_refused.end() ? nullptr : &it->second;
}

bool PictureCache::IsNamedForLater(const std::string& file) const {
    return m_later.count(picture_file::FileKey(file)) > 0;
}

std::vector<PictureCache::Id> PictureCache::EndUpdate() {
    m_inUpdate = false;
    std::vector<Id> gone = std::exchange(m_released, {});
    for (const Id id : gone) Erase(id);
    return gone;
}

std::vector<PictureCache::Id> PictureCache::ForgetFiles(const ResourceSources& sources) {
    m_files.clear();
    m_refused.clear();
    m_ahead.clear();
    m_aheadByAge.clear();
    m_aheadBytes = 0;
    if (m_loader) m_loader->Reset(sources);
    std::vector<Id> gone = std::exchange(m_released, {});
    for (const Id id : gone) Erase(id);
    return gone;
}

// ---------------------------------------------------------------------------------------------------------------
// Pictures named ahead
// ---------------------------------------------------------------------------------------------------------------

void PictureCache::NameAhead(const std::vector<std::string>& files, PictureUse use, const ResourceSources& sources,
                             std::uint64_t batch) {
    if (use == PictureUse::AfterFirstFrame) {
        for (const std::string& file : files)
            if (m_later.size() < MAX_LATER) m_later.insert(picture_file::FileKey(file));
        return;
    }
    if (m_workers == 0) return;
    if (!m_loader) m_loader = std::make_unique<PictureLoader>(m_workers, sources, MAX_AHEAD_BYTES);
    CollectDecoded();
    // A picture whose pixels a handle holds is shared by its next load: nothing to decode; one decoded already is
    // named anew (it goes last among those dropped for room). The pictures of one list are all wanted by the same
    // frame: the largest files go first, as their decodes take longest, and the small ones fill in beside them (or
    // are decoded by the load itself, when no worker has begun them). Pictures of equal size keep their order.
    std::vector<std::pair<std::int64_t, std::string>> bySize;
    for (const std::string& file : files) {
        if (HasPixelsOf(file)) continue;
        const auto ahead = m_ahead.find(picture_file::FileKey(file));
        if (ahead == m_ahead.end()) {
            bySize.emplace_back(picture_file::FileSize(sources, file), file);
            continue;
        }
        auto age = m_aheadByAge.extract(ahead->second.age);
        ahead->second.age = age.key() = ++m_namings;
        m_aheadByAge.insert(std::move(age));
    }
    std::stable_sort(bySize.begin(), bySize.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<std::string> wanted;
    wanted.reserve(bySize.size());
    for (auto& [size, file] : bySize) wanted.push_back(std::move(file));
    m_loader->Want(wanted, batch);
}

void PictureCache::CollectDecoded() {
    if (!m_loader) return;
    for (auto& [file, data] : m_loader->TakeDecoded()) {
        const std::string key = picture_file::FileKey(file);
        DropAhead(key); // not held twice: a name is queued only while its picture is not held here
        Ahead& ahead = m_ahead[key];
        ahead.data = std::move(data);
        ahead.age = ++m_namings;
        m_aheadByAge.emplace(ahead.age, key);
        m_aheadBytes += ahead.data.pixels.size() * sizeof(std::uint32_t);
    }
    while (m_aheadBytes > MAX_AHEAD_BYTES && !m_aheadByAge.empty()) DropAhead(m_aheadByAge.begin()->second);
}

void PictureCache::DropAhead(const std::string& key) {
    const auto it = m_ahead.find(key);
    if (it == m_ahead.end()) return;
    m_aheadBytes -= it->second.data.pixels.size() * sizeof(std::uint32_t);
    m_aheadByAge.erase(it->second.age);
    m_ahead.erase(it);
}

bool PictureCache::IsNamedAhead(const std::string& file) {
    return m_ahead.count(picture_file::FileKey(file)) > 0 || (m_loader && m_loader->Holds(file));
}

bool PictureCache::TakeDecoded(const std::string& file, TextureData& out) {
    CollectDecoded();
    const auto ahead = m_ahead.find(picture_file::FileKey(file));
    if (ahead == m_ahead.end()) return m_loader && m_loader->Take(file, out);
    out = std::move(ahead->second.data);
    m_aheadBytes -= out.pixels.size() * sizeof(std::uint32_t);
    m_aheadByAge.erase(ahead->second.age);
    m_ahead.erase(ahead);
    return true;
}

std::vector<PictureCache::Id> PictureCache::DecodedPending() {
    CollectDecoded();
    // Called every frame: looked up from the decoded pictures (few, usually none) rather than from every texture
    // put off, whose files' keys would be made again each time. A file's pending record is the one its key names.
    std::vector<Id> decoded;
    for (const auto& [key, ahead] : m_ahead) {
        const auto file = m_files.find(key);
        if (file != m_files.end() && IsPending(file->second)) decoded.push_back(file->second);
    }
    std::sort(decoded.begin(), decoded.end());
    return decoded;
}
