#pragma once
// Builds a resource pack: a zip archive of every file below a folder, names relative with '/' separators in
// sorted order, each file encrypted with traditional PKWARE encryption when a password is given. Files that are
// already compressed (pictures, sounds, videos, archives) are stored, the rest deflated.

#include <string>
#include <vector>

class PackBuilder {
public:
    // Lists the regular files below `folder` (links to files included, links to folders not followed),
    // leaving out the file at `exclude` (the pack being written, when it lies inside the folder).
    // False, with Error() set, when the folder cannot be read.
    bool Collect(const std::string& folder, const std::string& exclude = {});

    // Names in the pack, in the order they are written.
    const std::vector<std::string>& Names() const { return m_names; }
    // Pairs of names that differ only in case: the game matches names ignoring case, so only one of each pair
    // can ever be read.
    std::vector<std::string> CaseClashes() const;

    // Writes the pack to `out` (a new file replaces an old one only once it is complete). An empty password
    // writes an unencrypted zip. Entries keep the files' modification times.
    bool Write(const std::string& out, const std::string& password);

    const std::string& Error() const { return m_error; }

    // Whether a file of this name is stored rather than deflated.
    static bool IsCompressedFormat(const std::string& name);

private:
    bool WriteEmpty(const std::string& out);

    std::string m_folder;
    std::vector<std::string> m_names;
    std::string m_error;
};
