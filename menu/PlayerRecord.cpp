/*
 * Reads one player record from a script table. It reads into locals first and copies them over
 * only after all seven keys succeed, so on failure the record is left unchanged. gameComplete and
 * unlockedPages are not read and keep whatever values they had.
 */
#include "menu/PlayerRecord.h"

#include "common/TextConvert.h"
#include "luaVM/LuaReaders.h"

bool readPlayerRecord(lua_State* state, PlayerRecord& record) {
    if (!IsLuaTable(state, -1)) return false;
    std::string name;
    std::string fileName;
    int step = 0, enableTutorial = 0, enableMap = 0, age = 0, gameType = 0;
    // || stops at the first key that is missing or of the wrong kind.
    if (!GetLuaField(state, -1, "name", name) || !GetLuaField(state, -1, "fileName", fileName) ||
        !GetLuaField(state, -1, "step", step) || !GetLuaField(state, -1, "enableTutorial", enableTutorial) ||
        !GetLuaField(state, -1, "enableMap", enableMap) || !GetLuaField(state, -1, "age", age) ||
        !GetLuaField(state, -1, "gameType", gameType))
        return false;
    // The name is read as a narrow string and converted to a wide string here.
    ToWide(record.name, name);
    record.fileName = fileName;
    record.step = step;
    record.enableTutorial = enableTutorial;
    record.enableMap = enableMap;
    record.age = age;
    record.gameType = gameType;
    return true;
}
