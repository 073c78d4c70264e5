#pragma once
// Our particle library: loads "*.ptc" effect files (format in PTC_FORMAT.md), simulates emitters, packs the
// particle images into atlases and hands out the vertices of the particles to draw. It knows nothing of the
// engine: atlases are reported as change records that the caller applies to its own textures.
//
// Ids: files and emitters are handles above 0; 0 (or below for files) means failure. Emitter ids are never
// reused while the library runs (Magic_DestroyAll ends a run). Text is UTF-8, times are milliseconds.
// Every function accepts unknown handles and null pointers and then does nothing and reports failure.
// Single-threaded: every call comes from the main thread.

#include <cstdint>

using HM_FILE = int;
using HM_EMITTER = int;

constexpr int MAGIC_SUCCESS = -1;
constexpr int MAGIC_ERROR = -2;

// Kinds of a folder entry (Magic_FindFirst's mode is a mask of them).
constexpr int MAGIC_FOLDER = 1;
constexpr int MAGIC_EMITTER = 2;

// Kinds of an atlas change.
constexpr int MAGIC_CHANGE_ATLAS_CREATE = 0;
constexpr int MAGIC_CHANGE_ATLAS_DELETE = 1;
constexpr int MAGIC_CHANGE_ATLAS_LOAD = 2;
constexpr int MAGIC_CHANGE_ATLAS_CLEAN = 3;

// One entry of a folder listing. The caller owns the record; the iteration state lives in it, so listings of
// nested folders can run while an outer listing is open.
struct MAGIC_FIND_DATA {
    int type = 0;                // MAGIC_FOLDER or MAGIC_EMITTER
    const char* name = nullptr;  // valid while the file is open
    int mode = 0;                // the mask given to Magic_FindFirst
    const void* folder = nullptr; // iteration state: the file's serial, the folder listed and the next entry
    unsigned serial = 0;
    int next = 0;
};

// One atlas change. Pointers stay valid until the next Magic_GetNextAtlasChange call.
struct MAGIC_CHANGE_ATLAS {
    int type = 0;    // MAGIC_CHANGE_ATLAS_*
    int index = 0;   // the atlas concerned, in creation order
    int reserved = 0;
    int x = 0, y = 0;          // LOAD and CLEAN: the rectangle in the atlas
    int width = 0, height = 0; // CREATE: the atlas size; LOAD and CLEAN: the rectangle's size
    const char* file = nullptr; // CREATE: "" (an empty atlas); LOAD: the image's name, for information
    unsigned int length = 0;    // LOAD: the length of the PNG image in data
    const char* data = nullptr; // LOAD: a whole PNG image, to be scaled into the rectangle
};

struct MAGIC_POSITION {
    float x = 0, y = 0;
};

// One list of particles that share an atlas and a blend.
struct MAGIC_RENDERING {
    int count = 0;         // particles in the list; 0 ends the lists
    int texture_id = 0;    // the atlas index
    bool intense = false;  // true: additive blend; false: alpha blend
};

struct MAGIC_VERTEX {
    float x = 0, y = 0;
    std::uint32_t color = 0; // ARGB
    float u = 0, v = 0;      // in the atlas, 0..1
};

// The four corners of one particle: top-left, top-right, bottom-right, bottom-left.
struct MAGIC_PARTICLE_VERTEXES {
    MAGIC_VERTEX vertex[4];
};

// ---- files ----
// Opens and parses a whole file; a file that is unreadable or malformed gives 0.
HM_FILE Magic_OpenFile(const char* utf8Path);
void Magic_CloseFile(HM_FILE file);
void Magic_CloseAllFiles();
// "" or "/" is the root, ".." the parent (the root's parent is the root), another name a child folder of the
// current one. False when there is no such folder (the current folder stays).
bool Magic_SetCurrentFolder(HM_FILE file, const char* name);
// Lists the current folder; mode is a mask of MAGIC_FOLDER and MAGIC_EMITTER. The name or null at the end.
const char* Magic_FindFirst(HM_FILE file, MAGIC_FIND_DATA* data, int mode);
const char* Magic_FindNext(HM_FILE file, MAGIC_FIND_DATA* data);
const char* Magic_GetFileName(HM_FILE file);
// True when an emitter of the file draws images.
bool Magic_HasTextures(HM_FILE file);
// Our files carry no prepared atlases: always 0 (the atlases are built by Magic_CreateAtlasesForEmitters).
int Magic_GetStaticAtlasCount(HM_FILE file);
// Why the last Magic_OpenFile failed ("" after a success).
const char* Magic_GetLastError();

// ---- emitters ----
// Loads the named emitter of the file's current folder; 0 when there is none.
HM_EMITTER Magic_LoadEmitter(HM_FILE file, const char* name);
int Magic_UnloadEmitter(HM_EMITTER emitter);
// A new emitter with the same definition and a copy of the source's state and particles; 0 on failure.
HM_EMITTER Magic_DuplicateEmitter(HM_EMITTER emitter);
const char* Magic_GetEmitterName(HM_EMITTER emitter);
// The emitter's identity in its file: equal for an emitter and all its duplicates, 0 for an unknown id.
int Magic_GetEmitterID(HM_EMITTER emitter);
void Magic_SetInterpolationMode(HM_EMITTER emitter, bool on);
bool Magic_IsInterpolationMode(HM_EMITTER emitter);
// Mode 1 loops the emitter's cycle, 0 plays it once.
void Magic_SetLoopMode(HM_EMITTER emitter, int mode);
int Magic_GetLoopMode(HM_EMITTER emitter);
// Mode 1: live particles move with the emitter; 0: they stay where they were emitted.
void Magic_SetEmitterPositionMode(HM_EMITTER emitter, int mode);
// Mode 1: the emission direction turns with the emitter's movement; 0: it is fixed on the screen.
void Magic_SetEmitterDirectionMode(HM_EMITTER emitter, int mode);
void Magic_SetEmitterPosition(HM_EMITTER emitter, const MAGIC_POSITION* position);
void Magic_GetEmitterPosition(HM_EMITTER emitter, MAGIC_POSITION* position);

// ---- running ----
// Advances by ms (negative or not a number: 0; capped at MAGIC_MAX_UPDATE_MS). False when the emitter has
// ended: it plays once or is interrupted, its cycle is over and no particle is left.
bool Magic_Update(HM_EMITTER emitter, double ms);
// The emitter's own step (used when it is not in interpolation mode).
double Magic_GetUpdateTime(HM_EMITTER emitter);
// Back to the start of the cycle without particles; the interrupt flag stays as it is.
void Magic_Restart(HM_EMITTER emitter);
// Back to the start of the cycle without particles and without interrupt.
void Magic_Stop(HM_EMITTER emitter);
// An interrupted emitter emits nothing new (except the start burst of a cycle begun by a restart) and ends
// when its particles have died.
void Magic_SetInterrupt(HM_EMITTER emitter, bool on);
bool Magic_IsInterrupt(HM_EMITTER emitter);
// True from the first interval's start (the warm-up time) until the emitter has ended.
bool Magic_InInterval(HM_EMITTER emitter);
// True when the emitter starts at a warm-up position rather than at time 0.
bool Magic_IsInterval1(HM_EMITTER emitter);
// Restarts the emitter and simulates its warm-up. speedFactor > 1 simulates the warm-up in coarser steps.
// tempFile is accepted for compatibility and not used: no file is written.
void Magic_EmitterToInterval1(HM_EMITTER emitter, float speedFactor, const char* tempFile);
// Live particles of the emitter (all layers).
int Magic_GetParticleCount(HM_EMITTER emitter);

// ---- atlases ----
void Magic_SetCleverModeForAtlas(bool on);
void Magic_SetStartingScaleForAtlas(float scale);
// Places the images of the given emitters into atlases of the given size; the resulting changes are read with
// Magic_GetNextAtlasChange. Images that do not fit at the starting scale are shrunk by scaleStep until they do.
// frameStep is accepted and not used: a strip of frames is stored whole.
void Magic_CreateAtlasesForEmitters(int width, int height, int count, const HM_EMITTER* emitters, int frameStep,
                                    float scaleStep);
// Forgets the pending changes and reports every atlas again as if new: a create change for each, then a load
// change for each image placed in it. For an atlas owner that lost its textures.
void Magic_ReloadAtlases();
// Fills the next pending change and returns MAGIC_SUCCESS, or MAGIC_ERROR when none is left.
int Magic_GetNextAtlasChange(MAGIC_CHANGE_ATLAS* change);

// ---- drawing ----
// Prepares the emitter's particles for drawing and fills the first list; returns its count (0: nothing).
int Magic_CreateFirstRenderedParticlesList(HM_EMITTER emitter, MAGIC_RENDERING* rendering);
// Fills the next list; its count is 0 after the last.
void Magic_CreateNextRenderedParticlesList(MAGIC_RENDERING* rendering);
// The corners of the next particle of the current list; false after its last.
bool Magic_GetNextParticleVertexes(MAGIC_PARTICLE_VERTEXES* vertexes);

// ---- text ----
// Both return a buffer of the library's that stays valid until the next call of the same function.
// Malformed input gives U+FFFD for each bad sequence.
const char* Magic_UTF16to8(const char16_t* text);
const char16_t* Magic_UTF8to16(const char* text);

// ---- the library ----
// Unloads every emitter, closes every file and forgets every atlas; ids start again at 1.
void Magic_DestroyAll();

// Bounds that keep any input from exhausting the machine.
constexpr double MAGIC_MAX_UPDATE_MS = 10000.0;
