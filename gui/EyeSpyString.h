#pragma once
// One entry of the EyeSpy list.

namespace gui {

class EyeSpyString {
public:
    ~EyeSpyString() = default;
};

} // namespace gui
