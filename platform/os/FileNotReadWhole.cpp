/*
 * Keeps a copy of a file that was not read whole before the game writes over it, logging each
 * outcome. m_held names the one file still waiting for its copy: Keep tries at once and holds the
 * file on failure, and MayWrite tries the held file again before each write and releases it once
 * TryKeep succeeds.
 */
#include "platform/os/FileNotReadWhole.h"

#include "platform/os/FileSystem.h"
#include "platform/os/TextFile.h"

void FileNotReadWhole::Keep(const std::string& path, std::vector<std::string>& log) {
    // The hold is reset first, so only the file passed last can be held.
    m_held.clear();
    if (!TryKeep(path, false, log)) m_held = path;
}

bool FileNotReadWhole::MayWrite(const std::string& path, std::vector<std::string>& log) {
    if (!Holds(path)) return true;
    if (!TryKeep(path, true, log)) return false;
    m_held.clear();
    return true;
}

bool FileNotReadWhole::TryKeep(const std::string& path, bool again, std::vector<std::string>& log) {
    // A file that is gone has nothing left to keep.
    if (!os::PathExists(path)) return true;
    const KeptCopy kept = KeepCopy(path, NOT_READ_WHOLE_SUFFIX);
    const std::string file = m_what + " " + path;
    if (!kept.path.empty()) {
        log.push_back(file + " was not read whole; the file as it was is " +
                      (kept.made ? "kept in " : "already kept in ") + kept.path);
        return true;
    }
    // Every copy name already holds other bytes: returning true gives the file up, so it is
    // written over.
    if (kept.namesTaken) {
        log.push_back(file + " was not read whole and cannot be kept: the " + std::to_string(MAX_KEPT_COPIES) +
                      " copies beside it (" + path + NOT_READ_WHOLE_SUFFIX +
                      " and on) hold other files and stay as they are; this file is given up and written over");
        return true;
    }
    if (again)
        log.push_back(file + " is not written: it was not read whole and still no copy of it can be kept");
    else
        log.push_back(file + " was not read whole and no copy of it could be kept; it is not written over until a " +
                      "copy is kept");
    return false;
}
