#pragma once
// A page button of the item bag.

namespace gui {

class PageButton {
public:
    ~PageButton() = default;
};

} // namespace gui
