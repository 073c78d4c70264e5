/*
 * Holds the installed services in one pointer; a query falls back to a static instance that does
 * nothing.
 */
#include "core/ScriptServices.h"

namespace {
ScriptServices* g_services = nullptr;
} // namespace

void SetScriptServices(ScriptServices* services) { g_services = services; }

ScriptServices& GetScriptServices() {
    static ScriptServices none; // every operation does nothing
    return g_services ? *g_services : none;
}
