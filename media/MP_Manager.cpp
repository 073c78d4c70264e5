// The particle manager: start-up loading of every emitter, the id table and list, duplication and deletion for
// owners, the per-frame clock, the restart copies, and the atlases built from the library's atlas changes.
#include "MP_Manager.h"

#include "MP_Atlas.h"
#include "MP_Copy.h"
#include "MP_Device.h"
#include "MP_Emitter.h"
#include "platform/particles/Magic.h"

#include <algorithm>
#include <cstring>

// Built on the first call; the language makes this construction happen once even with concurrent
// callers.
MP_Manager& MP_Manager::GetInstance() {
    static MP_Manager manager;
    return manager;
}

// The table starts with 10 empty slots, matching the initial m_capacity.
MP_Manager::MP_Manager() : m_table(10) {}

MP_Manager::~MP_Manager() { Destroy(); }

void MP_Manager::Initialization(std::unique_ptr<MP_Platform> platform, int interpolation, int loop, int position,
                                int atlasWidth, int atlasHeight, int frameStep, float startingScale, float scaleStep,
                                bool keepCopies) {
    m_platform = std::move(platform);
    m_interpolation = interpolation;
    m_loop = loop;
    m_position = position;
    m_atlasWidth = atlasWidth;
    m_atlasHeight = atlasHeight;
    m_frameStep = frameStep;
    m_scaleStep = scaleStep;
    m_keepCopies = keepCopies;
    // The starting scale goes straight to the library and is not stored in the manager.
    Magic_SetCleverModeForAtlas(true);
    Magic_SetStartingScaleForAtlas(startingScale);
}

void MP_Manager::Destroy() {
    // Emitters first: they give their copies back to the manager.
    m_ids.clear();
    // Resetting each entry runs the emitter destructor, which calls ReleaseCopy while m_copies
    // still exists and unloads the library handle.
    for (auto& emitter : m_table) emitter.reset();
    for (auto& atlas : m_atlases)
        if (atlas) atlas->Destroy();
    m_atlases.clear();
    m_copies.clear();
    m_platform.reset();
    m_count = 0;
    // Capacity and table go back to the 10 empty slots of the constructor; the settings below
    // match the member defaults.
    m_capacity = 10;
    m_table.clear();
    m_table.resize(10);
    m_interpolation = m_loop = 1;
    m_position = 2;
    m_atlasWidth = m_atlasHeight = 1024;
    m_frameStep = 1;
    m_scaleStep = 0.01f;
    m_keepCopies = false;
    m_cursorId = m_cursorIndex = -1;
    m_refreshAtlas = false;
    // With m_lastTick back at 0, the next UpdateByTimer measures from tick 0 again.
    m_lastTick = 0;
    m_lastStep = 0.01;
    // The library is reset last, after every emitter has unloaded its own handle.
    Magic_DestroyAll();
}

// ---------------------------------------------------------------------------------------------------------------
// Loading
// ---------------------------------------------------------------------------------------------------------------

void MP_Manager::LoadAllEmitters() {
    // Without a platform nothing is loaded and the atlases are not refreshed either.
    if (!m_platform) return;
    const MP_StringW folder = m_platform->GetDataFolder();
    for (const wchar_t* name = m_platform->FindFirst(); name; name = m_platform->FindNext()) {
        // Names starting with a dot, such as the "." and ".." entries, are skipped.
        if (name[0] == L'.') continue;
        const MP_String path = m_platform->Utf16ToUtf8(folder + MP_StringW(name));
        const int file = Magic_OpenFile(path.c_str());
        // An open result of 0 or below is treated as a failure. Opened files stay open until
        // CloseFiles.
        if (file <= 0) continue;
        LoadFolder(file, "");
    }
    // Atlases are built once after every file is read, so all emitters that need one share a
    // single build.
    RefreshAtlas();
}

void MP_Manager::LoadFolder(int file, const char* name) {
    // Enters the folder, loads its emitters, recurses into subfolders, then steps back with "..".
    // The root call passes an empty name.
    Magic_SetCurrentFolder(file, name);
    MAGIC_FIND_DATA find;
    for (const char* entry = Magic_FindFirst(file, &find, MAGIC_FOLDER | MAGIC_EMITTER); entry;
         entry = Magic_FindNext(file, &find)) {
        if (find.type == MAGIC_EMITTER) LoadEmitter(file, entry);
        else LoadFolder(file, entry);
    }
    Magic_SetCurrentFolder(file, "..");
}

void MP_Manager::LoadEmitter(int file, const char* name) {
    const int id = Magic_LoadEmitter(file, name);
    // An id of 0 or below is treated as a failed load and the emitter is skipped.
    if (id <= 0) return;
    auto emitter = std::make_unique<MP_Emitter>(id, this);
    // The file name is recorded only for files with textures, and only when a platform is there to
    // convert it.
    if (Magic_HasTextures(file) && m_platform) emitter->m_file = m_platform->Utf8ToUtf16(Magic_GetFileName(file));
    MP_Emitter* added = emitter.get();
    AddEmitter(std::move(emitter));
    if (m_interpolation != 0) Magic_SetInterpolationMode(id, m_interpolation == 1);
    Magic_SetLoopMode(id, m_loop);
    if (m_position == 0 || m_position == 1) {
        Magic_SetEmitterPositionMode(id, m_position);
        Magic_SetEmitterDirectionMode(id, m_position);
    }
    // Emitters whose file has no static atlas are left for the shared build in RefreshAtlas; the
    // rest are flagged so that build skips them.
    if (Magic_GetStaticAtlasCount(file) == 0) m_refreshAtlas = true;
    else added->m_isAtlas = true;
}

void MP_Manager::AddEmitter(std::unique_ptr<MP_Emitter> emitter) {
    const int id = emitter->GetEmitter();
    if (id >= m_capacity) {
        // For example, id 23 with capacity 10 gives (2+1)*10 = 30 slots, and id 10 gives 20.
        m_capacity = (id / 10 + 1) * 10; // the table grows in steps of 10 until the id fits
        m_table.resize(static_cast<std::size_t>(m_capacity));
    }
    // The id is used directly as the table index and appended to m_ids, which keeps loading order
    // for iteration.
    m_table[static_cast<std::size_t>(id)] = std::move(emitter);
    m_ids.push_back(id);
    ++m_count;
}

void MP_Manager::CloseFiles() {
    // Atlases are refreshed while the files are still open, then every library file is closed.
    RefreshAtlas();
    Magic_CloseAllFiles();
}

void MP_Manager::StopAllEmitters() {
    // Emitters already in state 0 are left untouched by SetState's early return.
    for (int id : m_ids)
        if (MP_Emitter* emitter = GetEmitter(id)) emitter->SetState(0);
}

// ---------------------------------------------------------------------------------------------------------------
// Atlases
// ---------------------------------------------------------------------------------------------------------------

void MP_Manager::RefreshAtlas() {
    // The flag is cleared before the build; each emitter collected is marked, so a later refresh
    // does not include it again.
    if (m_refreshAtlas) {
        m_refreshAtlas = false;
        std::vector<int> ids;
        for (int id : m_ids) {
            MP_Emitter* emitter = GetEmitter(id);
            if (emitter && !emitter->m_isAtlas) {
                emitter->m_isAtlas = true;
                ids.push_back(id);
            }
        }
        // No build is requested for an empty list, but the pending changes are still applied
        // below.
        if (!ids.empty())
            Magic_CreateAtlasesForEmitters(m_atlasWidth, m_atlasHeight, static_cast<int>(ids.size()), ids.data(),
                                           m_frameStep, m_scaleStep);
    }
    ApplyAtlasChanges();
}

void MP_Manager::ApplyAtlasChanges() {
    MAGIC_CHANGE_ATLAS change;
    // Drains every queued change; the position in m_atlases is the library's atlas index.
    while (Magic_GetNextAtlasChange(&change) == MAGIC_SUCCESS) {
        // An index outside the list leaves atlas null, so load and clean changes for it are
        // ignored.
        const bool known = change.index >= 0 && change.index < static_cast<int>(m_atlases.size());
        MP_Atlas* atlas = known ? m_atlases[static_cast<std::size_t>(change.index)].get() : nullptr;
        switch (change.type) {
        case MAGIC_CHANGE_ATLAS_CREATE: {
            // Without a device the slot stays empty, so later indices still match the library's.
            MP_Device* device = MP_Device::GetDevice();
            m_atlases.push_back(device ? device->NewAtlas(change.width, change.height, change.file) : nullptr);
            break;
        }
        case MAGIC_CHANGE_ATLAS_DELETE:
            if (!known) break;
            if (atlas) atlas->Destroy();
            // Erasing moves every later atlas down by one index.
            m_atlases.erase(m_atlases.begin() + change.index);
            break;
        case MAGIC_CHANGE_ATLAS_LOAD:
            if (atlas) atlas->LoadFrame(change);
            break;
        case MAGIC_CHANGE_ATLAS_CLEAN:
            if (atlas) atlas->ClearRect(change);
            break;
        default:
            break;
        }
    }
    // Every atlas ends its run of changes once per batch, even if no change touched it.
    for (auto& atlas : m_atlases)
        if (atlas) atlas->EndChanges();
}

void MP_Manager::ReloadAtlases() {
    for (auto& atlas : m_atlases)
        if (atlas) atlas->Destroy();
    // Emptying the list first means the create changes applied next fill it again from index 0.
    m_atlases.clear();
    Magic_ReloadAtlases();
    ApplyAtlasChanges();
}

MP_Atlas* MP_Manager::GetAtlas(int index) const {
    if (index < 0 || index >= static_cast<int>(m_atlases.size())) return nullptr;
    return m_atlases[static_cast<std::size_t>(index)].get();
}

// ---------------------------------------------------------------------------------------------------------------
// Emitters for owners
// ---------------------------------------------------------------------------------------------------------------

MP_Emitter* MP_Manager::GetEmitter(int id) const {
    // Negative ids, ids at or beyond the capacity, and empty slots all give null.
    if (id < 0 || id >= m_capacity || static_cast<std::size_t>(id) >= m_table.size()) return nullptr;
    return m_table[static_cast<std::size_t>(id)].get();
}

MP_Emitter* MP_Manager::GetEmitterByName(const char* name) const {
    if (!name) return nullptr;
    for (int id : m_ids) {
        MP_Emitter* emitter = GetEmitter(id);
        const char* own = emitter ? emitter->GetEmitterName() : nullptr;
        // The search is linear in loading order, and emitters for which the library gives no name
        // are passed over.
        if (own && std::strcmp(own, name) == 0) return emitter;
    }
    return nullptr;
}

int MP_Manager::DuplicateEmitter(int id) {
    MP_Emitter* source = GetEmitter(id);
    if (!source) return 0;
    // A first-interval source without a copy is restarted once, so it takes its copy and the
    // duplicate can share it.
    if (Magic_IsInterval1(source->m_emitter) && !source->m_copy) source->Restart();
    const int newId = Magic_DuplicateEmitter(source->m_emitter);
    if (newId <= 0) return 0;
    // The new emitter starts with a restart pending, so its first update rewinds it.
    auto copy = std::make_unique<MP_Emitter>(newId, this);
    copy->m_state = source->m_state;
    copy->m_isAtlas = source->m_isAtlas;
    copy->m_z = source->m_z;
    copy->m_copy = source->m_copy;
    // The shared copy gains one reference, which the duplicate's destructor gives back.
    if (copy->m_copy) copy->m_copy->IncReference();
    copy->m_file = source->m_file;
    AddEmitter(std::move(copy));
    return newId;
}

int MP_Manager::DeleteEmitter(int id) {
    const auto it = std::find(m_ids.begin(), m_ids.end(), id);
    // An id not in the list returns -2 and changes nothing.
    if (m_count == 0 || it == m_ids.end()) return -2;
    m_ids.erase(it);
    --m_count;
    // A cursor on the deleted id is dropped; GetNextEmitter then searches for it, finds nothing
    // and ends the iteration.
    if (m_cursorId == id) m_cursorId = m_cursorIndex = -1;
    // Resetting the slot runs the destructor, which releases the copy and unloads the library
    // emitter; the slot can be filled again.
    m_table[static_cast<std::size_t>(id)].reset();
    return -1;
}

int MP_Manager::GetFirstEmitter() {
    if (m_ids.empty()) {
        m_cursorId = m_cursorIndex = -1;
        return 0;
    }
    m_cursorIndex = 0;
    m_cursorId = m_ids[0];
    return m_cursorId;
}

int MP_Manager::GetNextEmitter(int id) {
    int index = -1;
    // The cursor is trusted only if its index still holds this id; after an erase shifts the list,
    // the search finds the id's new place.
    if (id == m_cursorId && m_cursorIndex >= 0 && m_cursorIndex < static_cast<int>(m_ids.size()) &&
        m_ids[static_cast<std::size_t>(m_cursorIndex)] == id) {
        index = m_cursorIndex;
    } else {
        const auto it = std::find(m_ids.begin(), m_ids.end(), id);
        if (it != m_ids.end()) index = static_cast<int>(it - m_ids.begin());
    }
    // An unknown id or the last id ends the iteration, returns 0 and clears the cursor.
    if (index < 0 || index + 1 >= static_cast<int>(m_ids.size())) {
        m_cursorId = m_cursorIndex = -1;
        return 0;
    }
    m_cursorIndex = index + 1;
    m_cursorId = m_ids[static_cast<std::size_t>(m_cursorIndex)];
    return m_cursorId;
}

// ---------------------------------------------------------------------------------------------------------------
// Clock and copies
// ---------------------------------------------------------------------------------------------------------------

void MP_Manager::UpdateByTimer() {
    // Without a platform every step is 0.01.
    double step = 0.01;
    if (m_platform) {
        const std::uint32_t tick = m_platform->GetTick();
        // The difference is taken modulo 2^32, so the tick may wrap around; a tick that went back is ignored.
        const std::uint32_t diff = tick - m_lastTick;
        // For example, last 0xFFFFFFF0 and tick 0x10 give a difference of 32. A tick that went
        // back gives a difference of at least 2^31 and is ignored, and so is 0; in both cases
        // m_lastTick stays unchanged.
        if (diff != 0 && diff < 0x80000000u) {
            // A difference of 700 gives 0.01 but still moves m_lastTick, so the next step is
            // measured from now. On the first call the difference is the raw tick.
            step = diff > 500 ? 0.01 : static_cast<double>(diff);
            m_lastTick = tick;
        }
    }
    m_lastStep = step;
    for (std::size_t i = 0; i < m_ids.size(); ++i) {
        MP_Emitter* emitter = GetEmitter(m_ids[i]);
        // Update can set an emitter to state 0, but it never changes m_ids, so this index loop
        // stays valid.
        if (emitter && (emitter->GetState() == 1 || emitter->GetState() == 2)) emitter->Update(step);
    }
}

MP_Copy* MP_Manager::TakeCopy(int emitter) {
    const int identity = Magic_GetEmitterID(emitter);
    // With keep-copies there is one copy per library identity, reused with an added reference;
    // otherwise every call makes a new copy.
    if (m_keepCopies) {
        for (auto& copy : m_copies) {
            if (copy->GetEmitterIdentity() == identity) {
                copy->IncReference();
                return copy.get();
            }
        }
    }
    m_copies.push_back(std::make_unique<MP_Copy>(identity));
    return m_copies.back().get();
}

void MP_Manager::ReleaseCopy(MP_Copy* copy) {
    // With keep-copies, copies are never freed here; they live until Destroy.
    if (!copy || m_keepCopies) return;
    // The copy is deleted only when its count reaches 0; it is matched by pointer.
    if (copy->DecReference() > 0) return;
    m_copies.erase(std::remove_if(m_copies.begin(), m_copies.end(),
                                  [copy](const std::unique_ptr<MP_Copy>& c) { return c.get() == copy; }),
                   m_copies.end());
}
