#pragma once
// The arrangement board behind the "Channels" and "Altar" mini-games: a ball, channel pieces and mounts. The
// player drags a movable piece; while the cursor is over a mount the piece shows the mount's angle, and a piece
// released over a mount is centred on it. The ball and the pieces are bodies of a physics world that stays
// paused in play (only the layout editor's keys start it), so nothing moves by itself.
//
// A board has no goal unless its settings give one with keys of this game's own: "Places" names for each piece
// of "Channels" the mount (counted from 1) it must rest on, 0 for any mount no other piece takes; once every
// movable piece rests so, the board is solved, or, when "Goal" ({x1, y1, x2, y2}, screen) is given, the world
// starts and the ball runs: the board is solved when the ball's centre reaches the goal, and a ball that leaves
// the screen, comes to rest elsewhere or runs for 30 s goes back to its place until a piece is moved again.
// "Gravity" ({x, y}, world units, y up) replaces the world's gravity of (0, -10); "PlaceSound" is played when a
// piece comes to rest on a mount.

#include "common/ValueTypes.h"
#include "minigames/MiniGame.h"
#include "minigames/PhysicsWorld.h"

#include <memory>
#include <string>
#include <vector>

class Font;
class LuaVM;
class ResourceManager;
class Sprite;
struct lua_State;

namespace minigames {

class ChannelsBoard : public MiniGame {
public:
    // The settings record of the ball, a piece or a mount, with the defaults of a record not (fully) read.
    struct DekoratorDesc {
        float restitution = 0.0f;
        float friction = 0.0f;
        float density = 0.0f;
        float radius = 0.0f; // the ball's circle
        float angle = 0.0f;  // degrees
        std::string spriteName;
        Vector2 pos;  // world point for the ball and the pieces, screen point for a mount
        Vector2 size; // half extents of a piece's box; full width and height of a mount
        int bodyType = 0;    // 0 static, 1 kinematic, 2 dynamic; anything else static
        bool isStatic = true; // "static" = 1: a fixed piece

        bool operator==(const DekoratorDesc&) const = default;
    };
    // Reads the record on top of the script stack field by field in the settings order; the first field that
    // is missing or of another type ends the reading (it and the rest keep what they held). False when the
    // value is not a table or a field was missing.
    static bool ReadDekoratorDesc(lua_State* state, DekoratorDesc& out);

    static constexpr int KIND_BALL = 0;
    static constexpr int KIND_MOVABLE = 1;
    static constexpr int KIND_FIXED = 2;

    // The ball and the pieces: objects with a body, whose user data points back to the object.
    struct Dekorator {
        virtual ~Dekorator() = default;
        int kind = KIND_BALL;
        Sprite* sprite = nullptr; // the resource manager's, or null (not drawn)
        b2Body* body = nullptr;   // the world's
        PhysicsWorld* world = nullptr;
        DekoratorDesc desc;
    };
    struct Ball : Dekorator {
        Vector2 startPos;  // world point, the settings "pos"
        Vector2 screenPos;
        float scale = 1.0f; // the ball's diameter over the sprite's width
        ChannelsBoard* owner = nullptr;
    };
    struct Channel : Dekorator {
        float angle = 0.0f; // degrees
        float previousAngle = 0.0f;
        Vector2 screenPos;
        ChannelsBoard* owner = nullptr;
        int mount = -1; // index of the mount the piece rests on, -1 while it rests on none

        // Moves the piece by a screen offset, its body keeping the piece's angle.
        void Move(const Vector2& delta);
        // Turns the piece to `degrees`, remembering the angle it had.
        void Turn(float degrees);
        // Takes the remembered angle again (the body turns with it).
        void RestoreAngle();
    };
    struct Mount {
        virtual ~Mount() = default;
        Sprite* sprite = nullptr;
        Vector2 pos; // screen point of its centre
        Vector2 size;
        float angle = 0.0f; // degrees
        std::string spriteName;

        // The hit rectangle centred on pos, size wide and high (left and top edges inside).
        bool Contains(const Vector2& point) const;
    };

    // Reads "ResourcePath", "Ball", "Channels" and "Mounts" from the settings state; `font` (may be null) is
    // the game's, used only by the editing view, and must outlive the board.
    ChannelsBoard(LuaVM& settings, Font* font);
    ~ChannelsBoard() override;
    ChannelsBoard(const ChannelsBoard&) = delete;
    ChannelsBoard& operator=(const ChannelsBoard&) = delete;

    // Written as a "Channels" settings file whichever name built the board.
    std::string SaveSettings() override;
    int GetType() override { return CHANNELS_TYPE; }
    int GetState() override { return m_state; }
    void Skip() override {}
    void Render() override;
    void EditRender() override;
    void Update(float dt, const Vector2& cursor) override;
    void EditUpdate(float dt, const Vector2& cursor) override;
    void OnLButtonDown(const Vector2& cursor) override;
    void EditLButtonDown(const Vector2& cursor) override;
    void OnLButtonUp(const Vector2& cursor) override;
    void EditLButtonUp(const Vector2& cursor) override;
    void EditKeyDown(int key) override;

    // Read access for the owner's tools and tests; pointers stay valid until the board changes the object
    // (the editor's keys replace the ball and rebuild bodies).
    const Ball* GetBall() const { return m_ball.get(); }
    const std::vector<std::unique_ptr<Channel>>& GetChannels() const { return m_channels; }
    const std::vector<std::unique_ptr<Mount>>& GetMounts() const { return m_mounts; }
    const Channel* GetHeld() const { return m_held; }
    const std::string& GetResourcePath() const { return m_resourcePath; }
    bool IsPaused() const { return m_paused; }
    // Whether the ball is on its run to the goal.
    bool IsBallRunning() const { return m_running; }
    const std::vector<int>& GetPlaces() const { return m_places; }
    // The goal's rectangle (screen), and whether the board has one.
    const Rect& GetGoal() const { return m_goal; }
    bool HasGoal() const { return m_hasGoal; }
    bool IsDebugView() const { return m_debugView; }
    PhysicsWorld& GetWorld() { return *m_world; }

    // Both names build a board of this type number ("Channels").
    static constexpr int CHANNELS_TYPE = 1;

private:
    Sprite* LookUpSprite(const std::string& name) const;
    void MakeBall(const DekoratorDesc& desc);
    void AddChannel(const DekoratorDesc& desc);
    void AddMount(const DekoratorDesc& desc);
    // (Re)creates a piece's body at a world point and angle (degrees) from its record.
    void BuildChannelBody(Channel& channel, const b2Vec2& position, float degrees);
    // The first mount in list order whose rectangle holds the point, or null.
    Mount* MountAt(const Vector2& point) const;
    Dekorator* DekoratorAt(const Vector2& cursor) const;
    // Reads the goal's keys (after the objects, which they refer to).
    void ReadGoal(lua_State* state);
    std::string GoalSettings() const;
    // With every movable piece resting where "Places" wants it: solved, or the ball's run starts.
    void CheckPlacement();
    // The ball's run: solved in the goal, or back to its place when it is lost.
    void FollowBall();
    void StopBall();
    void DrawBall();
    void DrawChannel(Channel& channel);
    // Editing keys that change the held piece or the selection.
    void TurnSelection(float degrees);
    void ResizeHeld(float delta);
    void ChangeHeldRestitution(float delta);

    int m_state = MINIGAME_PLAYING;
    std::unique_ptr<PhysicsWorld> m_world;
    std::unique_ptr<ResourceManager> m_resources;
    std::unique_ptr<Ball> m_ball;
    Ball* m_editedBall = nullptr;
    std::vector<std::unique_ptr<Channel>> m_channels;
    Channel* m_held = nullptr;
    std::vector<std::unique_ptr<Mount>> m_mounts;
    Mount* m_editedMount = nullptr;
    bool m_paused = true;
    bool m_debugView = true;
    Vector2 m_lastCursor;
    std::string m_resourcePath;
    Font* m_font = nullptr;
    std::vector<int> m_places; // empty: no goal
    Rect m_goal;
    bool m_hasGoal = false;
    bool m_hasGravity = false;
    Vector2 m_gravity;
    std::string m_placeSound;
    bool m_running = false;
    int m_runSteps = 0;
};

} // namespace minigames
