#include "core/ScriptActions.h"

namespace actions {

Font* GetText(const std::string& /*key*/, std::wstring& text) {
    text.clear();
    return nullptr;
}

const Sprite* GetNamePlateSprite() { return nullptr; }

} // namespace actions
