#pragma once
// UTF-8, UTF-16 and wide (UTF-32 on Linux) text, converted explicitly so the C locale never matters. A malformed
// sequence becomes U+FFFD.

#include <string>
#include <string_view>

namespace particles {

std::u32string DecodeUtf8(std::string_view text);
std::string EncodeUtf8(std::u32string_view text);
std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);
std::wstring Utf8ToWide(std::string_view text);
std::string WideToUtf8(std::wstring_view text);

} // namespace particles
