// The region methods through real Lua: the proxy's fields and metamethods, what each method returns, the
// binding of short argument lists, and calls when there is no region to act on.
#include "core/LuaImplForRegion.h"
#include "core/LuaMethodTable.h"
#include "luaVM/LuaVM.h"
#include "media/Animation.h"
#include "media/DistortionMesh.h"
#include "media/ResourceManager.h"
#include "scene/Object.h"
#include "scene/Region.h"
#include "scene/Tween.h"
#include "support/EngineFixture.h"

#include <lua.hpp>

#include <memory>
#include <string>
#include <vector>

namespace {

std::unique_ptr<math::Region> MakeRegion(const std::string& name, bool withObject) {
    std::unique_ptr<math::Object> object;
    if (withObject)
        object = std::make_unique<math::Object>(Vector2(150, 150), Vector2(150, 150), Vector2(1, 1),
                                                ColorRGB(1, 1, 1, 1), 0.0f, "nothing");
    auto region = std::make_unique<math::Region>(std::vector<float>{100, 100, 200, 100, 200, 200, 100, 200}, name, 3,
                                                 0, std::move(object));
    region->SetFullName("Scene." + name);
    return region;
}

class RegionMethodsTest : public RecordingEngineTest {
protected:
    void SetUp() override {
        RecordingEngineTest::SetUp();
        vm = std::make_unique<LuaVM>(true);
        binding = std::make_unique<LuaImplForRegion>([this](const math::Region*) { return sceneAlive; });
        binding->BuildMethodTable(vm->GetState());
        region = MakeRegion("door", true);
    }
    void TearDown() override {
        vm.reset();
        binding.reset();
        RecordingEngineTest::TearDown();
    }

    // Makes `r` current and hands the script a fresh proxy as the global `name`, as a region event does.
    void Event(math::Region* r, const char* name = "r") {
        binding->SetCurrentRegion(r);
        binding->PushScriptObject(vm->GetState());
        lua_setglobal(vm->GetState(), name);
    }
    // Runs a self-checking chunk; its asserts fail the test with their message.
    void Run(const std::string& code) {
        std::string error;
        EXPECT_TRUE(vm->RunString(code, "=check", &error)) << error;
        EXPECT_EQ(vm->GetStackDepth(), 0);
    }

    std::unique_ptr<LuaVM> vm;
    std::unique_ptr<LuaImplForRegion> binding;
    std::unique_ptr<math::Region> region;
    bool sceneAlive = true;
};

TEST_F(RegionMethodsTest, ProxyHoldsTheMethodsAndDropsOtherFields) {
    Event(region.get());
    Run(R"(
        local count = 0
        for name, f in pairs(r) do
            assert(type(f) == 'function', name)
            count = count + 1
        end
        assert(count == 63, 'methods: ' .. count)
        assert(r.nothing == nil)
        r.speed = 12
        assert(r.speed == nil and rawget(r, 'speed') == nil, 'a written field must not stay')
        r[1] = 'x'
        assert(r[1] == nil)
        local mt = getmetatable(r)
        assert(type(mt.__index) == 'function' and type(mt.__newindex) == 'function')
    )");
}

TEST_F(RegionMethodsTest, NonGettersReturnTheProxyAndChangeColorNothing) {
    Event(region.get());
    Run(R"(
        assert(select('#', r:ChangeColor({1, 1, 1, 1})) == 0)
        assert(r:SetVisible(false) == r)
        assert(r:SetEvent('opened'):TopAll(true) == r, 'calls chain')
        assert(select('#', r:GetName()) == 1)
    )");
    EXPECT_FALSE(region->IsVisible());
    EXPECT_EQ(region->GetEventName(), "opened");
    EXPECT_TRUE(region->IsTop());
}

TEST_F(RegionMethodsTest, GettersReportTheRegionAndItsObject) {
    region->SetEventName("ev");
    region->SetColor(ColorRGB(0.5f, 0.25f, 1.0f, 0.75f));
    region->GetObject()->Transform().scale = Vector2(2, 3);
    Event(region.get());
    Run(R"(
        local p = r:GetPosition()
        assert(p[1] == 150 and p[2] == 150)
        local s = r:GetScale()
        assert(s[1] == 2 and s[2] == 3)
        local c = r:GetColor()
        assert(c[1] == 0.5 and c[2] == 0.25 and c[3] == 1 and c[4] == 0.75)
        assert(r:GetEvent() == 'ev')
        assert(r:IsVisible() == true)
        assert(r:GetName() == 'door')
        assert(r:GetType() == 3)
        assert(r:GetAngle() == 0)
        assert(r:GetTime({150, 250}, 50) == 2)
        assert(r:GetTime({150, 250}, 0) == 0, 'speed 0 takes no time')
        local rot = r:GetRotPos()
        assert(rot[1] == 150 and rot[2] == 150)
        local pts = r:GetRegionPoints()
        assert(#pts == 4 and pts[3][1] == 200 and pts[3][2] == 200)
    )");
}

TEST_F(RegionMethodsTest, RegionWithoutObjectGivesTheStatedDefaults) {
    auto bare = MakeRegion("plain", false);
    Event(bare.get());
    Run(R"(
        local p = r:GetPosition()
        assert(p[1] == 1 and p[2] == 1)
        local s = r:GetScale()
        assert(s[1] == 1 and s[2] == 1)
        assert(r:GetAngle() == 0)
        assert(r:SetScale({4, 4}) == r)
        assert(r:AddEffect('fire', false, true, true) == r)
        assert(r:AnimationGo(12, 1) == r)
    )");
}

TEST_F(RegionMethodsTest, NoCurrentRegionOrSceneGoneChangesNothing) {
    Event(nullptr);
    const char* script = R"(
        local p = r:GetPosition()
        assert(p[1] == 1 and p[2] == 1)
        assert(r:GetName() == '' and r:GetEvent() == '' and r:IsVisible() == false and r:GetType() == 0)
        assert(#r:GetRegionPoints() == 0)
        assert(r:SetVisible(false) == r)
        assert(select('#', r:ChangeColor({1, 1, 1, 1})) == 0)
        r:SetEvent('gone'):SetPosition({0, 0})
    )";
    Run(script);
    // A region whose scene was replaced: the check on every call keeps the methods away from it.
    Event(region.get());
    sceneAlive = false;
    Run(script);
    EXPECT_TRUE(region->IsVisible());
    EXPECT_EQ(region->GetEventName(), "none");
    EXPECT_EQ(region->GetPosition(), Vector2(150, 150));
}

TEST_F(RegionMethodsTest, KeptProxyActsOnTheLaterEventsRegion) {
    auto other = MakeRegion("window", true);
    Event(region.get(), "kept");
    Event(other.get());
    Run("kept:SetVisible(false)");
    EXPECT_TRUE(region->IsVisible());
    EXPECT_FALSE(other->IsVisible());
}

// Short argument lists: the values given bind to the last parameters, the rest keep their defaults, and
// nothing below the method's frame is read (the sanitizer build would see it).
TEST_F(RegionMethodsTest, ShortArgumentListsBindToTheLastParameters) {
    Event(region.get());
    Run(R"(
        r:ApplyPos(2, 'arrived', true)
        r:SetEvent()
    )");
    ASSERT_NE(region->GetMover(), nullptr);
    EXPECT_EQ(region->GetEventName(), "arrived");
    EXPECT_EQ(region->GetMover()->GetEventName(), "arrived");
    EXPECT_FLOAT_EQ(region->GetMover()->GetDuration(), 2.0f);
    EXPECT_TRUE(region->GetMover()->IgnoresEvent());

    // One point given to SetPosition moves the object there; none moves it to the default (0, 0).
    Run("r:SetPosition({300, 310})");
    EXPECT_EQ(region->GetPosition(), Vector2(300, 310));
    Run("r:SetPosition()");
    EXPECT_EQ(region->GetPosition(), Vector2(0, 0));

    // A table given to GetTime lands on the speed, which does not read: the default 0 gives 0.
    Run("assert(r:GetTime({10, 10}) == 0)");
    // AddEffect with only a name: the name is read as the loop flag and no effect starts.
    Run("r:AddEffect('fire')");
    EXPECT_EQ(region->GetObject()->GetEmitterId(), -1);
    EXPECT_TRUE(region->EffectsUnder());
    // An empty name is skipped whole: the flags stay as they were.
    Run("r:AddEffect('', false, false, false)");
    EXPECT_TRUE(region->EffectsUnder());
    Run("r:AddEffect('smoke', false, false, false)");
    EXPECT_FALSE(region->EffectsUnder());
}

TEST_F(RegionMethodsTest, EveryMethodSurvivesAnyShortArgumentList) {
    Event(region.get());
    // Each method called with no arguments, with one odd value, and in the dot form without the proxy.
    Run(R"(
        local names = {}
        for name in pairs(r) do names[#names + 1] = name end
        table.sort(names)
        for _, name in ipairs(names) do
            local getter = name:match('^Get') or name == 'IsVisible'
            local n = select('#', r[name](r))
            if name == 'ChangeColor' then assert(n == 0, name)
            else assert(n == 1, name) end
            local result = r[name](r, 'x')
            if not getter and name ~= 'ChangeColor' then assert(result == r, name) end
            r[name]()
            r[name](nil, nil)
        end
    )");
}

TEST_F(RegionMethodsTest, UnknownIdsGiveNoResults) {
    Event(region.get());
    lua_State* L = vm->GetState();
    for (int id : {0, 34, 65, -3}) {
        EXPECT_EQ(binding->OnMethodCall(L, id, "x"), 0) << id;
        EXPECT_EQ(lua_gettop(L), 0);
    }
}

TEST_F(RegionMethodsTest, TextsAndEffectsArgumentsOfTheRightKinds) {
    Event(region.get());
    Run(R"(
        r:SetColor({0.2, 0.4, 0.6, 0.8})
        r:SetTrueAlpha('0.5')
        r:DoorClose(true)
        r:Translate()
        r:SetObjectType(7.9)
        r:SetAngle(90)
    )");
    EXPECT_FLOAT_EQ(region->GetColor().b, 0.6f);
    EXPECT_FLOAT_EQ(region->GetObject()->Transform().color.a, 0.8f);
    EXPECT_FLOAT_EQ(region->GetAlpha(), 0.5f);
    EXPECT_TRUE(region->IsDoorLocked());
    EXPECT_TRUE(region->IsDragging());
    EXPECT_EQ(region->GetType(), 7);
    EXPECT_NEAR(region->GetAngle(), 90.0f, 1e-3f);
    Run("r:SetVideo('movies/none.ogv'):PlayVideo()");
    EXPECT_NE(region->GetVideo(), nullptr);
    EXPECT_TRUE(region->IsVideoPlaying());
    Run("r:TranslateOff() r:DoorClose(1)");
    EXPECT_FALSE(region->IsDragging());
    EXPECT_FALSE(region->IsDoorLocked()) << "a number is not a boolean: the default false";
}

// The object's animation: AnimationGo's four modes, a mode outside them, frames and stop; tape speeds with
// their defaults; the distortion mesh and the step back by half the picture.
TEST_F(RegionMethodsTest, AnimationTapeAndMeshOfTheObject) {
    ResourceManager resources("scene/fixtures/objects.res");
    auto object = std::make_unique<math::Object>(Vector2(50, 60), Vector2(50, 60), Vector2(2, 2),
                                                 ColorRGB(1, 1, 1, 1), 0.0f, "anims/walk");
    object->LoadGraphics(&resources);
    math::Region walker({0, 0, 10, 0, 10, 10, 0, 10}, "walker", 1, 0, std::move(object));
    walker.SetFullName("S.walker");
    Animation* animation = walker.GetObject()->GetAnimation();
    ASSERT_NE(animation, nullptr);
    Event(&walker);

    struct Case {
        const char* call;
        int mode;
    };
    for (const Case& c : {Case{"r:AnimationGo(12, 0)", 4}, Case{"r:AnimationGo(12, 1)", 0},
                          Case{"r:AnimationGo(12, 2)", 5}, Case{"r:AnimationGo(12, 3)", 1}}) {
        animation->SetMode(2);
        animation->Stop();
        Run(c.call);
        EXPECT_EQ(animation->GetMode(), c.mode) << c.call;
        EXPECT_FLOAT_EQ(animation->GetSpeed(), 12.0f) << c.call;
        EXPECT_TRUE(animation->IsPlaying()) << c.call;
    }
    animation->SetMode(2);
    animation->Stop();
    Run("r:AnimationGo(30, 7) r:AnimationGo(30, -1) r:AnimationGo(30)");
    EXPECT_EQ(animation->GetMode(), 2);
    EXPECT_FALSE(animation->IsPlaying());

    Run("r:SetFrameFromAnim(2)");
    EXPECT_EQ(walker.GetObject()->GetFrame(), 2);
    Run("r:AnimationGo(12, 0) r:AnimationStop()");
    EXPECT_FALSE(animation->IsPlaying());

    Run("r:SetTape(0.5)");
    EXPECT_EQ(walker.GetObject()->Transform().tapeSpeed, Vector2(0.2f, 0.5f));
    Run("r:SetTape()");
    EXPECT_EQ(walker.GetObject()->Transform().tapeSpeed, Vector2(0.2f, 0.2f));

    Run("r:SetDistort(4, 4, 1, 2, 3)");
    ASSERT_NE(walker.GetObject()->GetMesh(), nullptr);
    // One frame is 4 x 8 pixels, drawn at scale 2.
    EXPECT_EQ(walker.GetObject()->Transform().position, Vector2(46, 52));
    EXPECT_FLOAT_EQ(walker.GetObject()->Transform().waveLength, 3.0f);
}

} // namespace
