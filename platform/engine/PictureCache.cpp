#include "PictureCache.h"

#include <algorithm>
#include <utility>

namespace {
const std::vector<HTEXTURE> NO_HANDLES;
const std::string NO_FILE;
} // namespace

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
        const auto file = m_files.find(it->second.file);
        if (file != m_files.end() && file->second == record) m_files.erase(file);
    }
    m_records.erase(it);
}

PictureCache::Id PictureCache::Add(HTEXTURE tex, const std::string& file) {
    const Id id = m_nextId++;
    Record& record = m_records[id];
    record.handles.push_back(tex);
    m_handles[tex] = id;
    ++m_version;
    record.file = file;
    // A file's newer record takes the place of an older one, which shows what the file held when it was read.
    if (!file.empty()) m_files[file] = id;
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
    const auto it = m_files.find(file);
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
    const Record* r = Find(FindFile(file));
    return r && !r->pending;
}

PictureCache::Id PictureCache::MakeOwn(HTEXTURE tex) {
    const Id id = RecordOf(tex);
    Record* record = Find(id);
    if (!record) return 0;
    if (record->handles.size() == 1) {
        if (FindFile(record->file) == id) m_files.erase(record->file);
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
    if (keep && m_inUpdate && !record->pending && !record->file.empty() && FindFile(record->file) == id) {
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
    if (Record* record = Find(id)) record->pending = pending;
}

bool PictureCache::IsPending(Id id) const {
    const Record* record = Find(id);
    return record && record->pending;
}

std::vector<PictureCache::Id> PictureCache::PendingRecords() const {
    std::vector<Id> pending;
    for (const auto& [id, record] : m_records)
        if (record.pending) pending.push_back(id);
    std::sort(pending.begin(), pending.end());
    return pending;
}

void PictureCache::Refuse(const std::string& file, const std::string& why) {
    if (m_refused.size() < MAX_REFUSED) m_refused.emplace(file, why);
}

const std::string* PictureCache::RefusalOf(const std::string& file) const {
    const auto it = m_refused.find(file);
    return it == m_refused.end() ? nullptr : &it->second;
}

void PictureCache::NameForLater(const std::string& file) {
    if (m_later.size() < MAX_LATER) m_later.insert(file);
}

std::vector<PictureCache::Id> PictureCache::EndUpdate() {
    m_inUpdate = false;
    std::vector<Id> gone = std::exchange(m_released, {});
    for (const Id id : gone) Erase(id);
    return gone;
}

std::vector<PictureCache::Id> PictureCache::ForgetFiles() {
    m_files.clear();
    m_refused.clear();
    std::vector<Id> gone = std::exchange(m_released, {});
    for (const Id id : gone) Erase(id);
    return gone;
}
