#pragma once
// The one particle manager: loads every emitter of the particle folder once, keeps them in a table by id,
// duplicates them for owners, advances the running ones by its own millisecond clock, and keeps the atlases
// the particles are drawn from. Owners hold ids (-1: none) valid from DuplicateEmitter to DeleteEmitter.

#include "MP_Platform.h"

#include <cstdint>
#include <memory>
#include <vector>

class MP_Atlas;
class MP_Copy;
class MP_Emitter;

class MP_Manager {
public:
    // The one manager, built on the first call, destroyed at program exit.
    static MP_Manager& GetInstance();
    virtual ~MP_Manager();
    MP_Manager(const MP_Manager&) = delete;
    MP_Manager& operator=(const MP_Manager&) = delete;

    // Stores the platform (owned from now on) and the settings. interpolation: 0 leaves each emitter's mode, 1 on,
    // other values off; loop: the loop mode given to every loaded emitter; position: 0 or 1 sets both the
    // position and direction modes of every loaded emitter, other values leave the file's.
    void Initialization(std::unique_ptr<MP_Platform> platform, int interpolation, int loop, int position,
                        int atlasWidth, int atlasHeight, int frameStep, float startingScale, float scaleStep,
                        bool keepCopies);
    // Loads every emitter of every "*.ptc" file of the platform's data folder; unreadable files and emitters are
    // skipped silently.
    void LoadAllEmitters();
    // Builds the atlases of emitters that have none yet and applies the library's atlas changes.
    void RefreshAtlas();
    void CloseFiles();
    // Sets state 0 on every emitter.
    void StopAllEmitters();
    // Deletes every emitter, atlas and copy and the platform, and resets the library: back to the state before
    // Initialization. The game world calls it when it shuts down, while the engine still runs.
    void Destroy();

    // Null for a negative id, one not below the table capacity, or an unused entry.
    MP_Emitter* GetEmitter(int id) const;
    // The first emitter in loading order whose name equals name byte for byte; null when none.
    MP_Emitter* GetEmitterByName(const char* name) const;
    // The id of a new emitter copied from the given one (same state, stopped until its owner starts it when the
    // source is stopped); 0 when the id has no emitter.
    int DuplicateEmitter(int id);
    // Deletes the emitter and returns -1; -2 when the id is not in the id list.
    int DeleteEmitter(int id);
    // Iteration over the ids in loading order; 0 at the end.
    int GetFirstEmitter();
    int GetNextEmitter(int id);
    // The per-frame advance: every emitter in state 1 or 2 moves on by the milliseconds since the last call;
    // 0.01 when no millisecond has passed or more than 500 have (a long pause does not jump the effects).
    void UpdateByTimer();

    // ---- for the wrapper classes and tests ----
    MP_Platform* GetPlatform() const { return m_platform.get(); }
    int GetEmitterCount() const { return m_count; }
    int GetTableCapacity() const { return m_capacity; }
    int GetAtlasCount() const { return static_cast<int>(m_atlases.size()); }
    // Null for an index out of range (or an atlas the device could not make).
    MP_Atlas* GetAtlas(int index) const;
    int GetCopyCount() const { return static_cast<int>(m_copies.size()); }
    // The step of the last UpdateByTimer, ms.
    double GetLastStep() const { return m_lastStep; }
    // A restart copy for the emitter: the one kept for its identity (with keep-copies), else a new one.
    MP_Copy* TakeCopy(int emitter);
    // Gives back one reference (nothing with keep-copies); the copy is deleted at 0.
    void ReleaseCopy(MP_Copy* copy);
    // Replaces every atlas by a new one filled again by the library (after the device lost its textures).
    void ReloadAtlases();

private:
    MP_Manager();
    void LoadFolder(int file, const char* name);
    void LoadEmitter(int file, const char* name);
    void AddEmitter(std::unique_ptr<MP_Emitter> emitter);
    void ApplyAtlasChanges();

    std::unique_ptr<MP_Platform> m_platform;
    int m_count = 0;
    int m_capacity = 10;
    std::vector<std::unique_ptr<MP_Emitter>> m_table;
    std::vector<int> m_ids;
    std::vector<std::unique_ptr<MP_Atlas>> m_atlases;
    std::vector<std::unique_ptr<MP_Copy>> m_copies;
    int m_interpolation = 1;
    int m_loop = 1;
    int m_position = 2;
    int m_atlasWidth = 1024;
    int m_atlasHeight = 1024;
    int m_frameStep = 1;
    float m_scaleStep = 0.01f;
    bool m_keepCopies = false;
    int m_cursorId = -1;
    int m_cursorIndex = -1;
    bool m_refreshAtlas = false;
    std::uint32_t m_lastTick = 0;
    double m_lastStep = 0.01;
};
