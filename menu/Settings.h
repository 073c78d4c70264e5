#pragma once
// The settings kept between runs outside the players' save files: the start-up window and cursor modes, the
// two volumes, the current player and the player slots. Read from and written to "settings.dat" in the save
// folder (Lua source text), or built from the start-up configuration on the first run.

#include "menu/PlayerRecord.h"
#include "platform/os/FileNotReadWhole.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

struct lua_State;

class Settings {
public:
    // Copies the list; the save folder starts empty.
    Settings(bool windowed, bool hideCursor, int soundVolume, int fxVolume, std::vector<PlayerRecord> players,
             std::wstring currentPlayer);

    // ---- players ----
    // The number of records that are players (step 0 or more).
    int CountPlayers() const;
    // The setters change the first record whose name equals `name` exactly; nothing when there is none.
    void SetGameType(const std::wstring& name, int value);
    void SetAge(const std::wstring& name, int value);
    void SetEnableTutorial(const std::wstring& name, int value);
    void SetEnableMap(const std::wstring& name, int value);
    void SetGameComplete(const std::wstring& name, int value);
    // gameComplete of the named record, -1 when there is none.
    int GetGameComplete(const std::wstring& name) const;
    // The first record named `name`, or null. Valid until the player list changes.
    const PlayerRecord* FindPlayer(const std::wstring& name) const;
    // fileName of the current player's record; empty when there is no current player or no such record, or
    // (with a log line) when that name is not a plain file name.
    std::string GetCurrentPlayerFileName() const;
    // The current player's record takes the new name, and so does the current player; nothing when no record
    // has the current player's name.
    void RenameCurrentPlayer(const std::wstring& newName);
    // The current player becomes `name`; then the profile loader (set by the game world) reads that player's
    // save file.
    void SetCurrentPlayer(const std::wstring& name);
    // Called by SetCurrentPlayer after the name changed; the game world sets it and clears it before it goes.
    void SetProfileLoader(std::function<void()> loader) { m_profileLoader = std::move(loader); }
    std::vector<int> GetUnlockedPages(const std::wstring& name) const;
    // Appends the page (a page already there is appended again).
    void UnlockPage(const std::wstring& name, int page);
    void ClearUnlockedPages(const std::wstring& name);

    const std::vector<PlayerRecord>& GetPlayers() const { return m_players; }
    // The player menus replace the list whole with an edited copy.
    void SetPlayers(std::vector<PlayerRecord> players) { m_players = std::move(players); }
    const std::wstring& GetCurrentPlayer() const { return m_currentPlayer; }
    bool IsWindowed() const { return m_windowed; }
    bool HidesCursor() const { return m_hideCursor; }
    int GetSoundVolume() const { return m_soundVolume; }
    int GetFxVolume() const { return m_fxVolume; }
    // The save folder path, ending with a separator (set by the game at start-up).
    const std::string& GetSaveFolder() const { return m_saveFolder; }
    void SetSaveFolder(const std::string& folder) { m_saveFolder = folder; }

    // ---- files ----
    // True for a name that stays inside the folder it is appended to: not empty, not "." or "..", no '/', '\'
    // or zero byte, at most 255 bytes.
    static bool IsPlainFileName(const std::string& fileName);
    // Save folder + fileName, or empty (with a log line) when fileName is not a plain file name.
    std::string SaveFilePath(const std::string& fileName) const;
    // True when `fileName` can be the save file of the record at `index` of `players`: a plain file name that no
    // other record of the list names (compared without regard to case).
    static bool OwnsSaveFileName(const std::vector<PlayerRecord>& players, std::size_t index);
    // A save file name for a new record: "player<N>.sav" with the smallest N from 1 that no record of `players`
    // names and no file of the save folder has. Empty when all of the first MAX_SAVE_FILE_NUMBER are taken.
    std::string UnusedSaveFileName(const std::vector<PlayerRecord>& players) const;
    static constexpr int MAX_SAVE_FILE_NUMBER = 999;
    // Writes the fresh save file of a new game (all values 0, empty lists) over that file in the save folder.
    // Nothing is written for an empty or refused name.
    bool WriteFreshProfile(const std::string& fileName) const;
    static std::string FreshProfileText();
    // The plain save file names that the text of a settings.dat gives as "fileName = '...'" (either quote, no
    // escape), found without running it: the names a file that does not run still tells.
    static std::vector<std::string> SaveFileNamesInText(const std::string& text);

    // The text of settings.dat: the volumes and modes as given (the engine's states at the moment of writing),
    // the current player and the players from this object.
    std::string FormatSettingsFile(int soundVolume, int fxVolume, bool windowed, bool hideCursor) const;
    // Writes save folder + "settings.dat" with the engine's states 210, 225, 10 and 60 as they are now,
    // through a temporary file renamed over the old one. A failure is logged and leaves the old file. Nothing is
    // written (false, with a log line) while a file that was not read whole is held (see FileNotReadWhole).
    bool Save();
    // settings.dat at `path` was not read whole: a copy is kept before anything writes over it. The lines for the
    // log are appended to `log` (this may run before the engine exists).
    void KeepFileNotReadWhole(const std::string& path, std::vector<std::string>& log) {
        m_notReadWhole.Keep(path, log);
    }
    // Reads a settings.dat in a reader of the player's files (no library, no host function); null when the file is
    // missing, does not run, or lacks a top-level key (the caller then falls back to the start-up configuration).
    // Logs nothing (it runs before the engine exists); `error` receives the reason when the file did not run, and
    // `notReadWhole` what the settings built would lose of the file when written back (each value that would not
    // be written back as the file holds it: a player entry that does not read, a volume that is no integer, a key
    // or global that nothing reads), empty when the file was read whole.
    static std::unique_ptr<Settings> Load(const std::string& path, std::string* error = nullptr,
                                          std::string* notReadWhole = nullptr);

private:
    PlayerRecord* Find(const std::wstring& name);

    std::vector<PlayerRecord> m_players;
    bool m_windowed;
    bool m_hideCursor;
    int m_soundVolume;
    int m_fxVolume;
    std::wstring m_currentPlayer;
    std::string m_saveFolder;
    std::function<void()> m_profileLoader;
    FileNotReadWhole m_notReadWhole{"Settings file"};
};

// Builds the settings from the table `settings` on top of the stack: SoundVolume, FXVolume, CurrentPlayer,
// Window, Cursor and Players, in this order; fails at the first missing or mistyped key and builds nothing.
// Every element of Players yields a record; one that does not read keeps the new-record values.
bool readSettings(lua_State* state, std::unique_ptr<Settings>& out);
