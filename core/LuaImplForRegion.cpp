#include "core/LuaImplForRegion.h"

#include "core/LuaMethodTable.h"

#include <utility>

LuaImplForRegion::LuaImplForRegion(RegionCheck isAlive) : m_isAlive(std::move(isAlive)) {}

LuaImplForRegion::~LuaImplForRegion() = default;

void LuaImplForRegion::BuildMethodTable(lua_State* state) {
    m_methods = std::make_unique<LuaMethodTable>(this, state);
    AddRegionMethods(*m_methods);
}

void LuaImplForRegion::PushScriptObject(lua_State* L) {
    if (!m_methods) BuildMethodTable(L);
    m_methods->PushProxy(L);
}

math::Region* LuaImplForRegion::GetCurrentRegion() const {
    if (!m_region) return nullptr;
    if (m_isAlive && !m_isAlive(m_region)) return nullptr;
    return m_region;
}
