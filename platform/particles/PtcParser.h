#pragma once
// Reads the "*.ptc" text format (PTC_FORMAT.md) into a PtcFile. Strict: any unknown word, missing or
// out-of-range value, unbalanced block or excess of a limit refuses the whole file with a message naming the
// line. Every loop is bounded by the size of the text, so no input can hang the parser.

#include "PtcDefinition.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace particles {

constexpr std::size_t PTC_MAX_FILE_BYTES = 1 << 20;
constexpr int PTC_MAX_DEPTH = 16;
constexpr int PTC_MAX_EMITTERS = 1000;
constexpr int PTC_MAX_LAYERS = 16;
constexpr int PTC_MAX_KEYS = 16;
constexpr int PTC_MAX_PARTICLES_PER_LAYER = 4096;
constexpr std::size_t PTC_MAX_NAME_BYTES = 255;

class PtcParser {
public:
    // Parses text read from `path` (the path also locates the file's "textures/" folder). The emitters get the
    // identities firstIdentity, firstIdentity + 1, ... in file order. Null on failure, with the reason in Error().
    std::unique_ptr<PtcFile> Parse(std::string_view text, const std::string& path, int firstIdentity = 1);
    const std::string& Error() const { return m_error; }

private:
    std::string m_error;
};

} // namespace particles
