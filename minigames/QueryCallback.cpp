#include "minigames/QueryCallback.h"

namespace minigames {

bool QueryCallback::ReportFixture(b2Fixture* reported) {
    if (!reported) return true;
    // Kinematic bodies move on their own and are never picked.
    if (reported->GetBody()->GetType() == b2_kinematicBody) return true;
    if (!reported->TestPoint(point)) return true;
    fixture = reported;
    return false;
}

} // namespace minigames
