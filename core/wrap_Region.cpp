// The region methods: the dispatcher behind the script object of a region event, and the method table.
//
// Every method acts on the current region R of the LuaImplForRegion and its object O. Arguments are bound from
// the top of the stack downward (MethodArgs): the values a call gives go to the method's last parameters, the
// others keep their defaults, and nothing below the method's own frame is read. Getters push one value; every
// other method returns the proxy it was called on (colon form), except ChangeColor, which returns nothing. With
// no current region (none yet, or its scene is gone) a method changes nothing and a getter returns its default.
// Methods that need O do nothing without one.
#include "core/LuaImplForRegion.h"

#include "core/LuaMethodTable.h"
#include "common/MathUtil.h"
#include "scene/ScriptActions.h"
#include "core/ScriptArgs.h"
#include "core/ScriptPush.h"
#include "luaVM/LuaVM.h"
#include "media/Animation.h"
#include "media/Sprite.h"
#include "scene/Object.h"
#include "scene/Region.h"

#include <lua.hpp>

#include <memory>
#include <string>
#include <vector>

namespace {

// Method ids (the numbering scripts were written against; 34 is unused).
enum Method : int {
    // Each name counts up by one from GET_POSITION = 1, so SET_DISTORT is 33; GET_TIME restarts
    // the count at 35, and SET_BALLOON ends it at 64.
    GET_POSITION = 1, GET_TRUE_POS, GET_SCALE, GET_COLOR, GET_EVENT, IS_VISIBLE, GET_ANGLE, GET_NAME, GET_TYPE,
    GO_TO_POSITION, SET_FLY_PARAM, CHANGE_COLOR, CHANGE_SCALE, PULS, PULS_AND_HIDE, SET_TIME, IGNORE_EVENT,
    IGNORE_CLICK, ROTATE, SET_EVENT, SET_VISIBLE, PERMANENT_ROTATE, SET_TAPE, TOP_ALL, ADD_EFFECT, REMOVE_EFFECT,
    SET_TRUE_ALPHA, SET_ANGLE, SET_POSITION, SET_SCALE, SET_TEXTURE_RECT, TRANSLATE, SET_DISTORT,
    GET_TIME = 35, SET_COLOR, ADD_EFFECT_TO_POS, ADD_EFFECT_TO_ROTATE, SET_OBJECT_TYPE, SET_BLICK_COOF,
    SET_DUST_COOF, SET_LEAF_COOF, SET_TOUCH_COOF, SET_FRAME_FROM_ANIM, ANIMATION_GO, ANIMATION_STOP, TOUCH, SHAKE,
    SET_LIGHTNING_COOF, APPLY_COLOR, APPLY_POS, GET_ROT_POS, TRANSLATE_OFF, FLIP, ISPY_DOOR, GAME_LIGHT, KILL_GL,
    DOOR_CLOSE, SET_DOOR_SOUND, SET_VIDEO, PLAY_VIDEO, GET_REGION_POINTS, SET_TEXT, SET_BALLOON,
    // Inserting a name before the end would shift every later id. New ids go last, and LAST_METHOD
    // must follow them, because the dispatcher rejects any id above it.
    LAST_METHOD = SET_BALLOON
};

// Without a region or object, GetPosition, GetTruePos and GetScale return (1, 1), not the origin.
const Vector2 NO_OBJECT_POINT(1.0f, 1.0f);
const ColorRGB NO_COLOR(0.0f, 0.0f, 0.0f, 0.0f);
// These are the three point defaults for Touch and SetTouchCoof, in parameter order; a call that
// gives fewer points takes the rest from here.
const Vector2 TOUCH_DEFAULTS[3] = {{5.0f, 5.0f}, {0.3f, 1.2f}, {0.75f, 2.25f}};

// What one method call works with.
struct Call {
    lua_State* L;
    math::Region* region; // null: no current region
    math::Object* object; // null: none
    // The offset skips the proxy in a colon call, so argument reads start at the first value the
    // script actually passed.
    int firstArg;         // 2 for a colon call on a proxy, else 1

    // Values bind from the last parameter backwards. With Args(3) and a call giving one value,
    // that value is parameter 2, and parameters 0 and 1 keep their defaults.
    MethodArgs Args(int paramCount) const { return MethodArgs(L, paramCount, firstArg); }
};

// ---------------------------------------------------------------------------------------------------------------
// Getters
// ---------------------------------------------------------------------------------------------------------------

// Pushes the result of a getter; false for an id that is not a getter.
bool PushGetter(const Call& c, int id) {
    math::Region* r = c.region;
    math::Object* o = c.object;
    switch (id) {
    // Every getter case returns true even without a region, so the dispatcher always returns
    // exactly one value for a getter id.
    case GET_POSITION: pushPointTable(c.L, r ? r->GetPosition() : NO_OBJECT_POINT); return true;
    case GET_TRUE_POS: pushPointTable(c.L, o ? o->Transform().position : NO_OBJECT_POINT); return true;
    case GET_SCALE: pushPointTable(c.L, r ? r->GetScale() : NO_OBJECT_POINT); return true;
    case GET_COLOR: pushColorTable(c.L, r ? r->GetColor() : NO_COLOR); return true;
    case GET_EVENT: pushString(c.L, r ? r->GetEventName() : std::string()); return true;
    case IS_VISIBLE: lua_pushboolean(c.L, r && r->IsVisible()); return true;
    case GET_ANGLE: pushFloatAsNumber(c.L, r ? r->GetAngle() : 0.0f); return true;
    case GET_NAME: pushString(c.L, r ? r->GetName() : std::string()); return true;
    case GET_TYPE: pushIntAsNumber(c.L, r ? r->GetType() : 0); return true;
    case GET_TIME: {
        // GetTime is the one getter that reads arguments: a point and a number, bound top-down
        // like any method.
        const MethodArgs a = c.Args(2);
        pushFloatAsNumber(c.L, r ? r->GetTime(a.Point(0), a.Number(1)) : 0.0f);
        return true;
    }
    case GET_ROT_POS:
        // The lookup falls back in order: the object's pivot, then the region's base position,
        // then a zero vector when neither exists.
        pushPointTable(c.L, o ? o->Transform().pivot : r ? r->GetBasePosition() : Vector2());
        return true;
    case GET_REGION_POINTS: pushPointList(c.L, r ? r->GetPolygon() : std::vector<Vector2>()); return true;
    default: return false;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// The mover (the region's Tween)
// ---------------------------------------------------------------------------------------------------------------

bool MoverMethod(const Call& c, int id) {
    // The dereference relies on the dispatcher, which only calls this when a region exists.
    math::Region& r = *c.region;
    switch (id) {
    case GO_TO_POSITION: r.GoToPosition(c.Args(1).Point(0)); return true;
    case SET_FLY_PARAM: {
        const MethodArgs a = c.Args(3);
        r.SetFlyParam(a.Number(0), a.Number(1), a.Number(2));
        return true;
    }
    // A missing colour gives NO_COLOR, all zeros.
    case CHANGE_COLOR: r.ChangeColor(c.Args(1).Color(0, NO_COLOR)); return true;
    case CHANGE_SCALE: r.ChangeScale(c.Args(1).Point(0)); return true;
    case PULS: {
        const MethodArgs a = c.Args(2);
        r.Puls(a.Number(0), a.Number(1));
        return true;
    }
    case PULS_AND_HIDE: {
        const MethodArgs a = c.Args(3);
        r.PulsAndHide(a.Number(0), a.Number(1), a.Number(2));
        return true;
    }
    case SET_TIME: r.SetMoverTime(c.Args(1).Number(0)); return true;
    case IGNORE_EVENT: r.IgnoreEvent(c.Args(1).Bool(0)); return true;
    case IGNORE_CLICK: r.IgnoreClick(c.Args(1).Bool(0)); return true;
    case ROTATE: r.RotateTo(c.Args(1).Number(0)); return true;
    case SET_EVENT: {
        const std::string event = c.Args(1).String(0);
        // An empty event name leaves the current event unchanged here, whereas ApplyColor and
        // ApplyPos do pass an empty one on.
        if (!event.empty()) r.SetEvent(event);
        return true;
    }
    case TOUCH: {
        const MethodArgs a = c.Args(3);
        r.Touch(a.Point(0, TOUCH_DEFAULTS[0]), a.Point(1, TOUCH_DEFAULTS[1]), a.Point(2, TOUCH_DEFAULTS[2]));
        return true;
    }
    case SHAKE: {
        const MethodArgs a = c.Args(3);
        r.Shake(a.Point(0), a.Number(1), a.Number(2));
        return true;
    }
    case APPLY_COLOR:
    case APPLY_POS: {
        // Parameters are target, time, event and ignore flag. A call giving two values binds them
        // to event and flag, and the target and time keep their defaults.
        const MethodArgs a = c.Args(4);
        if (id == APPLY_COLOR)
            r.ChangeColor(a.Color(0, NO_COLOR));
        else
            r.GoToPosition(a.Point(0));
        r.SetEvent(a.String(2)); // also when empty
        r.IgnoreEvent(a.Bool(3));
        r.SetMoverTime(a.Number(1));
        return true;
    }
    default: return false;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// The region's own state
// ---------------------------------------------------------------------------------------------------------------

bool RegionMethod(const Call& c, int id) {
    // As with MoverMethod, this is only reached with a non-null region.
    math::Region& r = *c.region;
    switch (id) {
    case SET_VISIBLE: r.SetVisible(c.Args(1).Bool(0)); return true;
    case PERMANENT_ROTATE: r.SetPermanentRotate(c.Args(1).NumberList(0)); return true;
    case TOP_ALL: r.SetTop(c.Args(1).Bool(0)); return true;
    case SET_TRUE_ALPHA: r.SetTrueAlpha(c.Args(1).Number(0)); return true;
    case SET_ANGLE: {
        // About the region's own pivot (its base position), where its caption, video and AddEffectToRotate
        // stand, not about the object's rotation point.
        const Vector2 pivot = r.GetBasePosition();
        // Scripts give degrees: SetAngle(90) turns the region to about 1.5708 radians.
        r.SetAngle(DegToRad(c.Args(1).Number(0)), pivot);
        return true;
    }
    case SET_POSITION: r.SetPosition(c.Args(1).Point(0)); return true;
    case SET_SCALE: r.SetScale(c.Args(1).Point(0)); return true;
    // Translate takes no arguments and turns dragging on; TranslateOff turns it off again.
    case TRANSLATE: r.SetDragging(true); return true;
    case TRANSLATE_OFF: r.SetDragging(false); return true;
    case SET_COLOR: r.SetColor(c.Args(1).Color(0, NO_COLOR)); return true;
    case SET_OBJECT_TYPE: r.SetObjectType(c.Args(1).Int(0)); return true;
    case SET_TOUCH_COOF: {
        const MethodArgs a = c.Args(3);
        r.SetTouchCoof(a.Point(0, TOUCH_DEFAULTS[0]), a.Point(1, TOUCH_DEFAULTS[1]), a.Point(2, TOUCH_DEFAULTS[2]));
        return true;
    }
    case DOOR_CLOSE: r.SetDoorLocked(c.Args(1).Bool(0)); return true;
    case SET_DOOR_SOUND: {
        const MethodArgs a = c.Args(2);
        r.SetDoorSound(a.String(0), a.String(1));
        return true;
    }
    case SET_VIDEO: r.SetVideo(c.Args(1).String(0)); return true;
    case PLAY_VIDEO: r.PlayVideo(); return true;
    default: return false;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Effects
// ---------------------------------------------------------------------------------------------------------------

// AddEffect, AddEffectToPos and AddEffectToRotate: parameters (name, ignored, behind, loop) after `first`.
void AddEffectAt(const Call& c, int id) {
    // In AddEffectToPos, parameter 0 is the point, so the name moves to parameter 1 and five
    // parameters are bound instead of four.
    const int first = id == ADD_EFFECT_TO_POS ? 1 : 0;
    const MethodArgs a = c.Args(first + 4);
    const std::string name = a.String(first, "none");
    const bool ignored = a.Bool(first + 1, false);
    // Effects are placed behind unless the call says otherwise, while ignored and loop both
    // default to false.
    const bool behind = a.Bool(first + 2, true);
    const bool loop = a.Bool(first + 3, false);
    // All four values are read first, but nothing happens without an object, and that includes
    // AddEffect, which acts on the region.
    if (!c.object || name.empty()) return;
    if (id == ADD_EFFECT) {
        c.region->AddEffect(name, ignored, behind, loop);
        return;
    }
    // AddEffectToRotate places the effect at the region's base position, the same pivot SetAngle
    // turns about.
    const Vector2 at = id == ADD_EFFECT_TO_POS ? a.Point(0) : c.region->GetBasePosition();
    c.object->SetEffect(at, name, ignored, loop);
    c.region->SetEffectsUnder(behind);
}

// ---------------------------------------------------------------------------------------------------------------
// The object, its animation and its components
// ---------------------------------------------------------------------------------------------------------------

constexpr int ANIMATION_MODES[4] = {4, 0, 5, 1}; // forward loop, forward once, reverse loop, reverse once

void SetDistort(const Call& c) {
    const MethodArgs a = c.Args(5);
    math::Object* o = c.object;
    // The object's sprite is used if it has one, else its animation; without either, the
    // distortion is not applied.
    const Sprite* picture = o ? (o->GetSprite() ? o->GetSprite() : o->GetAnimation()) : nullptr;
    if (!picture) return;
    o->SetDistort(a.Int(0), a.Int(1), a.Number(2), a.Number(3), a.Number(4));
    // The mesh is drawn from its top-left corner: step back by half the scaled picture.
    math::ObjectTransform& t = o->Transform();
    // For a 200 by 100 picture at scale (1, 1), the position moves by (-100, -50). Each call
    // subtracts again, so a second call shifts it by another half.
    t.position -= Vector2(picture->GetWidth() * t.scale.x * 0.5f, picture->GetHeight() * t.scale.y * 0.5f);
}

// Coefficient lists given to the object's component; a list the call does not give is left as it is.
void SetCoefficientLists(const Call& c, std::initializer_list<int> listIndices) {
    const int count = static_cast<int>(listIndices.size());
    const MethodArgs a = c.Args(count);
    int param = 0;
    for (int list : listIndices) {
        std::vector<float> values;
        // IndexOf returns 0 for a parameter the call did not give. SetDustCoof with one list binds
        // it to parameter 1, which sets list 3 and leaves list 0 as it was.
        if (a.IndexOf(param) != 0 && GetLuaValue(c.L, a.IndexOf(param), values))
            c.object->SetCoefficients(values, list);
        ++param;
    }
}

bool ObjectMethod(const Call& c, int id) {
    math::Object* o = c.object;
    // The dispatcher ignores this function's result.
    if (!o) return true; // every method here needs O
    switch (id) {
    case SET_TAPE: {
        const MethodArgs a = c.Args(2);
        // Each tape value defaults to 0.2 when the call does not give it.
        o->SetTape(a.Number(0, 0.2f), a.Number(1, 0.2f));
        return true;
    }
    case REMOVE_EFFECT: o->RemoveEffect(); return true;
    case SET_TEXTURE_RECT: {
        const MethodArgs a = c.Args(2);
        o->SetTextureRect(a.Point(0), a.Point(1));
        return true;
    }
    case SET_BLICK_COOF: SetCoefficientLists(c, {0, 1, 2}); return true;
    case SET_DUST_COOF: SetCoefficientLists(c, {0, 3}); return true;
    case SET_LIGHTNING_COOF: SetCoefficientLists(c, {0}); return true;
    case SET_LEAF_COOF: {
        const MethodArgs a = c.Args(6);
        std::vector<std::vector<float>> lists;
        // Five number lists are bound to parameters 0 to 4, and the integer in parameter 5 goes
        // with them.
        for (int i = 0; i < 5; ++i) lists.push_back(a.NumberList(i));
        o->SetFrameParticleLists(lists, a.Int(5));
        return true;
    }
    case SET_FRAME_FROM_ANIM: o->SetFrame(c.Args(1).Int(0)); return true;
    case ANIMATION_GO: {
        const MethodArgs a = c.Args(2);
        const int mode = a.Int(1);
        // Only modes 0 to 3 index ANIMATION_MODES; AnimationGo(1, 4) or a negative mode does
        // nothing.
        if (mode >= 0 && mode <= 3) o->AnimationGo(a.Number(0), ANIMATION_MODES[mode]);
        return true;
    }
    case ANIMATION_STOP: o->AnimationStop(); return true;
    case FLIP: {
        const MethodArgs a = c.Args(2);
        o->Flip(a.Int(0), a.Int(1));
        return true;
    }
    case ISPY_DOOR: {
        const MethodArgs a = c.Args(4);
        // The order is name, two points and a number, bound top-down like the others.
        o->SetShuttleEffect(a.String(0), a.Point(1), a.Point(2), a.Number(3));
        return true;
    }
    case GAME_LIGHT: {
        const MethodArgs a = c.Args(3);
        o->SetRandomEffect(a.String(0), a.Point(1), a.Point(2));
        return true;
    }
    case KILL_GL: o->KillRandomEffect(); return true;
    default: return false;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Captions
// ---------------------------------------------------------------------------------------------------------------

// SetText and SetBalloon: the key's text in the main string table ("" when missing) in the "Dialogs" font.
void SetCaption(const Call& c, bool balloon) {
    const MethodArgs a = c.Args(2);
    const std::string key = a.String(0);
    const float size = a.Number(1);
    std::wstring text;
    // GetText fills text and returns the font that goes with it; both are passed on even when the
    // key was not found.
    Font* font = actions::GetText(key, text);
    if (balloon)
        c.region->SetBalloon(font, text, size, actions::GetNamePlateSprite());
    else
        c.region->SetText(font, text, size);
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// The dispatcher
// ---------------------------------------------------------------------------------------------------------------

int LuaImplForRegion::OnMethodCall(lua_State* L, int methodId, const char* /*name*/) {
    // A null state, an id outside 1 to LAST_METHOD, or 34 returns no values, even from a colon
    // call.
    if (!L || methodId < 1 || methodId > LAST_METHOD || methodId == 34) return 0;
    // A colon call passes the proxy as argument 1, which also decides whether the call returns the
    // proxy.
    const bool colon = m_methods && m_methods->IsProxy(L, 1);
    math::Region* region = GetCurrentRegion();
    const Call call{L, region, region ? region->GetObject() : nullptr, colon ? 2 : 1};

    // Getters run before the region check, so they return their defaults without a region.
    if (PushGetter(call, methodId)) return 1;
    if (region) {
        if (methodId == ADD_EFFECT || methodId == ADD_EFFECT_TO_POS || methodId == ADD_EFFECT_TO_ROTATE)
            AddEffectAt(call, methodId);
        else if (methodId == SET_DISTORT)
            SetDistort(call);
        else if (methodId == SET_TEXT || methodId == SET_BALLOON)
            SetCaption(call, methodId == SET_BALLOON);
        else if (!MoverMethod(call, methodId) && !RegionMethod(call, methodId))
            ObjectMethod(call, methodId);
    }
    // ChangeColor returns nothing, even in colon form, so a chain cannot continue after it.
    if (methodId == CHANGE_COLOR) return 0;
    // The proxy the method was called on, so that calls can be chained.
    if (!colon) return 0;
    lua_pushvalue(L, 1);
    return 1;
}

// ---------------------------------------------------------------------------------------------------------------
// The method table
// ---------------------------------------------------------------------------------------------------------------

namespace {

struct MethodEntry {
    const char* name;
    int id;
};

const MethodEntry REGION_METHODS[] = {
    {"GetPosition", GET_POSITION},
    {"GetTruePos", GET_TRUE_POS},
    {"GetScale", GET_SCALE},
    {"GetColor", GET_COLOR},
    {"GetEvent", GET_EVENT},
    {"IsVisible", IS_VISIBLE},
    {"GetAngle", GET_ANGLE},
    {"GetName", GET_NAME},
    {"GetType", GET_TYPE},
    {"GoToPosition", GO_TO_POSITION},
    {"SetFlyParam", SET_FLY_PARAM},
    {"ChangeColor", CHANGE_COLOR},
    {"ChangeScale", CHANGE_SCALE},
    {"Puls", PULS},
    {"PulsAndHide", PULS_AND_HIDE},
    {"SetTime", SET_TIME},
    {"IgnoreEvent", IGNORE_EVENT},
    {"IgnoreClick", IGNORE_CLICK},
    {"Rotate", ROTATE},
    {"SetEvent", SET_EVENT},
    {"SetVisible", SET_VISIBLE},
    {"PermanentRotate", PERMANENT_ROTATE},
    {"SetTape", SET_TAPE},
    {"TopAll", TOP_ALL},
    {"AddEffect", ADD_EFFECT},
    {"RemoveEffect", REMOVE_EFFECT},
    {"SetTrueAlpha", SET_TRUE_ALPHA},
    {"SetAngle", SET_ANGLE},
    {"SetPosition", SET_POSITION},
    {"SetScale", SET_SCALE},
    {"SetTextureRect", SET_TEXTURE_RECT},
    {"Translate", TRANSLATE},
    {"SetDistort", SET_DISTORT},
    {"GetTime", GET_TIME},
    {"SetColor", SET_COLOR},
    {"AddEffectToPos", ADD_EFFECT_TO_POS},
    {"AddEffectToRotate", ADD_EFFECT_TO_ROTATE},
    {"SetObjectType", SET_OBJECT_TYPE},
    {"SetBlickCoof", SET_BLICK_COOF},
    {"SetDustCoof", SET_DUST_COOF},
    {"SetLeafCoof", SET_LEAF_COOF},
    {"SetTouchCoof", SET_TOUCH_COOF},
    {"SetFrameFromAnim", SET_FRAME_FROM_ANIM},
    {"AnimationGo", ANIMATION_GO},
    {"AnimationStop", ANIMATION_STOP},
    {"Touch", TOUCH},
    {"Shake", SHAKE},
    {"SetLightningCoof", SET_LIGHTNING_COOF},
    {"ApplyColor", APPLY_COLOR},
    {"ApplyPos", APPLY_POS},
    {"GetRotPos", GET_ROT_POS},
    {"TranslateOff", TRANSLATE_OFF},
    {"Flip", FLIP},
    {"ISpyDoor", ISPY_DOOR},
    {"GameLight", GAME_LIGHT},
    {"KillGL", KILL_GL},
    {"DoorClose", DOOR_CLOSE},
    {"SetDoorSound", SET_DOOR_SOUND},
    {"SetVideo", SET_VIDEO},
    {"PlayVideo", PLAY_VIDEO},
    {"GetRegionPoints", GET_REGION_POINTS},
    {"SetText", SET_TEXT},
    {"SetBalloon", SET_BALLOON},
};

} // namespace

void AddRegionMethods(LuaMethodTable& table) {
    // Each name is registered with its id, and that id is the methodId OnMethodCall receives.
    for (const MethodEntry& entry : REGION_METHODS) table.AddMethod(entry.name, entry.id);
}
