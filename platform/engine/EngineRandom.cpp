/*
 * Each call takes a reference to the process-wide engine through hgeCreate, asks the engine's
 * generator for one value and releases that reference again before returning.
 */
#include "platform/engine/EngineRandom.h"

#include "platform/engine/Engine.h"

int RandomInt(int min, int max) {
    Engine* engine = hgeCreate(ENGINE_VERSION);
    const int value = engine->Random_Int(min, max);
    engine->Release();
    return value;
}

float RandomFloat(float min, float max) {
    Engine* engine = hgeCreate(ENGINE_VERSION);
    const float value = engine->Random_Float(min, max);
    engine->Release();
    return value;
}
