#pragma once
// A walk through a zlib stream that decides, without making its output, whether zlib's inflate takes it whole.
// libdeflate is more lenient than zlib in a few corners that no encoder uses but a crafted file can (a window below
// 32 KB with copies reaching further back, length symbols 286 and 287, distance symbols 30 and 31, more than 286
// or 30 codes, an incomplete code): the quick picture road walks the stream first, so that it never decodes a file
// that libpng refuses.

#include <cstddef>

namespace picture_file {

// Whether zlib inflates the zlib stream `data` (header, deflate blocks, then the four bytes of the checksum, whose
// value is not looked at) without an error and into at most `maxOutput` bytes. False too for a stream that would
// need more input, and for a copy from further back than the window the header declares (zlib refuses it when its
// caller hands it room for a row at a time, as libpng does).
bool InflatesLikeZlib(const unsigned char* data, std::size_t size, std::size_t maxOutput);

} // namespace picture_file
