/*
 * Tests the reading helpers built around GetLuaField: scalars, points, colours, lists, string
 * maps, object and record lists, plus two small helpers. A case table drives the scalar test,
 * recording which script values each of int, float, string and bool accepts and what each
 * produces. Outputs start at sentinels so a refusal is seen to leave them untouched. The other
 * tests cover several areas: globals through index 0, colour packing, lists that keep each
 * element's place, and maps walked with lua_next. Metatables and a raising __index are covered
 * too. Each test ends with an empty stack, and TearDown fails on any logged stack-guard line.
 */
#include "luaVM/LuaVM.h"

#include "support/EngineFixture.h"

#include <lua.hpp>

#include <cfloat>
#include <climits>
#include <cmath>
#include <limits>
#include <memory>

namespace {

class LuaReadersTest : public RecordingEngineTest {
protected:
    void SetUp() override {
        RecordingEngineTest::SetUp();
        vm = std::make_unique<LuaVM>(true);
        L = vm->GetState();
    }
    void TearDown() override {
        // No reader ever leaves the stack other than it found it.
        for (const auto& line : engine->LogLines()) EXPECT_EQ(line.find("Lua stack corrupted"), std::string::npos);
        vm.reset();
        RecordingEngineTest::TearDown();
    }
    void Run(const std::string& text) {
        std::string error;
        ASSERT_TRUE(vm->RunString(text, "test", &error)) << error;
    }
    std::unique_ptr<LuaVM> vm;
    lua_State* L = nullptr;
};

// One script value read by each scalar getter. Outputs start at a sentinel so a refusal is seen to leave them.
struct ScalarCase {
    // Lua source text placed into `t = { v = ... }`.
    const char* value;
    bool intOk;
    int intValue;
    bool floatOk;
    float floatValue;
    bool stringOk;
    const char* stringValue; // null: accepted, text not compared
    bool boolOk;
    bool boolValue;
};

// Text that reads fully as a number counts as one, spaces and hex included ('0x10' gives 16),
// while '3x' is only text. Ints cut toward zero: −2.7 gives −2. Out-of-range values saturate:
// 1e300 gives INT_MAX and FLT_MAX. NaN reads as 0. Only real booleans pass the bool reader.
const ScalarCase SCALAR_CASES[] = {
    {"3", true, 3, true, 3.0f, true, "3", false, false},
    {"'3'", true, 3, true, 3.0f, true, "3", false, false},
    {"' 3 '", true, 3, true, 3.0f, true, " 3 ", false, false},
    {"'3x'", false, 0, false, 0, true, "3x", false, false},
    {"nil", false, 0, false, 0, false, nullptr, false, false},
    {"-2.7", true, -2, true, -2.7f, true, "-2.7", false, false},
    {"2.7", true, 2, true, 2.7f, true, "2.7", false, false},
    {"0.5", true, 0, true, 0.5f, true, "0.5", false, false},
    {"12", true, 12, true, 12.0f, true, "12", false, false},
    {"'0x10'", true, 16, true, 16.0f, true, "0x10", false, false},
    {"'1e2'", true, 100, true, 100.0f, true, "1e2", false, false},
    {"true", false, 0, false, 0, false, nullptr, true, true},
    {"false", false, 0, false, 0, false, nullptr, true, false},
    {"1", true, 1, true, 1.0f, true, "1", false, false},
    {"'true'", false, 0, false, 0, true, "true", false, false},
    {"{}", false, 0, false, 0, false, nullptr, false, false},
    {"function() end", false, 0, false, 0, false, nullptr, false, false},
    {"'a\\0b'", false, 0, false, 0, true, nullptr, false, false}, // TextsKeepTheirZeroBytes
    {"0/0", true, 0, true, 0.0f, true, nullptr, false, false},
    {"'nan'", true, 0, true, 0.0f, true, "nan", false, false},
    {"1e300", true, INT_MAX, true, FLT_MAX, true, "1e+300", false, false},
    {"-1e300", true, INT_MIN, true, -FLT_MAX, true, "-1e+300", false, false},
    {"1/0", true, INT_MAX, true, FLT_MAX, true, nullptr, false, false},
    {"-1/0", true, INT_MIN, true, -FLT_MAX, true, nullptr, false, false},
    {"4294967296", true, INT_MAX, true, 4294967296.0f, true, "4294967296", false, false},
    {"-2147483648.5", true, INT_MIN, true, -2147483648.0f, true, nullptr, false, false},
};

TEST_F(LuaReadersTest, ScalarGettersFollowTheirAcceptanceRules) {
    for (const ScalarCase& c : SCALAR_CASES) {
        // Each failing expectation is labelled with the Lua value being read.
        SCOPED_TRACE(c.value);
        Run(std::string("t = { v = ") + c.value + " }");
        lua_getglobal(L, "t");
        int i = -99;
        float f = -99.0f;
        std::string s = "sentinel";
        // The bool output starts opposite to the expected value, so an unwritten output is
        // noticed.
        bool b = !c.boolValue;
        EXPECT_EQ(GetLuaField(L, -1, "v", i), c.intOk);
        EXPECT_EQ(i, c.intOk ? c.intValue : -99);
        EXPECT_EQ(GetLuaField(L, -1, "v", f), c.floatOk);
        EXPECT_FLOAT_EQ(f, c.floatOk ? c.floatValue : -99.0f);
        EXPECT_EQ(GetLuaField(L, -1, "v", s), c.stringOk);
        if (!c.stringOk) {
            EXPECT_EQ(s, "sentinel");
        } else if (c.stringValue) {
            EXPECT_EQ(s, c.stringValue);
        }
        EXPECT_EQ(GetLuaField(L, -1, "v", b), c.boolOk);
        EXPECT_EQ(b, c.boolOk ? c.boolValue : !c.boolValue);
        // Reading a number as text leaves the number in the table.
        Run(std::string("assert(type(t.v) == type(") + c.value + "))");
        lua_pop(L, 1);
        EXPECT_EQ(lua_gettop(L), 0);
    }
}

TEST_F(LuaReadersTest, GlobalsAndMissingKeys) {
    Run("answer = '42'; t = { }");
    int answer = 0;
    // Index 0 reads a global; the text '42' converts to the int 42.
    EXPECT_TRUE(GetLuaField(L, 0, "answer", answer));
    EXPECT_EQ(answer, 42);
    std::string missing = "kept";
    EXPECT_FALSE(GetLuaField(L, 0, "nothing", missing));
    EXPECT_EQ(missing, "kept");
    // A field of something that is not a table is simply missing.
    lua_pushnumber(L, 5);
    // A number is not a table, so the field is reported missing.
    EXPECT_FALSE(GetLuaField(L, -1, "x", answer));
    lua_pop(L, 1);
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuaReadersTest, PointsAndColours) {
    // p has an extra third number. s holds number texts with spaces. short has one element, named
    // uses x/y keys instead of list places, and bad has a non-number second element. c2 has a
    // fifth element, and c3 has only three.
    Run("p = {10, 20, 30}; s = {'1', ' 2 '}; short = {1}; named = {x = 1, y = 2}; bad = {1, 'x'};"
        "c1 = {1, 0.5, 0, 1}; c2 = {0, 0, 0, 0, 9}; c3 = {1, 1, 1}; notTable = 5");
    Vector2 p(-1, -1);
    EXPECT_TRUE(GetLuaField(L, 0, "p", p));
    EXPECT_EQ(p, Vector2(10, 20));
    EXPECT_TRUE(GetLuaField(L, 0, "s", p));
    EXPECT_EQ(p, Vector2(1, 2));
    for (const char* refused : {"short", "named", "bad", "notTable", "missing"}) {
        Vector2 untouched(-1, -1);
        EXPECT_FALSE(GetLuaField(L, 0, refused, untouched)) << refused;
        EXPECT_EQ(untouched, Vector2(-1, -1)) << refused;
    }
    ColorRGB c;
    ASSERT_TRUE(GetLuaField(L, 0, "c1", c));
    // Packing is ARGB. Alpha 1 and red 1 give FF and FF, green 0.5 × 255 = 127.5 cuts to 7F, and
    // blue is 00.
    EXPECT_EQ(c.GetHWColor(), 0xFFFF7F00u);
    ASSERT_TRUE(GetLuaField(L, 0, "c2", c));
    EXPECT_EQ(c.GetHWColor(), 0u);
    // Three components are too few for a colour.
    EXPECT_FALSE(GetLuaField(L, 0, "c3", c));
    EXPECT_EQ(lua_gettop(L), 0);
}

// Nothing is clamped, as the cases show. 0.999 × 255 = 254.7 cuts to FE. 2.0 gives 510 = 0x1FE,
// whose high bit spills into the next byte up. −1/255 gives −1, which sets every bit.
TEST_F(LuaReadersTest, ColourPackingTruncatesAndWraps) {
    struct {
        ColorRGB colour;
        std::uint32_t packed;
    } cases[] = {
        {{1, 1, 1, 1}, 0xFFFFFFFFu},
        {{0, 0, 0, 0}, 0u},
        {{0.999f, 0, 0, 0}, 0x00FE0000u},
        {{0, 0, 0.5f, 0}, 0x0000007Fu},
        {{0, 0, 0, 2.0f}, 0xFE000000u},     // 510 << 24 keeps its low byte
        {{0, 0, 2.0f, 0}, 0x000001FEu},     // 510 carries into green
        {{0, 0, -1.0f / 255.0f, 0}, 0xFFFFFFFFu}, // -1 wraps
        {{std::nanf(""), 0, 0, 1}, 0xFF000000u},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.colour.GetHWColor(), c.packed) << c.colour.r << " " << c.colour.g << " " << c.colour.b << " "
                                                   << c.colour.a;
    }
}

TEST_F(LuaReadersTest, ListsKeepEveryElementsPlace) {
    // Bad elements keep their place: 'x' reads as 0 and a table as "". 7 and {3} give (0, 0), and
    // {'4', 5, 6} gives (4, 5).
    Run("nums = {1, '2.5', 'x', -3.9}; strs = {'a', 5, {}, 0.5}; pts = {{1, 2}, 7, {3}, {'4', 5, 6}};"
        "empty = {}; holes = {1, 2, nil, 4}");
    std::vector<int> ints;
    EXPECT_TRUE(GetLuaField(L, 0, "nums", ints));
    EXPECT_EQ(ints, (std::vector<int>{1, 2, 0, -3}));
    std::vector<float> floats;
    EXPECT_TRUE(GetLuaField(L, 0, "nums", floats));
    EXPECT_EQ(floats, (std::vector<float>{1.0f, 2.5f, 0.0f, -3.9f}));
    std::vector<std::string> strings;
    EXPECT_TRUE(GetLuaField(L, 0, "strs", strings));
    EXPECT_EQ(strings, (std::vector<std::string>{"a", "5", "", "0.5"}));
    std::vector<Vector2> points;
    lua_getglobal(L, "pts");
    EXPECT_TRUE(GetLuaPointList(L, -1, points));
    lua_pop(L, 1);
    EXPECT_EQ(points, (std::vector<Vector2>{{1, 2}, {0, 0}, {0, 0}, {4, 5}}));

    std::vector<int> appended{9};
    // List readers append. An empty list adds nothing and still succeeds.
    EXPECT_TRUE(GetLuaField(L, 0, "empty", appended));
    EXPECT_EQ(appended, (std::vector<int>{9}));
    EXPECT_FALSE(GetLuaField(L, 0, "missing", appended));
    Run("notList = 3");
    // A missing key or a non-table returns false and leaves the vector as it was.
    EXPECT_FALSE(GetLuaField(L, 0, "notList", appended));
    EXPECT_EQ(appended, (std::vector<int>{9}));
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuaReadersTest, StringMapTakesEveryPairWithoutDisturbingTheWalk) {
    // Number keys must be converted on copies: converting the walk's own key would break lua_next.
    Run("m = { a = 'x', b = 5, c = {}, [1] = 'one', [2.5] = 'two', [true] = 'skip' }"
        "for i = 10, 60 do m[i] = i end");
    std::map<std::string, std::string> map{{"a", "old"}, {"kept", "k"}};
    // Existing entries are kept unless the table has the same key. The boolean key is skipped, and
    // the number keys 1 and 2.5 become "1" and "2.5".
    EXPECT_TRUE(GetLuaField(L, 0, "m", map));
    EXPECT_EQ(map["a"], "x");
    EXPECT_EQ(map["b"], "5");
    // A table value becomes an empty text.
    EXPECT_EQ(map["c"], "");
    EXPECT_EQ(map["1"], "one");
    EXPECT_EQ(map["2.5"], "two");
    EXPECT_EQ(map["kept"], "k");
    EXPECT_EQ(map["60"], "60");
    EXPECT_EQ(map.size(), 1u + 5u + 51u); // "kept", five keys of the table ("a" overwritten), 10..60
    EXPECT_EQ(lua_gettop(L), 0);
}

// What the map reader could not take as it stands is counted without disturbing the walk or the stack.
TEST_F(LuaReadersTest, PairsThatAreNoTextAreCounted) {
    // The table key and the boolean key cannot be text. The key 1 converts to "1", colliding with
    // the key '1', so one of the two pairs is counted.
    Run("m = { a = 'x', b = 5, c = {}, [{}] = 'key', [true] = 'skip', [1] = 'one', ['1'] = 'uno' }");
    ASSERT_TRUE(PushLuaField(L, 0, "m"));
    std::map<std::string, std::string> map;
    int notText = 0;
    // notText counts the skipped or emptied pairs. The map gets a, b, c and one entry for "1".
    EXPECT_TRUE(GetLuaStringMap(L, -1, map, notText));
    EXPECT_EQ(notText, 4); // c's value, the table key, the boolean key, and one of 1 and '1'
    EXPECT_EQ(map.size(), 4u);
    EXPECT_EQ(map["c"], "");
    // The map reader leaves the table where it was, on top of the stack.
    EXPECT_EQ(LuaTypeName(L, -1), std::string("table"));
    LuaPop(L, 1);
    EXPECT_EQ(lua_gettop(L), 0);
}

// A text is read with its length: a zero byte inside it neither cuts it nor makes two keys one.
TEST_F(LuaReadersTest, TextsKeepTheirZeroBytes) {
    Run("t = { v = 'a\\0b', list = { 'x\\0', '\\0' } }"
        "m = { ['Demo.Lamp'] = 'off', ['Demo.Lamp\\0lit'] = 'on\\0!' }");
    lua_getglobal(L, "t");
    std::string text;
    EXPECT_TRUE(GetLuaField(L, -1, "v", text));
    EXPECT_EQ(text, std::string("a\0b", 3));
    std::vector<std::string> list;
    EXPECT_TRUE(GetLuaField(L, -1, "list", list));
    EXPECT_EQ(list, (std::vector<std::string>{std::string("x\0", 2), std::string(1, '\0')}));
    lua_pop(L, 1);
    std::map<std::string, std::string> map;
    EXPECT_TRUE(GetLuaField(L, 0, "m", map));
    // The two keys differ only after the zero byte, so they stay two entries.
    EXPECT_EQ(map, (std::map<std::string, std::string>{{"Demo.Lamp", "off"},
                                                        {std::string("Demo.Lamp\0lit", 13), std::string("on\0!", 4)}}));
    EXPECT_EQ(lua_gettop(L), 0);
}

// A tiny description reader in the LuaTo<Kind> convention, for the object and record lists.
struct Item {
    std::string name;
    int count = 0;
};

// Refuses unless the top is a table with both name and count. Only then is `out` replaced.
bool LuaToItem(lua_State* state, std::unique_ptr<Item>& out) {
    if (!IsLuaTable(state, -1)) return false;
    std::string name;
    int count = 0;
    if (!GetLuaField(state, -1, "name", name) || !GetLuaField(state, -1, "count", count)) return false;
    out = std::make_unique<Item>(Item{name, count});
    return true;
}

// Writes straight into `out` as it reads. When name fails, count is not read, and a failed count
// still leaves the name already read.
bool ReadItemRecord(lua_State* state, Item& out) {
    if (!IsLuaTable(state, -1)) return false;
    return GetLuaField(state, -1, "name", out.name) && GetLuaField(state, -1, "count", out.count);
}

TEST_F(LuaReadersTest, ObjectAndRecordListsThroughElementReaders) {
    // The elements are a full item, one missing count, the number 5, and one whose name 7 and
    // count '3' convert.
    Run("items = { {name = 'a', count = 1}, {name = 'b'}, 5, {name = 7, count = '3'} }");
    std::vector<std::unique_ptr<Item>> objects;
    const auto readObjects = [](lua_State* s, std::vector<std::unique_ptr<Item>>& out) {
        return GetLuaObjectList(s, -1, out, LuaToItem);
    };
    EXPECT_TRUE(GetLuaField(L, 0, "items", objects, readObjects));
    // The object list drops the two refused elements and keeps "a" and "7".
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[0]->name, "a");
    EXPECT_EQ(objects[1]->name, "7");
    EXPECT_EQ(objects[1]->count, 3);

    std::vector<Item> records;
    const auto readRecords = [](lua_State* s, std::vector<Item>& out) {
        return GetLuaRecordList(s, -1, out, ReadItemRecord);
    };
    EXPECT_TRUE(GetLuaField(L, 0, "items", records, readRecords));
    // The record list keeps a place for every element, even where the reader returned false.
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[1].name, "b"); // read up to the missing key
    EXPECT_EQ(records[1].count, 0);
    // The number 5 is not a table, so its record stays default.
    EXPECT_EQ(records[2].name, "");
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuaReadersTest, MetatablesAreHonouredAndTheirErrorsContained) {
    Run("proxy = setmetatable({}, { __index = function(t, k) return k == 'x' and 5 or nil end })"
        "raising = setmetatable({}, { __index = function() error('no') end })"
        "list = setmetatable({}, { __index = function(t, i) return i * 10 end });"
        "rawset(list, 1, 1); rawset(list, 2, 2)");
    int x = 0;
    // proxy is a table, so it cannot be read as an int.
    EXPECT_TRUE(GetLuaField(L, 0, "proxy", x) == false);
    lua_getglobal(L, "proxy");
    EXPECT_TRUE(GetLuaField(L, -1, "x", x));
    EXPECT_EQ(x, 5);
    lua_pop(L, 1);
    lua_getglobal(L, "raising");
    // The error raised inside __index is contained, and the read returns false.
    EXPECT_FALSE(GetLuaField(L, -1, "x", x));
    lua_pop(L, 1);
    std::vector<int> values;
    EXPECT_TRUE(GetLuaField(L, 0, "list", values));
    // Only the two raw elements are read. Index 3, which __index would answer with 30, is never
    // read.
    EXPECT_EQ(values, (std::vector<int>{1, 2}));
    // A globals table with a raising __index: lookups of missing globals give false instead of ending the program.
    Run("setmetatable(_G, { __index = function(t, k) error('strict: ' .. k) end })");
    EXPECT_FALSE(GetLuaField(L, 0, "undefined", x));
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuaReadersTest, Helpers) {
    // Only the exact lowercase "none" counts as none; the empty text does not.
    EXPECT_FALSE(IsNotNone("none"));
    EXPECT_TRUE(IsNotNone("None"));
    EXPECT_TRUE(IsNotNone(""));
    // SinF agrees with the double sine rounded to float.
    EXPECT_FLOAT_EQ(SinF(0.5f), static_cast<float>(std::sin(0.5)));
}

} // namespace
