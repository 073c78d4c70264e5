#pragma once
// Milliseconds from a monotonic clock: never goes back when the wall clock is set. Only differences between two
// readings mean anything; the 32-bit value wraps after about 49 days, so subtract in unsigned arithmetic.

#include <cstdint>

namespace os {

std::uint32_t GetTickCount();
std::uint64_t GetTickCount64();

} // namespace os
