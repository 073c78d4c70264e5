#pragma once
// Finds the fixture under one world point during a world query: the first reported fixture of a body that is
// not kinematic and whose shape contains the point ends the query.

#include <box2d/box2d.h>

namespace minigames {

class QueryCallback : public b2QueryCallback {
public:
    explicit QueryCallback(const b2Vec2& p) : point(p) {}
    ~QueryCallback() override = default;

    // True to go on with the query; false once a fixture is found (stored in `fixture`).
    bool ReportFixture(b2Fixture* reported) override;

    b2Vec2 point;
    // The fixture found; null until one is. Owned by the world.
    b2Fixture* fixture = nullptr;
};

} // namespace minigames
