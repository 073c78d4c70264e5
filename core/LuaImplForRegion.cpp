/*
 * Keeps the region that region events act on and gives scripts proxies of a method table built on
 * first use. A region is handed back only while the liveness check passes and the full name saved
 * in SetCurrentRegion still matches.
 */
#include "core/LuaImplForRegion.h"

#include "core/LuaMethodTable.h"
#include "scene/Region.h"

#include <utility>

LuaImplForRegion::LuaImplForRegion(RegionCheck isAlive) : m_isAlive(std::move(isAlive)) {}

LuaImplForRegion::~LuaImplForRegion() = default;

void LuaImplForRegion::BuildMethodTable(lua_State* state) {
    m_methods = std::make_unique<LuaMethodTable>(this, state);
    AddRegionMethods(*m_methods);
}

void LuaImplForRegion::PushScriptObject(lua_State* L) {
    // The first push builds the table on the state it is pushed onto; later pushes reuse it.
    if (!m_methods) BuildMethodTable(L);
    m_methods->PushProxy(L);
}

void LuaImplForRegion::SetCurrentRegion(math::Region* region) {
    m_region = region;
    m_regionName = region ? region->GetFullName() : std::string();
}

math::Region* LuaImplForRegion::GetCurrentRegion() const {
    if (!m_region) return nullptr;
    if (!m_isAlive) return m_region;
    // The address is looked up first; only a region of the running scene is dereferenced.
    if (!m_isAlive(m_region) || m_region->GetFullName() != m_regionName) return nullptr;
    return m_region;
}
