/*
 * Lists the files below a folder and writes them into a zip archive with libzip. Collect walks the
 * folder, keeps regular files as sorted relative names and remembers the folder, which Write joins
 * with each name to find its source, so Collect must run before Write. CaseClashes reads the same
 * list. Write adds each file with its own compression method and optional encryption; any failure
 * discards the archive and records the reason in m_error, and an empty list goes to WriteEmpty.
 */
#include "PackBuilder.h"

#include <zip.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Lowers ASCII letters only; every other byte, including those of UTF-8 names, stays as it is.
std::string Lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

} // namespace

bool PackBuilder::IsCompressedFormat(const std::string& name) {
    static const char* const STORED[] = {".png", ".jpg", ".jpeg", ".ogg", ".ogv", ".oga", ".zip", ".pak", ".gz"};
    const std::string lower = Lower(name);
    for (const char* ext : STORED) {
        const std::string e = ext;
        // Suffix match on the lowered name that needs at least one character before the extension,
        // so "Photo.PNG" is stored but a file named just ".png" is deflated.
        if (lower.size() > e.size() && lower.compare(lower.size() - e.size(), e.size(), e) == 0) return true;
    }
    return false;
}

bool PackBuilder::Collect(const std::string& folder, const std::string& exclude) {
    // State is reset first, so a failed call leaves no names from an earlier one.
    m_names.clear();
    m_error.clear();
    m_folder = folder;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        m_error = "not a folder: " + folder;
        return false;
    }
    const fs::path root(folder);
    // The error_code overloads keep filesystem failures from throwing; a failed construction or
    // increment ends the loop with ec set.
    fs::recursive_directory_iterator it(root, fs::directory_options::none, ec);
    for (const fs::recursive_directory_iterator end; !ec && it != end; it.increment(ec)) {
        std::error_code entryError; // a dangling link or a vanished file only leaves that entry out
        if (!it->is_regular_file(entryError)) continue; // folders, dangling links, devices
        // fs::equivalent fails and returns false when exclude does not exist yet, so then every
        // file is kept.
        if (!exclude.empty() && fs::equivalent(it->path(), exclude, entryError)) continue;
        // Names are relative to the folder and use '/' on every platform, the form stored in the
        // archive.
        m_names.push_back(it->path().lexically_relative(root).generic_string());
    }
    if (ec) {
        m_error = "cannot read " + folder + ": " + ec.message();
        // A listing cut short by an error is dropped, so Write never packs part of a folder.
        m_names.clear();
        return false;
    }
    // Byte-wise sort, so upper case comes before lower: "B.txt" precedes "a.txt".
    std::sort(m_names.begin(), m_names.end());
    return true;
}

std::vector<std::string> PackBuilder::CaseClashes() const {
    std::map<std::string, std::string> seen;
    std::vector<std::string> clashes;
    for (const auto& name : m_names) {
        // The map keeps the first spelling of each lowered name and reports each later one against
        // it, e.g. "Data/A.png" then "data/a.png" gives "Data/A.png / data/a.png".
        auto [it, added] = seen.emplace(Lower(name), name);
        if (!added) clashes.push_back(it->second + " / " + name);
    }
    return clashes;
}

bool PackBuilder::Write(const std::string& out, const std::string& password) {
    m_error.clear();
    if (m_names.empty()) return WriteEmpty(out);
    int code = 0;
    // ZIP_TRUNCATE starts the archive without the entries of an existing file at out.
    zip_t* archive = zip_open(out.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        m_error = "cannot create " + out + ": " + zip_error_strerror(&error);
        zip_error_fini(&error);
        return false;
    }
    // Checked before any entry is added, so an unsupported build fails before any file is read.
    if (!password.empty() && !zip_encryption_method_supported(ZIP_EM_TRAD_PKWARE, 1)) {
        m_error = "this libzip cannot write traditional PKWARE encryption";
        zip_discard(archive);
        return false;
    }
    const fs::path root(m_folder);
    for (const auto& name : m_names) {
        const std::string source = (root / name).string();
        zip_source_t* src = zip_source_file(archive, source.c_str(), 0, -1);
        // Without a source, index is -1, so both failures take the same path.
        zip_int64_t index = src ? zip_file_add(archive, name.c_str(), src, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            // A source that was not added is still owned here and must be freed; an added one
            // belongs to the archive.
            if (src) zip_source_free(src);
            m_error = name + ": " + zip_strerror(archive);
            zip_discard(archive);
            return false;
        }
        const auto at = static_cast<zip_uint64_t>(index);
        // Level 9 matters only for deflate; stored entries ignore it.
        const zip_int32_t method = IsCompressedFormat(name) ? ZIP_CM_STORE : ZIP_CM_DEFLATE;
        bool ok = zip_set_file_compression(archive, at, method, 9) == 0;
        if (ok && !password.empty())
            ok = zip_file_set_encryption(archive, at, ZIP_EM_TRAD_PKWARE, password.c_str()) == 0;
        if (!ok) {
            m_error = name + ": " + zip_strerror(archive);
            zip_discard(archive);
            return false;
        }
    }
    // libzip writes a temporary file beside `out` and renames it over `out` only when everything was written.
    if (zip_close(archive) != 0) {
        m_error = "cannot write " + out + ": " + zip_strerror(archive);
        // A failed zip_close leaves the archive open, so it is discarded to release it.
        zip_discard(archive);
        return false;
    }
    return true;
}

// libzip writes no file at all for an archive without entries; a pack of nothing is still a valid zip: just the
// end-of-central-directory record. It goes through a temporary file like any other pack.
bool PackBuilder::WriteEmpty(const std::string& out) {
    static const char EMPTY_ZIP[22] = {'P', 'K', 5, 6};
    const std::string temporary = out + ".partial";
    {
        // The inner block closes the stream before the rename below.
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        if (!file.write(EMPTY_ZIP, sizeof(EMPTY_ZIP)) || !file.flush()) {
            m_error = "cannot write " + out;
            std::error_code ec;
            fs::remove(temporary, ec);
            return false;
        }
    }
    std::error_code ec;
    // The rename replaces any existing file at out.
    fs::rename(temporary, out, ec);
    if (ec) {
        m_error = "cannot write " + out + ": " + ec.message();
        // The temporary file is removed after a failed rename, so no ".partial" file is left
        // behind.
        fs::remove(temporary, ec);
        return false;
    }
    return true;
}
