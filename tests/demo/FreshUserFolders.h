#pragma once
// Empty home, data and runtime folders of a test's own, removed afterwards, and the environment that points the
// game at them (its save folder lies below the data folder); sound goes to SDL's dummy driver and the pack's
// password is the game's default.
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

struct FreshUserFolders {
    TempDir home;
    TempDir data;
    TempDir runtime;
    ScopedEnv homeVariable{"HOME", home.Str().c_str()};
    ScopedEnv xdgData{"XDG_DATA_HOME", data.Str().c_str()};
    ScopedEnv xdgRuntime{"XDG_RUNTIME_DIR", runtime.Str().c_str()};
    ScopedEnv audio{"SDL_AUDIODRIVER", "dummy"};
    ScopedEnv password{"PACK_PASSWORD", nullptr};
};
