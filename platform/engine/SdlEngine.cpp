// Placeholder until the SDL2 + OpenGL engine lands: no real engine can be made yet.
#include "Engine.h"

Engine* CreateSdlEngine() { return nullptr; }
