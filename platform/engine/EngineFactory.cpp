// hgeCreate: the one process-wide engine with its reference count.
#include "Engine.h"
#include "EngineBase.h"

namespace {
EngineBase* g_instance = nullptr;
Engine* CreateDefault();
EngineFactory g_factory = nullptr;
} // namespace

Engine* CreateSdlEngine(); // SdlEngine.cpp

// Clears the slot only when it still holds this engine, so an engine that is going away cannot
// clear a newer one.
void hgeForgetInstance(Engine* engine) {
    if (g_instance == engine) g_instance = nullptr;
}

void hgeSetFactory(EngineFactory factory) { g_factory = factory; }

Engine* hgeCurrentInstance() { return g_instance; }

// A wrong version gives nullptr. Otherwise an existing engine gains a reference, and only the
// first call makes one, through the installed factory or the SDL default.
Engine* hgeCreate(int version) {
    if (version != ENGINE_VERSION) return nullptr;
    if (g_instance) {
        g_instance->AddRef();
        return g_instance;
    }
    Engine* made = g_factory ? g_factory() : CreateDefault();
    // The cast does not check its argument: any factory must return an engine derived from
    // EngineBase.
    g_instance = static_cast<EngineBase*>(made);
    return made;
}

namespace {
Engine* CreateDefault() { return CreateSdlEngine(); }
} // namespace
