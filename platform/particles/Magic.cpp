// The library's C-style interface over one process-wide state: the open files, the emitters by id, the atlas
// packer, and the particle lists of the emitter being drawn. Each function checks its handles and pointers and
// answers an unknown one with its failure value, so callers holding stale ids cannot reach freed memory.
#include "Magic.h"

#include "AtlasPacker.h"
#include "EmitterInstance.h"
#include "PtcParser.h"
#include "TextCodec.h"

#include <climits>
#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

using particles::EmitterInstance;

namespace {

// current is the folder that FindFirst and Magic_LoadEmitter work in; it points into this file's
// own folder tree.
struct OpenFile {
    unsigned serial = 0; // unique for the whole run of the process, unlike handles
    std::unique_ptr<particles::PtcFile> file;
    const particles::FolderDef* current = nullptr;
};

// A run of consecutive layers with the same atlas and blend; first and count index
// Library::vertices.
struct RenderList {
    int atlas = 0;
    bool intense = false;
    std::size_t first = 0;
    std::size_t count = 0;
};

struct Library {
    std::map<int, std::unique_ptr<OpenFile>> files;
    int nextFile = 1;
    unsigned nextSerial = 1; // not reset by Magic_DestroyAll
    std::map<int, std::unique_ptr<EmitterInstance>> emitters;
    int nextEmitter = 1;
    // The base from which the parser numbers a file's emitters, so emitters of different files get
    // different identities.
    int nextIdentity = 1;
    particles::AtlasPacker atlases;
    std::string lastError;
    // The particles of the emitter being drawn, grouped into lists.
    std::vector<MAGIC_PARTICLE_VERTEXES> vertices;
    std::vector<RenderList> lists;
    std::size_t listIndex = 0;
    std::size_t vertexIndex = 0;
    // Buffers of the text converters.
    std::string text8;
    std::u16string text16;
};

// Never destroyed: the particle manager is a static object too and may unload its emitters during exit, after
// a static library state would already be gone. It stays reachable, so it is not a leak.
Library& Lib() {
    static Library* library = new Library;
    return *library;
}

OpenFile* FindFile(HM_FILE file) {
    const auto it = Lib().files.find(file);
    return it == Lib().files.end() ? nullptr : it->second.get();
}

EmitterInstance* FindEmitter(HM_EMITTER emitter) {
    const auto it = Lib().emitters.find(emitter);
    return it == Lib().emitters.end() ? nullptr : it->second.get();
}

// Example: id 1 gives 2654435761 + 12345 = 2654448106, and neighbouring ids give seeds far apart.
std::uint32_t SeedFor(int id) { return static_cast<std::uint32_t>(id) * 2654435761u + 12345u; }

// Callers pass the seed of lib.nextEmitter, which is the id this function assigns.
HM_EMITTER AddEmitter(std::unique_ptr<EmitterInstance> instance) {
    Library& lib = Lib();
    if (lib.nextEmitter == INT_MAX) return 0; // ids are never reused, so they can run out
    const int id = lib.nextEmitter++;
    // Every layer's image is retained here, and Magic_UnloadEmitter releases the same layers.
    for (const auto& layer : instance->Def().layers) lib.atlases.Retain(layer);
    lib.emitters[id] = std::move(instance);
    return id;
}

bool ReadWholeFile(const char* path, std::string& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open the file";
        return false;
    }
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    // tellg gives -1 on failure; the size is checked before any buffer is allocated.
    if (size < 0 || static_cast<std::size_t>(size) > particles::PTC_MAX_FILE_BYTES) {
        error = "file too large or unreadable";
        return false;
    }
    in.seekg(0);
    out.assign(static_cast<std::size_t>(size), '\0');
    if (size > 0 && !in.read(out.data(), size)) {
        error = "cannot read the file";
        return false;
    }
    return true;
}

// True when `folder` is one of the file's folders: a record kept from a file since closed is refused.
bool FolderOf(const particles::FolderDef& root, const void* folder, int depth = 0) {
    if (&root == folder) return true;
    // The depth is bounded so that a deep tree cannot exhaust the stack.
    if (depth > particles::PTC_MAX_DEPTH) return false;
    for (const auto& entry : root.entries)
        if (entry.isFolder && FolderOf(*entry.folder, folder, depth + 1)) return true;
    return false;
}

const char* FillFind(MAGIC_FIND_DATA* data) {
    const auto* folder = static_cast<const particles::FolderDef*>(data->folder);
    // next moves past skipped entries too, so the following call resumes after them.
    while (folder && data->next >= 0 && static_cast<std::size_t>(data->next) < folder->entries.size()) {
        const auto& entry = folder->entries[static_cast<std::size_t>(data->next++)];
        const int type = entry.isFolder ? MAGIC_FOLDER : MAGIC_EMITTER;
        if ((data->mode & type) == 0) continue;
        data->type = type;
        // The name points into the open file and stays valid only while that file is open.
        data->name = entry.Name().c_str();
        return data->name;
    }
    // A null name marks the end of the listing.
    data->name = nullptr;
    return nullptr;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// Files
// ---------------------------------------------------------------------------------------------------------------

HM_FILE Magic_OpenFile(const char* utf8Path) {
    Library& lib = Lib();
    // Cleared first, so the error always describes this call.
    lib.lastError.clear();
    if (!utf8Path || !*utf8Path) {
        lib.lastError = "no file name";
        return 0;
    }
    std::string text;
    if (!ReadWholeFile(utf8Path, text, lib.lastError)) return 0;
    particles::PtcParser parser;
    auto file = parser.Parse(text, utf8Path, lib.nextIdentity);
    if (!file) {
        lib.lastError = parser.Error();
        return 0;
    }
    // Checked after parsing, and nextIdentity advances only on success, so a failed open uses up
    // no identities.
    if (lib.nextFile == INT_MAX) {
        lib.lastError = "too many files";
        return 0;
    }
    lib.nextIdentity += file->emitterCount;
    auto open = std::make_unique<OpenFile>();
    open->current = &file->root;
    open->serial = lib.nextSerial++;
    open->file = std::move(file);
    const int handle = lib.nextFile++;
    lib.files[handle] = std::move(open);
    return handle;
}

// Closing an unknown handle does nothing. Loaded emitters hold their definitions through shared
// pointers and keep working.
void Magic_CloseFile(HM_FILE file) { Lib().files.erase(file); }

void Magic_CloseAllFiles() { Lib().files.clear(); }

const char* Magic_GetLastError() { return Lib().lastError.c_str(); }

bool Magic_SetCurrentFolder(HM_FILE file, const char* name) {
    OpenFile* f = FindFile(file);
    if (!f || !name) return false;
    const std::string_view n(name);
    // An empty name or "/" goes to the root, and ".." at the root stays there and still succeeds.
    // Any other name must be a direct subfolder; otherwise the folder is unchanged and the call
    // fails.
    if (n.empty() || n == "/") {
        f->current = &f->file->root;
        return true;
    }
    if (n == "..") {
        if (f->current->parent) f->current = f->current->parent;
        return true;
    }
    for (const auto& entry : f->current->entries) {
        if (entry.isFolder && entry.folder->name == n) {
            f->current = entry.folder.get();
            return true;
        }
    }
    return false;
}

const char* Magic_FindFirst(HM_FILE file, MAGIC_FIND_DATA* data, int mode) {
    if (!data) return nullptr;
    OpenFile* f = FindFile(file);
    data->mode = mode;
    // An unknown file leaves folder null, so FillFind returns null at once.
    data->folder = f ? f->current : nullptr;
    data->serial = f ? f->serial : 0;
    data->next = 0;
    return FillFind(data);
}

const char* Magic_FindNext(HM_FILE file, MAGIC_FIND_DATA* data) {
    if (!data) return nullptr;
    OpenFile* f = FindFile(file);
    // The serial and FolderOf checks keep find data from another, closed or reopened file from
    // being followed into its folders.
    if (!f || f->serial != data->serial || !FolderOf(f->file->root, data->folder)) {
        data->name = nullptr;
        return nullptr;
    }
    return FillFind(data);
}

const char* Magic_GetFileName(HM_FILE file) {
    OpenFile* f = FindFile(file);
    return f ? f->file->path.c_str() : nullptr;
}

bool Magic_HasTextures(HM_FILE file) {
    OpenFile* f = FindFile(file);
    return f && f->file->hasTextures;
}

// Always 0: this packer never builds static atlases.
int Magic_GetStaticAtlasCount(HM_FILE) { return 0; }

// ---------------------------------------------------------------------------------------------------------------
// Emitters
// ---------------------------------------------------------------------------------------------------------------

HM_EMITTER Magic_LoadEmitter(HM_FILE file, const char* name) {
    OpenFile* f = FindFile(file);
    if (!f || !name) return 0;
    // Only the current folder is searched, and the first emitter with the name wins.
    for (const auto& entry : f->current->entries) {
        if (entry.isFolder || entry.emitter->name != name) continue;
        const int id = Lib().nextEmitter;
        return AddEmitter(std::make_unique<EmitterInstance>(entry.emitter, SeedFor(id)));
    }
    return 0;
}

int Magic_UnloadEmitter(HM_EMITTER emitter) {
    Library& lib = Lib();
    const auto it = lib.emitters.find(emitter);
    if (it == lib.emitters.end()) return MAGIC_ERROR;
    // Releasing may queue clean changes; an atlas left empty is deleted only by the next
    // Magic_CreateAtlasesForEmitters.
    for (const auto& layer : it->second->Def().layers) lib.atlases.Release(layer);
    lib.emitters.erase(it);
    return MAGIC_SUCCESS;
}

HM_EMITTER Magic_DuplicateEmitter(HM_EMITTER emitter) {
    EmitterInstance* source = FindEmitter(emitter);
    if (!source) return 0;
    const int id = Lib().nextEmitter;
    return AddEmitter(std::make_unique<EmitterInstance>(*source, SeedFor(id)));
}

const char* Magic_GetEmitterName(HM_EMITTER emitter) {
    EmitterInstance* e = FindEmitter(emitter);
    return e ? e->Def().name.c_str() : nullptr;
}

int Magic_GetEmitterID(HM_EMITTER emitter) {
    EmitterInstance* e = FindEmitter(emitter);
    return e ? e->Def().identity : 0;
}

void Magic_SetInterpolationMode(HM_EMITTER emitter, bool on) {
    if (EmitterInstance* e = FindEmitter(emitter)) e->SetInterpolation(on);
}

bool Magic_IsInterpolationMode(HM_EMITTER emitter) {
    EmitterInstance* e = FindEmitter(emitter);
    return e && e->Interpolation();
}

void Magic_SetLoopMode(HM_EMITTER emitter, int mode) {
    if (EmitterInstance* e = FindEmitter(emitter)) e->SetLoop(mode != 0);
}

int Magic_GetLoopMode(HM_EMITTER emitter) {
    EmitterInstance* e = FindEmitter(emitter);
    return e && e->Loop() ? 1 : 0;
}

void Magic_SetEmitterPositionMode(HM_EMITTER emitter, int mode) {
    if (EmitterInstance* e = FindEmitter(emitter)) e->SetPositionMode(mode);
}

void Magic_SetEmitterDirectionMode(HM_EMITTER emitter, int mode) {
    if (EmitterInstance* e = FindEmitter(emitter)) e->SetDirectionMode(mode);
}

void Magic_SetEmitterPosition(HM_EMITTER emitter, const MAGIC_POSITION* position) {
    EmitterInstance* e = FindEmitter(emitter);
    if (e && position) e->SetPosition(position->x, position->y);
}

void Magic_GetEmitterPosition(HM_EMITTER emitter, MAGIC_POSITION* position) {
    EmitterInstance* e = FindEmitter(emitter);
    if (!e || !position) return;
    position->x = e->X();
    position->y = e->Y();
}

// ---------------------------------------------------------------------------------------------------------------
// Running
// ---------------------------------------------------------------------------------------------------------------

bool Magic_Update(HM_EMITTER emitter, double ms) {
    EmitterInstance* e = FindEmitter(emitter);
    return e && e->Update(ms);
}

double Magic_GetUpdateTime(HM_EMITTER emitter) {
    EmitterInstance* e = FindEmitter(emitter);
    return e ? e->Def().updateStepMs : 0.0;
}

void Magic_Restart(HM_EMITTER emitter) {
    if (EmitterInstance* e = FindEmitter(emitter)) e->Restart();
}

void Magic_Stop(HM_EMITTER emitter) {
    if (EmitterInstance* e = FindEmitter(emitter)) e->Stop();
}

void Magic_SetInterrupt(HM_EMITTER emitter, bool on) {
    if (EmitterInstance* e = FindEmitter(emitter)) e->SetInterrupt(on);
}

bool Magic_IsInterrupt(HM_EMITTER emitter) {
    EmitterInstance* e = FindEmitter(emitter);
    return e && e->Interrupt();
}

bool Magic_InInterval(HM_EMITTER emitter) {
    EmitterInstance* e = FindEmitter(emitter);
    return e && e->InInterval();
}

bool Magic_IsInterval1(HM_EMITTER emitter) {
    EmitterInstance* e = FindEmitter(emitter);
    // True when the definition has a warm-up, regardless of the emitter's current state.
    return e && e->Def().warmupMs > 0;
}

void Magic_EmitterToInterval1(HM_EMITTER emitter, float speedFactor, const char* /*tempFile*/) {
    // The temporary file is ignored; the warm-up is simulated in memory.
    if (EmitterInstance* e = FindEmitter(emitter)) e->ToInterval1(speedFactor);
}

int Magic_GetParticleCount(HM_EMITTER emitter) {
    EmitterInstance* e = FindEmitter(emitter);
    return e ? e->ParticleCount() : 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Atlases
// ---------------------------------------------------------------------------------------------------------------

void Magic_SetCleverModeForAtlas(bool on) { Lib().atlases.SetClever(on); }

void Magic_SetStartingScaleForAtlas(float scale) { Lib().atlases.SetStartingScale(scale); }

void Magic_CreateAtlasesForEmitters(int width, int height, int count, const HM_EMITTER* emitters, int /*frameStep*/,
                                    float scaleStep) {
    if (!emitters || count <= 0) return;
    std::vector<const particles::LayerDef*> layers;
    // Unknown handles are skipped and repeated layers are allowed, since Build keeps one entry per
    // image; frameStep is ignored.
    for (int i = 0; i < count; ++i)
        if (EmitterInstance* e = FindEmitter(emitters[i]))
            for (const auto& layer : e->Def().layers) layers.push_back(&layer);
    Lib().atlases.Build(width, height, layers, scaleStep);
}

void Magic_ReloadAtlases() { Lib().atlases.Reissue(); }

int Magic_GetNextAtlasChange(MAGIC_CHANGE_ATLAS* change) {
    if (!change) return MAGIC_ERROR;
    // MAGIC_ERROR with an empty queue tells the caller it has applied every change.
    return Lib().atlases.NextChange(*change) ? MAGIC_SUCCESS : MAGIC_ERROR;
}

// ---------------------------------------------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------------------------------------------

namespace {

void FillList(MAGIC_RENDERING* rendering) {
    Library& lib = Lib();
    // Past the last list, the rendering is zeroed, and its count of 0 ends the caller's loop.
    if (lib.listIndex >= lib.lists.size()) {
        *rendering = MAGIC_RENDERING();
        return;
    }
    const RenderList& list = lib.lists[lib.listIndex];
    rendering->count = static_cast<int>(list.count);
    rendering->texture_id = list.atlas;
    rendering->intense = list.intense;
    // Vertex reading starts over at this list's first quad.
    lib.vertexIndex = list.first;
}

} // namespace

int Magic_CreateFirstRenderedParticlesList(HM_EMITTER emitter, MAGIC_RENDERING* rendering) {
    Library& lib = Lib();
    // Everything is rebuilt on each call, so drawing another emitter replaces these lists.
    lib.vertices.clear();
    lib.lists.clear();
    lib.listIndex = 0;
    lib.vertexIndex = 0;
    EmitterInstance* e = FindEmitter(emitter);
    if (e) {
        const auto& layers = e->Def().layers;
        for (std::size_t li = 0; li < layers.size(); ++li) {
            const auto& particles = e->LayerParticles(li);
            int atlas = 0;
            particles::UvRect uv;
            // Layers with no particles, or whose image has no place in an atlas yet, are skipped.
            if (particles.empty() || !lib.atlases.Find(layers[li], atlas, uv)) continue;
            const bool intense = layers[li].blend == particles::Blend::ADDITIVE;
            // Consecutive layers merge when atlas and blend match. Example: two normal layers on
            // atlas 0 followed by one on atlas 1 give two lists, of the first two layers and the
            // last.
            if (lib.lists.empty() || lib.lists.back().atlas != atlas || lib.lists.back().intense != intense)
                lib.lists.push_back({atlas, intense, lib.vertices.size(), 0});
            for (const auto& p : particles) {
                lib.vertices.emplace_back();
                e->Corners(li, p, uv, lib.vertices.back());
            }
            lib.lists.back().count += particles.size();
        }
    }
    // A null rendering still builds the lists and returns 0.
    if (!rendering) return 0;
    FillList(rendering);
    return rendering->count;
}

void Magic_CreateNextRenderedParticlesList(MAGIC_RENDERING* rendering) {
    if (!rendering) return;
    Library& lib = Lib();
    // The index stops one past the last list, so repeated calls keep returning an empty rendering.
    if (lib.listIndex < lib.lists.size()) ++lib.listIndex;
    FillList(rendering);
}

bool Magic_GetNextParticleVertexes(MAGIC_PARTICLE_VERTEXES* vertexes) {
    Library& lib = Lib();
    if (!vertexes || lib.listIndex >= lib.lists.size()) return false;
    const RenderList& list = lib.lists[lib.listIndex];
    // Reading stops at the end of the current list even though later lists' quads follow in the
    // same vector.
    if (lib.vertexIndex < list.first || lib.vertexIndex >= list.first + list.count) return false;
    *vertexes = lib.vertices[lib.vertexIndex++];
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Text and the library
// ---------------------------------------------------------------------------------------------------------------

const char* Magic_UTF16to8(const char16_t* text) {
    Library& lib = Lib();
    // The returned pointer stays valid until the next call of this converter.
    lib.text8 = text ? particles::Utf16ToUtf8(text) : std::string();
    return lib.text8.c_str();
}

const char16_t* Magic_UTF8to16(const char* text) {
    Library& lib = Lib();
    lib.text16 = text ? particles::Utf8ToUtf16(text) : std::u16string();
    return lib.text16.c_str();
}

void Magic_DestroyAll() {
    Library& lib = Lib();
    // Emitters go without Release because the packer is cleared whole just after.
    lib.emitters.clear();
    lib.files.clear();
    lib.atlases.Clear();
    lib.vertices.clear();
    lib.lists.clear();
    lib.listIndex = lib.vertexIndex = 0;
    // nextSerial is kept, so find data from before this call still fails in Magic_FindNext after
    // handle numbers restart at 1.
    lib.nextEmitter = 1;
    lib.nextFile = 1;
    lib.nextIdentity = 1;
    lib.lastError.clear();
}
