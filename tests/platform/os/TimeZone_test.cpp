#include "platform/os/TimeZone.h"

#include "support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace {

// Local times (hour, minute, day of year, daylight flag, offset from UTC) of a few instants across the year.
std::vector<long> LocalTimes() {
    std::vector<long> fields;
    for (const std::time_t instant : {std::time_t{0}, std::time_t{1'700'000'000}, std::time_t{1'720'000'000}}) {
        std::tm local{};
        ::tzset();
        if (!localtime_r(&instant, &local)) return {};
        fields.insert(fields.end(), {local.tm_hour, local.tm_min, local.tm_yday, local.tm_isdst, local.tm_gmtoff});
        std::tm back = local;
        fields.push_back(static_cast<long>(std::mktime(&back) - instant));
    }
    return fields;
}

} // namespace

// TZ comes out set, so the C library reads the zone once, and it names the same zone as before: the local times
// stay what they were.
TEST(TimeZone, SettlingSetsTzAndKeepsTheLocalTimes) {
    for (const char* tz : {static_cast<const char*>(nullptr), "UTC", "", "Europe/Paris", ":/etc/localtime"}) {
        SCOPED_TRACE(tz ? tz : "(unset)");
        const ScopedEnv env("TZ", tz);
        const std::vector<long> before = LocalTimes();
        ASSERT_FALSE(before.empty());
        os::SettleTimeZone();
        const char* settled = std::getenv("TZ");
        ASSERT_NE(settled, nullptr);
        EXPECT_EQ(std::string(settled), tz ? tz : ":/etc/localtime") << "a TZ that was set stays as it was";
        EXPECT_EQ(LocalTimes(), before);
    }
    ::tzset();
}
