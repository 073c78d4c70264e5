/*
 * Finds a part's index by a linear scan, so with duplicate part names the first one wins.
 */
#include "gui/ItemRecord.h"

namespace gui {

int ItemRecord::FindPart(const std::string& part) const {
    for (std::size_t i = 0; i < m_parts.size(); ++i)
        if (m_parts[i] == part) return static_cast<int>(i);
    return -1;
}

} // namespace gui
