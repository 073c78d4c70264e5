#pragma once
// An item that the bag collects in parts: the item's name and the names of its parts.

#include <string>
#include <vector>

namespace gui {

class ItemRecord {
public:
    ItemRecord(std::string name, std::vector<std::string> parts) : m_name(std::move(name)), m_parts(std::move(parts)) {}

    const std::string& GetName() const { return m_name; }
    const std::vector<std::string>& GetParts() const { return m_parts; }
    // The index of `part` among the parts, -1 when it is not one of them.
    int FindPart(const std::string& part) const;

private:
    std::string m_name;
    std::vector<std::string> m_parts;
};

} // namespace gui
