// The demo's close-ups run against stand-ins of the game (DemoScriptsFixture.h): the cottage's and the boathouse's
// hints and diary pages, a solved close-up's moment before it closes, and the hints that point at a close-up's
// pieces.

#include "DemoScriptsFixture.h"

#include "luaVM/LuaReaders.h"
#include "luaVM/LuaVM.h"
#include "media/StringTable.h"
#include "minigames/BuiltInKinds.h"
#include "minigames/MiniGameFactory.h"
#include "minigames/anagrams/AnagramsGame.h"
#include "minigames/anagrams/AnagramsPieces.h"
#include "minigames/brokenpicture/BrokenPicture.h"
#include "minigames/brokenpicture/BrokenPicturePiece.h"
#include "minigames/channels/ChannelsBoard.h"
#include "minigames/clock/ClockArrow.h"
#include "minigames/clock/ClockGame.h"
#include "minigames/flowers/FlowersGame.h"
#include "minigames/flowers/FlowersPieces.h"
#include "minigames/key/KeyGame.h"
#include "minigames/key/KeyPart.h"
#include "minigames/lens/LensGame.h"
#include "minigames/lens/LensPieces.h"
#include "minigames/pairpictures/PairPictures.h"
#include "minigames/pairpictures/PairPicturesCard.h"
#include "minigames/photolab/PhotoLab.h"
#include "minigames/photolab/PhotoLabPieces.h"
#include "minigames/pipes/Pipes.h"
#include "minigames/pipes/PipesSquare.h"
#include "minigames/rings/Rings.h"
#include "minigames/train/TrainGame.h"
#include "minigames/train/TrainSquare.h"

#include <lua.hpp>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

// Each close-up of PLACE that has an end: the puzzles that have a tip once solved, and the harbour's tide clock,
// which is "set" rather than solved.
inline constexpr const char* CLOSE_UPS_WITH_AN_END = R"lua(
function CloseUpsWithAnEnd()
    local closeUps = {}
    for name, puzzle in pairs(_G[PLACE .. "Puzzles"]) do
        if puzzle.done ~= nil then
            closeUps[#closeUps + 1] = { name = name, layer = puzzle.layer, closeUp = puzzle.closeUp,
                                        key = puzzle.key or (PLACE .. ".Main." .. name), state = "solved",
                                        tip = puzzle.done }
        end
    end
    if PLACE == "Harbour" then
        closeUps[#closeUps + 1] = { name = "TideClock", layer = 1, closeUp = HarbourTideClock.closeUp,
                                    key = "Harbour.Main.TideClock", state = "set", tip = "Harbour.Tip.TideSet" }
    end
    assert(#closeUps > 0)
    return closeUps
end
)lua";

// In the cottage and the boathouse the hint first leads to the part of the lighthouse key that lies there, then to
// the puzzles in a fixed order, skipping the solved ones, and the last puzzle solved, whichever it is, opens the
// place's diary page once.
TEST_F(DemoScriptsTest, CottageAndBoathouseHintTheKeyPartThenTheNextPuzzleAndOpenTheirDiaryPage) {
    // One row per place for the shared Lua body below: the place's script, its name as the Lua
    // globals expect it, the diary page its last solve must open, and the key part that lies
    // there.
    const struct {
        const char* script;
        const char* place;
        int page;
        const char* part;
    } places[] = {{"data/scenes/Cottage/Cottage.lua", "Cottage", 1, "KeyBow"},
                  {"data/scenes/Boathouse/Boathouse.lua", "Boathouse", 2, "KeyShank"}};
    // Each place is loaded and checked in turn with the same Lua body, which reads only the
    // globals set just before it: PLACE, PAGE and PART.
    for (const auto& place : places) {
        Load(place.script);
        // Builds a Lua assignment from the row, e.g. for the cottage: PLACE, PAGE, PART =
        // 'Cottage', 1, 'KeyBow'. The names are put between single quotes as they stand, so they
        // must not hold a quote.
        Run("PLACE, PAGE, PART = '" + std::string(place.place) + "', " + std::to_string(place.page) + ", '" +
                place.part + "'",
            "place");
        // Within this body, the key part is hinted first while nothing is taken. Its caption then
        // varies with the other two key pieces, and the puzzles are solved in two orders. For
        // order {A, B, C}, the first run solves A, B, C and each hint names the puzzle about to be
        // solved. The second run solves B, C, A, and every hint names A, since expected stays
        // order[1] until A is marked solved.
        Run(R"lua(
            local MAIN = PLACE .. ".Main."
            -- The hint is asked in the room; a close-up is open only while its puzzle is being solved.
            local layer = 0
            function GetActiveLayer() return layer end
            -- The key's part: hinted first, shown in the item window when clicked, hidden once taken.
            items = {}
            Reset()
            assert(Hint() == true and Calls("GetPosForObject")[1][2] == MAIN .. PART)
            local part, p = Region(MAIN .. PART)
            Reset()
            local result = LeftMouseDown(items, "none", part)
            assert(result[MAIN .. PART] == "taken" and MethodCalled(p, "SetVisible", false))
            local shown = Calls("ShowItemWindow")[1]
            assert(shown[2] == PART and shown[4] == "ItemWindow." .. PART)
            -- Taken last of the three, the part says that the key is whole; with another still missing it does not.
            local OTHER = { KeyBow = "Boathouse.Main.KeyShank", KeyShank = "Cottage.Main.KeyBow" }
            for _, case in ipairs({ { bit = "given", other = "taken", caption = "ItemWindow." .. PART .. "Last" },
                                    { bit = "given", other = "none", caption = "ItemWindow." .. PART },
                                    { bit = "none", other = "taken", caption = "ItemWindow." .. PART } }) do
                items = { ["Harbour.Main.KeyBit"] = case.bit, [OTHER[PART]] = case.other }
                Reset()
                LeftMouseDown(items, "none", Region(MAIN .. PART))
                assert(Calls("ShowItemWindow")[1][4] == case.caption, case.caption)
            end
            items = {}
            local taken, t = Region(MAIN .. PART, "taken")
            UpdateEvent(items, taken)
            assert(MethodCalled(t, "SetVisible", false))
            local lying, l = Region(MAIN .. PART, "none")
            UpdateEvent(items, lying)
            assert(not MethodCalled(l, "SetVisible"))

            local order, puzzles = _G[PLACE .. "Order"], _G[PLACE .. "Puzzles"]
            -- Solved first to last, then with the first one left for the end.
            for _, last in ipairs({ #order, 1 }) do
                items = { [MAIN .. PART] = "taken" }
                local sequence = {}
                for i = 1, #order do if i ~= last then sequence[#sequence + 1] = order[i] end end
                sequence[#sequence + 1] = order[last]
                for i, name in ipairs(sequence) do
                    Reset()
                    assert(Hint() == true, name)
                    local expected = items[MAIN .. order[1]] == "solved" and name or order[1]
                    assert(Calls("GetPosForObject")[1][2] == MAIN .. expected, name)
                    layer = puzzles[name].layer
                    Reset()
                    local result = MiniGameComplete()
                    assert(result[MAIN .. name] == "solved", name)
                    items[MAIN .. name] = "solved"
                    layer = 0
                    local pages = Calls("OpenDiaryPage")
                    assert(#pages == (i == #sequence and 1 or 0), name)
                    if i == #sequence then assert(pages[1][2] == PAGE) end
                end
                Reset()
                assert(Hint() == false and #Calls("SetHintPoints") == 0)
            end
        )lua", place.place);
    }
}

// The success lines stay up long enough to be read when the player looks again after the solve, in the close-up
// or in the room once the close-up has closed by itself (the rails and the slipway end seconds after the last move).
TEST_F(DemoScriptsTest, TheSuccessLinesStayUpToBeRead) {
    // The same success-line checks run for each of the three places; SCOPED_TRACE adds the place's
    // name to any failure inside the loop.
    for (const char* place : {"Cottage", "Boathouse", "Harbour"}) {
        SCOPED_TRACE(place);
        // The script path is built as data/scenes/<place>/<place>.lua, e.g.
        // data/scenes/Harbour/Harbour.lua; c_str() is used within the call while the temporary
        // string still lives.
        Load((std::string("data/scenes/") + place + "/" + place + ".lua").c_str());
        Run("PLACE = '" + std::string(place) + "'", "place");
        // CLOSE_UPS_WITH_AN_END only defines CloseUpsWithAnEnd. It reads PLACE, the <place>Puzzles
        // table and, at the harbour, HarbourTideClock when it is called, so it must be called
        // after PLACE is set and the script loaded.
        Run(CLOSE_UPS_WITH_AN_END, "close-ups");
        // For each close-up its layer is made the active one before the solve is raised. Exactly
        // one SetTipTimeWait of at least 6 is required. It must be the entry right after the last
        // AddQuestTip in the whole calls log, because the line restarts the pop-up's time.
        Run(R"lua(
            local layer = 0
            function GetActiveLayer() return layer end
            for _, c in ipairs(CloseUpsWithAnEnd()) do
                layer = c.layer
                Reset()
                MiniGameComplete()
                assert(Calls("AddQuestTip")[1][2] == c.tip, c.name)
                local hold = Calls("SetTipTimeWait")
                assert(#hold == 1 and hold[1][2] >= 6, c.name .. ": the line stays for several seconds")
                -- A new line restarts the pop-up's time from its own length: the wait must come after it.
                local last = 0
                for i, call in ipairs(calls) do if call[1] == "AddQuestTip" then last = i end end
                assert(calls[last + 1] == hold[1], c.name .. ": the wait follows the line")
            end
        )lua", place);
    }
}

// A close-up's opening line, which says what to do, stays up long enough to be read while the puzzle is looked at
// (left to its length it would go at a twentieth of a second a character): every close-up that opens sets the wait
// right after its line.
TEST_F(DemoScriptsTest, TheOpeningLinesStayUpToBeRead) {
    // Opens every puzzle's close-up of each place: at the harbour by OpenPuzzle(name), elsewhere
    // by a click on the puzzle's region in the room. The harbour's tide clock is also opened by a
    // click on its region.
    for (const char* place : {"Cottage", "Boathouse", "Harbour"}) {
        SCOPED_TRACE(place);
        Load((std::string("data/scenes/") + place + "/" + place + ".lua").c_str());
        Run("PLACE = '" + std::string(place) + "'", "place");
        // Each opening must enable one layer and add one line followed by one wait of at least 12.
        // The line must be second or third from the end of the log, so the wait comes one or two
        // calls after it. opened >= 4 keeps an empty or short puzzle table from passing unnoticed.
        Run(R"lua(
            local opened = 0
            local function check(what, open)
                Reset()
                open()
                local tips, hold = Calls("AddQuestTip"), Calls("SetTipTimeWait")
                assert(#Calls("EnableLayer") == 1, what .. ": the close-up opens")
                assert(#tips == 1 and #hold == 1 and hold[1][2] >= 12, what .. ": the line stays long enough to read")
                assert(calls[#calls - 1] == tips[1] or calls[#calls - 2] == tips[1], what .. ": the wait follows it")
                opened = opened + 1
            end
            for name, puzzle in pairs(_G[PLACE .. "Puzzles"]) do
                if PLACE == "Harbour" then
                    check(name, function() OpenPuzzle(name) end)
                else
                    check(name, function() LeftMouseDown({}, "none", Region(PLACE .. ".Main." .. name)) end)
                end
            end
            if PLACE == "Harbour" then
                check("TideClock", function() LeftMouseDown({}, "none", Region("Harbour.Main.TideClock")) end)
            end
            assert(opened >= 4, "every close-up is checked")
        )lua", place);
    }
}

// The carved figure in the boathouse says what it is: its name plate shows under the pointer.
TEST_F(DemoScriptsTest, TheBoathouseFigureheadNamesItself) {
    // Only the boathouse script is loaded and no PLACE is set, since the body touches nothing but
    // the figurehead's region.
    Load("data/scenes/Boathouse/Boathouse.lua");
    // An update on the figurehead's region must give it the balloon string key
    // Boathouse.Name.Figurehead.
    Run(R"lua(
        local figure, f = Region("Boathouse.Main.Figurehead")
        UpdateEvent({}, figure)
        assert(MethodCalled(f, "SetBalloon", "Boathouse.Name.Figurehead"))
    )lua", "figurehead");
}

// A solved puzzle's close-up stays open for a moment, so that the finished picture is seen: the solve marks
// the close-up's picture, whose timer then closes the close-up, only while that close-up is still the open one.
// The picture is the first region of the close-up's layer in the scene file, named "<layer's name>Back".
TEST_F(DemoScriptsTest, ASolvedCloseUpShowsTheFinishedPuzzleForAMomentThenCloses) {
    // Runs for each place with close-ups that end; each failure carries the place's name through
    // SCOPED_TRACE.
    for (const char* place : {"Cottage", "Boathouse", "Harbour"}) {
        SCOPED_TRACE(place);
        // The scene's base path without extension is shared by the .scene and .lua files loaded
        // next.
        const std::string scene = std::string("data/scenes/") + place + "/" + place;
        // The .scene file is run into the VM before the place's script so that LayerHolder.Layers
        // exists for the body. It indexes the layers at c.layer + 1, since Lua arrays start at 1
        // and layer 0 is the room.
        vm.RunScript((scene + ".scene").c_str(), true);
        Load((scene + ".lua").c_str());
        Run("PLACE = '" + std::string(place) + "'", "place");
        Run(CLOSE_UPS_WITH_AN_END, "close-ups");
        // For each close-up, its scene layer must carry the close-up's name, and that layer's
        // first region must be "<name>Back". The picture's key is PLACE.<name>.<name>Back. The
        // solve must set both the puzzle's key and the picture's mark to "solved" without leaving
        // the layer. The last SetTime on the picture counts as the timer's length and must be 1 to
        // 4 seconds. "close" returns to the room and clears the mark only while that layer is
        // active.
        Run(R"lua(
            local layer = 0
            function GetActiveLayer() return layer end
            local closeUps = CloseUpsWithAnEnd()
            for _, c in ipairs(closeUps) do
                local name = c.name
                local sceneLayer = LayerHolder.Layers[c.layer + 1]
                assert(sceneLayer.Name == c.closeUp, name .. ": the scene's layer " .. c.layer)
                assert(sceneLayer.Regions[1].Name == c.closeUp .. "Back", name .. ": the close-up's picture")
                local picture = PLACE .. "." .. c.closeUp .. "." .. c.closeUp .. "Back"
                layer = c.layer
                Reset()
                local result = MiniGameComplete()
                assert(result[c.key] == c.state, name)
                assert(result[picture] == "solved", name)
                assert(not Called("ReturnToMainLayer"), name .. " stays open for now")
                assert(Calls("AddQuestTip")[1][2] == c.tip, name)
                -- The picture starts its timer, which raises "close" when it runs out.
                local solved, s = Region(picture, "solved")
                assert(UpdateEvent(items, solved) == nil)
                assert(MethodCalled(s, "SetEvent", "close") and MethodCalled(s, "IgnoreEvent", false))
                local seconds = 0
                for _, call in ipairs(s.calls) do if call[1] == "SetTime" then seconds = call[2] end end
                -- A moment: a second or two, up to four where the solve is what comes into view (the spyglass's
                -- boat, the trolley in the slipway)
                assert(seconds >= 1 and seconds <= 4, name)
                local close = Region(picture, "close")
                result = UpdateEvent(items, close)
                assert(Called("ReturnToMainLayer"), name)
                assert(result[picture] == "none", name .. ": the mark is cleared for the next visit")
                -- A close that comes after the player left (or at the scene's next start) closes nothing.
                Reset()
                layer = 0
                UpdateEvent(items, Region(picture, "close"))
                assert(not Called("ReturnToMainLayer"), name)
            end
        )lua", place);
    }
    // The mended key opens the sea chest, whose picture then shows its open half.
    Load("data/scenes/Cottage/Cottage.lua");
    // The cottage script is loaded again on its own for the chest. Its region changes its texture
    // rect only in the "solved" state, and not in "none".
    Run(R"lua(
        local chest, c = Region("Cottage.Main.SeaChest", "solved")
        UpdateEvent(items, chest)
        assert(MethodCalled(c, "SetTextureRect"))
        local shut, s = Region("Cottage.Main.SeaChest", "none")
        UpdateEvent(items, shut)
        assert(not MethodCalled(s, "SetTextureRect"))
    )lua", "chest");
}

// Follows the finale's events in the order they come: events stored from an earlier visit, the
// lantern and its timer, the fireworks and end text, then Continue and the title screen.
TEST_F(DemoScriptsTest, FinaleShowsTheLanternThenEndsTheGameOnceTheCurtainIsDown) {
    Load("data/scenes/Finale/Finale.lua");
    // A region's last call is read as its timer: element 3 as the seconds (at least 7 for the
    // lantern) and element 4 as the event it raises ("shown", or "thanks" for the end text).
    // Continue's click must end the game and lower the curtain, with CurtianUp called with 1. It
    // must set Demo.Curtain, Demo.Finished and Demo.Diary and open diary page 3. A second click
    // returns nil, and two "leave" updates ask for the title screen once.
    Run(R"lua(
        -- As the scene loads, events stored from an earlier visit are only the regions' start: nothing leaves.
        local stored = { ["Finale.Main.Continue"] = "leave", ["Finale.Main.TheEnd"] = "start" }
        UpdateEvent(stored, Region("Finale.Main.Back"))
        local continue, c = Region("Finale.Main.Continue", "leave")
        UpdateEvent(stored, continue)
        assert(MethodCalled(c, "SetVisible", false) and not Called("GoToMainMenu"), "Continue waits for the end")
        assert(UpdateEvent(stored, Region("Finale.Main.TheEnd", "start")) == nil and not Called("AddComicsString"))
        -- The lantern's picture stays a while with its light and the caption of how the clockwork got there,
        -- then dissolves while the fireworks, the text and Continue come.
        local lantern, l = Region("Finale.Main.Lantern", "gone")
        UpdateEvent(items, lantern)
        assert(MethodCalled(l, "SetVisible", true) and MethodCalled(l, "ApplyColor"))
        assert(MethodCalled(l, "AddEffect", "lanternLight") and Calls("AddComicsString")[1][2] == "Finale.Lantern")
        assert(l.calls[#l.calls][4] == "shown", "the lantern's timer ends in the event \"shown\"")
        assert(l.calls[#l.calls][3] >= 7, "the lit lantern is seen for several seconds")
        lantern, l = Region("Finale.Main.Lantern", "shown")
        local result = UpdateEvent(items, lantern)
        assert(result["Finale.Main.Fireworks"] == "start" and result["Finale.Main.TheEnd"] == "start")
        assert(result["Finale.Main.Continue"] == "shown")
        assert(UpdateEvent(items, lantern) == nil, "the event passed back once more is ignored")
        local gone, g = Region("Finale.Main.Lantern", "gone")
        UpdateEvent(items, gone)
        assert(MethodCalled(g, "SetVisible", false))
        local fireworks, f = Region("Finale.Main.Fireworks", "start")
        UpdateEvent(items, fireworks)
        assert(MethodCalled(f, "AddEffect", "fireworks"))
        -- The story's last line comes first; the thanks take its place only when the end text's timer is up.
        Reset()
        local theEnd, e = Region("Finale.Main.TheEnd", "start")
        UpdateEvent(items, theEnd)
        assert(#Calls("AddComicsString") == 1 and Calls("AddComicsString")[1][2] == "Finale.Caption")
        assert(MethodCalled(e, "SetText", "Finale.TheEnd") and e.calls[#e.calls][4] == "thanks")
        UpdateEvent(items, theEnd)
        UpdateEvent(items, theEnd)
        local said = Calls("AddComicsString")
        assert(#said == 2 and said[2][2] == "Finale.Thanks", "the thanks come once, after the last line")
        -- Continue lets the final curtain fall; the title screen follows once the button's fade has ended.
        Reset()
        continue, c = Region("Finale.Main.Continue", "shown")
        UpdateEvent(items, continue)
        assert(MethodCalled(c, "SetVisible", true))
        result = LeftMouseDown(items, "none", continue)
        assert(Called("SetGameComplete") and not Called("GoToMainMenu"))
        assert(Calls("CurtianUp")[1][2] == 1 and result["Demo.Curtain"] == "down", "the final curtain falls")
        assert(result["Demo.Finished"] == "yes")
        assert(Calls("OpenDiaryPage")[1][2] == 3 and result["Demo.Diary"] == "2")
        assert(LeftMouseDown(items, "none", continue) == nil and #Calls("CurtianUp") == 1, "a second click waits")
        continue, c = Region("Finale.Main.Continue", "leave")
        UpdateEvent(items, continue)
        UpdateEvent(items, continue)
        assert(#Calls("GoToMainMenu") == 1, "the title screen is asked for once")
    )lua", "finale");
}

namespace {

// Whether a press at `point` lands on one of the mini-game's pieces, by the kind's own hit rules: a button, a
// square, a part, a letter, a card, a hand, a ring, a flower or its basket, a loose piece or its bracket. Empty for
// a kind not listed here, whose close-up's row checks its points against the settings instead.
std::optional<bool> OnAPiece(minigames::MiniGame& game, const Vector2& point) {
    using namespace minigames;
    // any applies hits to each element of a piece list after dereferencing it, so it fits lists of
    // pointer-like elements. It stops at the first hit and is false for an empty list.
    auto any = [&](const auto& pieces, auto hits) {
        return std::any_of(pieces.begin(), pieces.end(), [&](const auto& piece) { return hits(*piece); });
    };
    // square tests the press against a rect set from a piece's centre and its width and height,
    // for kinds whose pieces give only a position and size.
    auto square = [&](const Vector2& centre, float width, float height) {
        Rect rect;
        rect.SetCentreSize(centre, width, height);
        return rect.TestPoint(point);
    };
    // Kinds are tried by dynamic_cast in a fixed order and the first that matches decides the
    // answer; each branch returns, so at most one kind's rule is applied.
    if (auto* lab = dynamic_cast<PhotoCreater*>(&game))
        return any(lab->GetButtons(), [&](const auto& button) { return button.HitTest(point); });
    if (auto* chart = dynamic_cast<BrokenPicture*>(&game))
        return any(chart->GetPieces(), [&](const auto& piece) {
            return square(piece.GetPosition(), piece.GetSize().x, piece.GetSize().y);
        });
    // Key parts expose pos and size as plain fields, tested as a rect centred on pos.
    if (auto* key = dynamic_cast<ModeKey*>(&game))
        return any(key->GetParts(), [&](const auto& part) { return square(part.pos, part.size.x, part.size.y); });
    // Pipe squares are square, so one size serves as both width and height.
    if (auto* pipes = dynamic_cast<ModePipe*>(&game))
        return any(pipes->GetSquares(),
                   [&](const auto& piece) { return square(piece.GetPos(), piece.GetSize(), piece.GetSize()); });
    // Steps the game one frame of 1/60 s with the pointer at the origin, so the letters have their
    // size before they are hit-tested. This changes the game's state before the test.
    if (auto* lock = dynamic_cast<ModeAnagrams*>(&game)) {
        lock->Update(1.0f / 60.0f, Vector2(0, 0)); // the letters take their size
        return any(lock->GetWords(), [&](const auto& word) {
            return any(word.GetLetters(), [&](const auto& letter) { return letter.HitTest(point); });
        });
    }
    // Lens buttons are tested by their hit rect rather than a HitTest of their own.
    if (auto* glass = dynamic_cast<Leanse*>(&game))
        return any(glass->GetButtons(), [&](const auto& button) { return button.GetHitRect().TestPoint(point); });
    // Train squares are read by index from 0 until GetSquare returns null, so a gap in the
    // numbering ends the scan early.
    if (auto* rails = dynamic_cast<ModeTrain*>(&game)) {
        for (int i = 0; rails->GetSquare(i); ++i) {
            const TrainSquareInfo& tile = rails->GetSquare(i)->GetInfo();
            if (square(tile.pos, tile.size, tile.size)) return true;
        }
        return false;
    }
    // A flower game counts a press on a spot or on a basket as on a piece.
    if (auto* boxes = dynamic_cast<CrazyFlowers*>(&game))
        return any(boxes->GetSpots(), [&](const auto& spot) { return spot.HitTest(point); }) ||
               any(boxes->GetBaskets(), [&](const auto& basket) { return basket.HitTest(point); });
    // The board is pressed and released at the same point, so holding a piece is how a press on a
    // loose piece is detected. The release comes straight after so the board is not left holding
    // it.
    if (auto* board = dynamic_cast<ChannelsBoard*>(&game)) {
        // A loose piece is picked up by a press on it; a bracket is where one is dropped.
        board->OnLButtonDown(point);
        const bool held = board->GetHeld() != nullptr;
        board->OnLButtonUp(point);
        return held || any(board->GetMounts(), [&](const auto& mount) { return mount.Contains(point); });
    }
    if (auto* clock = dynamic_cast<ModeClock*>(&game))
        return any(clock->GetArrows(), [&](const auto& hand) { return hand.HitTest(point); });
    if (auto* cards = dynamic_cast<ModePair*>(&game))
        return any(cards->GetCards(), [&](const auto& card) { return card.HitTest(point); });
    // A ring press counts as on a piece only if it starts a drag; the release at the same point
    // ends that drag before returning.
    if (auto* lens = dynamic_cast<ModeRings*>(&game)) {
        lens->OnLButtonDown(point);
        const bool dragging = lens->IsDragging();
        lens->OnLButtonUp(point);
        return dragging;
    }
    // Empty tells the caller this kind has no rule here, so the point is skipped rather than
    // counted as a miss.
    return std::nullopt;
}

} // namespace

// Inside a close-up that is still to be done, the hint points at what to do there: at pieces of the close-up's
// mini-game, inside the close-up's picture and above the in-game panel. Once the puzzle is solved the room's hint
// holds, as it does on the room's own layer.
TEST_F(DemoScriptsTest, HintsInsideACloseUpPointAtItsPieces) {
    // The built-in mini-game kinds are registered and the string table loaded before
    // CreateMiniGame builds each close-up's game below.
    minigames::RegisterBuiltInKinds();
    StringTable strings("data/strings/StringTable.txt");
    // One row per close-up. check is a Lua expression over points and the settings' globals, for
    // settings that give their pieces' positions directly. A null check becomes "return true", and
    // the points are then tested in C++ by OnAPiece. solvedKey and solvedState are what mark the
    // close-up done: "set" for the tide clock, "solved" for the rest.
    const struct {
        const char* scene;
        const char* settings;
        const char* check; // Lua, or null: the hint's points against the settings' pieces
        int layer;
        const char* solvedKey;
        const char* solvedState;
    } closeUps[] = {
        {"data/scenes/Harbour/Harbour", "data/minigames/TideClock.lua", nullptr, 1, "Harbour.Main.TideClock", "set"},
        {"data/scenes/Harbour/Harbour", "data/minigames/SignalFlags.lua", nullptr, 2, "Harbour.Main.FlagChest",
         "solved"},
        {"data/scenes/Harbour/Harbour", "data/minigames/LensRings.lua", nullptr, 3, "Harbour.Main.Lens", "solved"},
        {"data/scenes/Harbour/Harbour", "data/minigames/Mooring.lua",
         "return same(points[1], Ball.pos) and same(points[2], Detectors[1].pos) and same(points[3], Detectors[2].pos)",
         4, "Harbour.Main.Crane", "solved"},
        {"data/scenes/Cottage/Cottage", "data/minigames/Darkroom.lua", nullptr, 1, "Cottage.Main.Enlarger", "solved"},
        {"data/scenes/Cottage/Cottage", "data/minigames/SeaChart.lua", nullptr, 2, "Cottage.Main.Chart", "solved"},
        {"data/scenes/Cottage/Cottage", "data/minigames/ChestKey.lua", nullptr, 3, "Cottage.Main.SeaChest", "solved"},
        {"data/scenes/Cottage/Cottage", "data/minigames/WaterPipes.lua", nullptr, 4, "Cottage.Main.Pipes", "solved"},
        {"data/scenes/Cottage/Cottage", "data/minigames/LetterLock.lua", nullptr, 5, "Cottage.Main.WritingBox",
         "solved"},
        {"data/scenes/Boathouse/Boathouse", "data/minigames/Spyglass.lua", nullptr, 1, "Boathouse.Main.Spyglass",
         "solved"},
        {"data/scenes/Boathouse/Boathouse", "data/minigames/Rails.lua", nullptr, 2, "Boathouse.Main.Rails", "solved"},
        {"data/scenes/Boathouse/Boathouse", "data/minigames/Window.lua",
         "return same(points[1], buttons[1].pos) and same(points[2], buttons[2].pos)", 3, "Boathouse.Main.Window",
         "solved"},
        {"data/scenes/Boathouse/Boathouse", "data/minigames/WindowBoxes.lua", nullptr, 4,
         "Boathouse.Main.WindowBoxes", "solved"},
        {"data/scenes/Boathouse/Boathouse", "data/minigames/SignalLamp.lua",
         "return same(points[1], Ray.pos) and same(points[2], Detectors[1].pos) and same(points[3], Detectors[2].pos)",
         5, "Boathouse.Main.SignalLamp", "solved"},
        {"data/scenes/Boathouse/Boathouse", "data/minigames/Slipway.lua", nullptr, 6, "Boathouse.Main.Slipway",
         "solved"},
        {"data/scenes/Boathouse/Boathouse", "data/minigames/Figurehead.lua", nullptr, 7, "Boathouse.Main.Figurehead",
         "solved"},
    };
    // Each close-up is run in the same VM in turn, with the settings' path in every failure's
    // trace.
    for (const auto& closeUp : closeUps) {
        SCOPED_TRACE(closeUp.settings);
        // The scene file names the close-up's layer and its picture; the settings place the pieces.
        vm.RunScript((std::string(closeUp.scene) + ".scene").c_str(), true);
        Load((std::string(closeUp.scene) + ".lua").c_str());
        vm.RunScript(closeUp.settings, true);
        // Clears points left by the previous row and defines Matches from the row's check, e.g.
        // for the window, the first two hint points must equal buttons[1].pos and buttons[2].pos.
        Run("points = nil\nLAYER, SOLVED_KEY, SOLVED_STATE = " + std::to_string(closeUp.layer) + ", '" +
                closeUp.solvedKey + "', '" + closeUp.solvedState + "'\nfunction Matches() " +
                (closeUp.check ? closeUp.check : "return true") + " end",
            "close-up");
        // With all three key pieces collected, the hint must set its own points and look up no
        // room object. Each point must lie strictly inside the picture's frame, with x between
        // entries 1 and 3 and y between entries 2 and 6 of regionsPoint, and have y below 640.
        // Once solved, and again on layer 0, any points set must be another table, since ~=
        // compares Lua tables by identity.
        Run(R"lua(
            function same(a, b) return a ~= nil and b ~= nil and a[1] == b[1] and a[2] == b[2] end
            local layer = LAYER
            function GetActiveLayer() return layer end
            items = { ["Harbour.Main.KeyBit"] = "given", ["Boathouse.Main.KeyShank"] = "taken",
                      ["Cottage.Main.KeyBow"] = "taken" }
            Reset()
            assert(Hint() == true, "a hint in the close-up")
            local set = Calls("SetHintPoints")
            assert(#set == 1 and #Calls("GetPosForObject") == 0, "the close-up's own points")
            points = set[1][2]
            assert(#points > 0)
            -- Inside the close-up's picture (its layer's first region) and above the in-game panel.
            local frame = LayerHolder.Layers[LAYER + 1].Regions[1].regionsPoint
            for _, p in ipairs(points) do
                assert(p[1] > frame[1] and p[1] < frame[3] and p[2] > frame[2] and p[2] < frame[6],
                       "inside the close-up: " .. p[1] .. ", " .. p[2])
                assert(p[2] < 640, "above the panel")
            end
            assert(Matches(), "the hint's points lie on the close-up's pieces")
            -- Solved, the close-up (still open for a moment) leaves the hint to the room.
            items[SOLVED_KEY] = SOLVED_STATE
            Reset()
            Hint()
            assert(#Calls("SetHintPoints") == 0 or Calls("SetHintPoints")[1][2] ~= points)
            -- On the room's own layer, the room's hint.
            items[SOLVED_KEY] = nil
            layer = 0
            Reset()
            Hint()
            local main = Calls("SetHintPoints")
            assert(#main == 0 or main[1][2] ~= points)
        )lua",
            "hint");
        // Where the settings alone do not say where a piece lies, the mini-game built from them does.
        std::vector<Vector2> points;
        // The mini-game is built from the same settings file the Lua body ran, so its pieces match
        // the ones the hint was computed from.
        auto game = minigames::CreateMiniGame(closeUp.settings, &strings, nullptr, true);
        // Missing points or no game records a failure and moves on to the next close-up rather
        // than ending the test.
        if (!GetLuaField(vm.GetState(), 0, "points", points) || !game) {
            ADD_FAILURE() << "no points from the close-up's hint, or no mini-game from its settings";
            continue;
        }
        // A row with a Lua check counts as checked already. Otherwise at least one point must fall
        // to a kind OnAPiece knows, or the final expectation fails.
        bool checked = closeUp.check != nullptr;
        for (const Vector2& point : points) {
            const std::optional<bool> hit = OnAPiece(*game, point);
            // A point of an unlisted kind is skipped; it neither passes nor fails on its own.
            if (!hit) continue;
            checked = true;
            EXPECT_TRUE(*hit) << "a piece at " << point.x << ", " << point.y;
        }
        EXPECT_TRUE(checked) << "the points are checked against the pieces";
    }
}
