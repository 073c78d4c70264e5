#include "gui/BuiltInParts.h"

#include "gui/GameParts.h"
#include "gui/WidgetReaders.h"

namespace gui {

void RegisterBuiltInGuiParts() {
    GuiPartReaders readers = GetGuiPartReaders();
    readers.miniViewButton = LuaToMiniViewButton;
    SetGuiPartReaders(std::move(readers));
}

} // namespace gui
