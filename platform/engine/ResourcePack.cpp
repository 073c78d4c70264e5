#include "ResourcePack.h"

#include <zip.h>

#include <cctype>

ResourcePack::ResourcePack(const std::string& path, const std::string& password) : m_path(path) {
    int err = 0;
    zip* archive = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
    if (!archive) {
        zip_error_t ze;
        zip_error_init_with_code(&ze, err);
        m_error = zip_error_strerror(&ze);
        zip_error_fini(&ze);
        return;
    }
    if (!password.empty()) zip_set_default_password(archive, password.c_str());
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(archive, static_cast<zip_uint64_t>(i), 0);
        if (!name) continue;
        std::string key = NormaliseName(name);
        if (key.empty() || key.back() == '/') continue; // folder entries
        m_index.emplace(std::move(key), i);
    }
    m_zip = archive;

    // A wrong password shows on the first encrypted file: read one to check it.
    for (const auto& [key, index] : m_index) {
        zip_stat_t st;
        if (zip_stat_index(archive, static_cast<zip_uint64_t>(index), 0, &st) != 0) continue;
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method == ZIP_EM_NONE) continue;
        std::vector<std::uint8_t> probe;
        if (!ReadIndex(index, probe)) {
            zip_discard(archive);
            m_zip = nullptr;
            m_index.clear();
            if (m_error.empty()) m_error = "cannot read " + key;
        }
        break;
    }
}

ResourcePack::~ResourcePack() {
    if (m_zip) zip_discard(m_zip);
}

std::string ResourcePack::NormaliseName(const std::string& name) {
    std::string out;
    out.reserve(name.size());
    for (char c : name) {
        if (c == '\\') c = '/';
        out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    // "./data/x" and "/data/x" name the same entry as "data/x".
    while (out.rfind("./", 0) == 0) out.erase(0, 2);
    while (!out.empty() && out.front() == '/') out.erase(0, 1);
    return out;
}

bool ResourcePack::Contains(const std::string& name) const { return m_index.count(NormaliseName(name)) != 0; }

bool ResourcePack::Read(const std::string& name, std::vector<std::uint8_t>& out) {
    if (!m_zip) return false;
    auto it = m_index.find(NormaliseName(name));
    if (it == m_index.end()) return false;
    return ReadIndex(it->second, out);
}

bool ResourcePack::ReadIndex(std::int64_t index, std::vector<std::uint8_t>& out) {
    zip_stat_t st;
    if (zip_stat_index(m_zip, static_cast<zip_uint64_t>(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
        m_error = zip_strerror(m_zip);
        return false;
    }
    zip_file_t* file = zip_fopen_index(m_zip, static_cast<zip_uint64_t>(index), 0);
    if (!file) {
        m_error = zip_strerror(m_zip);
        return false;
    }
    out.resize(static_cast<std::size_t>(st.size));
    zip_int64_t total = 0;
    while (total < static_cast<zip_int64_t>(st.size)) {
        const zip_int64_t n = zip_fread(file, out.data() + total, st.size - static_cast<zip_uint64_t>(total));
        if (n <= 0) break;
        total += n;
    }
    // Closing checks the CRC, which is what catches a wrong password or a damaged file.
    const bool complete = total == static_cast<zip_int64_t>(st.size);
    const int closeErr = zip_fclose(file);
    if (!complete || closeErr != 0) {
        m_error = zip_error_strerror(zip_get_error(m_zip));
        out.clear();
        return false;
    }
    return true;
}
