/*
 * Checks that each action function reports its call to the listener registered by
 * SetActionListener, as a name, a text and a number. This holds even with no game running, and
 * calls after the listener is cleared are not reported.
 */
#include "actions/Actions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Heard {
    std::string action, text;
    int number;
    bool operator==(const Heard&) const = default;
};

class RecordingListener : public actions::ActionListener {
public:
    void OnAction(const std::string& action, const std::string& text, int number) override {
        // Each call is recorded in order, so the comparison below also checks the order of calls.
        heard.push_back({action, text, number});
    }
    std::vector<Heard> heard;
};

} // namespace

// Without a running game the actions do nothing, yet a listener hears each of them with its arguments.
TEST(ActionListenerTest, HearsWhatIsAskedEvenWithoutAGame) {
    RecordingListener listener;
    actions::SetActionListener(&listener);
    actions::PlayEffectSound("MGKey/click.ogg", true);
    actions::StopEffectSound("MGKey/click.ogg");
    actions::SetCursor("handForItem");
    // The empty first argument is not reported; the item name becomes the text.
    actions::AddObjectToBag("", "lamp");
    actions::ChangeScene("Room/Hall.scene", 2);
    // The two lists are paired by position and heard as "name=state" joined by commas.
    actions::SetObjectStates({"door", "lamp"}, {"open", "off"});
    // Clearing the global listener here keeps later calls from writing into this local object
    // after it is gone.
    actions::SetActionListener(nullptr);
    actions::SetCursor("hand"); // no longer heard

    const std::vector<Heard> expected = {
        {"PlayEffectSound", "MGKey/click.ogg", 1}, {"StopEffectSound", "MGKey/click.ogg", 0},
        {"SetCursor", "handForItem", 0},          {"AddObjectToBag", "lamp", 0},
        {"ChangeScene", "Room/Hall.scene", 2},    {"SetObjectStates", "door=open,lamp=off", 0},
    };
    EXPECT_EQ(listener.heard, expected);
}
