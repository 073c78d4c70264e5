#pragma once
// What a picture file's first bytes say before a decoder sees it: whether it is a PNG, whether a JPEG's frame
// claims a size within the bounds every picture keeps (a decoder handed a claimed size allocates it before it finds
// the data missing), and what a decode of it may take.

#include <cstddef>
#include <cstdint>
#include <string>

namespace picture_file {

// Picture files past this size are refused (pictures past MAX_SIDE and MAX_PIXELS too).
constexpr std::size_t MAX_FILE_BYTES = std::size_t{256} << 20;

bool IsPng(const void* data, std::size_t size);
// False, with `why`, for a JPEG whose frame claims more than MAX_SIDE on a side or more than MAX_PIXELS; true for
// any other file.
bool CheckJpeg(const void* data, std::size_t size, std::string& why);
// The memory a decode of a PNG may take at its peak beside the file, in bytes, as its header chunk says (the file's
// first PNG_HEAD_BYTES bytes are enough); 0 when it is no PNG or its header is refused, which ends the decode at once.
std::uint64_t DecodeBytes(const void* data, std::size_t size);

} // namespace picture_file
