#pragma once
// Decoding a plain PNG while its file is still being read, by another thread (a pack entry decrypted block by
// block): the image data is inflated and unfiltered as its bytes arrive, so the decode ends soon after the read
// instead of starting then. It takes exactly the files the quick road takes (picture_file::DecodePlainPng) and
// gives the same pixels; any other file is refused, and the caller decodes the whole file once it is read.

#include "TextureData.h"

#include <cstddef>
#include <cstdint>
#include <functional>

namespace picture_file {

// Returns once the first `count` bytes of the file are in place (true), or false when its read ended without
// them. Called with growing counts.
using WaitForBytes = std::function<bool(std::size_t count)>;

// Decodes the `size`-byte file at `bytes`, reading each byte only after `waitFor` said it is in place. False for a
// file the quick road would not take, or whose read ended short (`out` is then empty). The caller must still know
// the read succeeded (the file's checksum) before it uses `out`.
bool DecodePlainPngAsItArrives(const std::uint8_t* bytes, std::size_t size, const WaitForBytes& waitFor,
                               TextureData& out);

} // namespace picture_file
