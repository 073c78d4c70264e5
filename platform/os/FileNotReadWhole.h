#pragma once
// A player's file (a save file, settings.dat) that the game did not read whole, kept before the game writes over
// it. Its bytes are copied beside it (KeepCopy) the moment it is found so; the game then writes over it as over
// any other. Two things can stand in the way, and neither loses anything without a line in the log:
//   - every copy's name already holds other bytes: the copies kept so far stay as they are, and this file is given
//     up (written over with what the player does from now on);
//   - the copy cannot be written (a full disk, a failing device): the file is held, not written over, and the copy
//     is tried again before each write, so the player's progress is saved as soon as the file is safe.

#include <string>
#include <utility>
#include <vector>

// A kept copy's name: the file's own followed by this (and by ".2" to ".20" for later copies, see KeepCopy).
constexpr const char* NOT_READ_WHOLE_SUFFIX = ".not-read-whole";

class FileNotReadWhole {
public:
    // `what` begins every line about the file ("Save file", "Settings file").
    explicit FileNotReadWhole(std::string what) : m_what(std::move(what)) {}

    // `path` was not read whole: keeps a copy of it now. The lines for the log are appended to `log`.
    void Keep(const std::string& path, std::vector<std::string>& log);
    // Whether the game may write over `path` now. A held file is tried once more first; the lines for the log are
    // appended to `log`. Any other path may always be written.
    bool MayWrite(const std::string& path, std::vector<std::string>& log);
    // Whether `path` is held (not read whole, no copy kept yet).
    bool Holds(const std::string& path) const { return !m_held.empty() && path == m_held; }
    // Forgets the held file (the game reads another file in its place).
    void Forget() { m_held.clear(); }

private:
    // Copies `path`; true when the game may now write over it. `again`: an earlier copy failed.
    bool TryKeep(const std::string& path, bool again, std::vector<std::string>& log);

    std::string m_what;
    std::string m_held;
};
