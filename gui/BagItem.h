#pragma once
// One entry of the item bag.

namespace gui {

class BagItem {
public:
    ~BagItem() = default;
};

} // namespace gui
