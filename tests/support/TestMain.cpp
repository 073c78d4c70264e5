// The main of every test program: keeps numbers in the C locale, settles the time zone and sets up the image
// decoders, as the game does.
#include "platform/engine/SdlEngine.h"
#include "platform/os/TimeZone.h"

#include <gtest/gtest.h>

#include <clocale>

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    std::setlocale(LC_NUMERIC, "C");
    os::SettleTimeZone();
    PrepareImageDecoders();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
