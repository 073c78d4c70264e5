/*
 * Settles the process time zone once before any thread starts.
 */
#include "TimeZone.h"

#include <cstdlib>
#include <ctime>

namespace os {

void SettleTimeZone() {
    if (!std::getenv("TZ")) ::setenv("TZ", ":/etc/localtime", 0);
    ::tzset();
}

} // namespace os
