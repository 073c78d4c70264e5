// The program entry: the arguments become the command line and the game runs from start-up to shut-down.

#include "core/Startup.h"

#include <clocale>

int main(int argc, char** argv) {
    // Lua's number parsing and the settings writers rely on the C numeric format.
    std::setlocale(LC_NUMERIC, "C");
    return RunGame(JoinArguments(argc, argv));
}
