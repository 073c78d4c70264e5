#pragma once
// Hears every action the code under test asks for while it lives: it installs itself as the action listener when
// made and removes itself when destroyed, so a fixture simply holds one as a member.

#include "actions/Actions.h"

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

struct HeardAction {
    std::string action, text;
    int number = 0;
    bool operator==(const HeardAction&) const = default;
};

// How a test failure shows one.
inline void PrintTo(const HeardAction& h, std::ostream* out) {
    *out << h.action << "(" << h.text << ", " << h.number << ")";
}

class ActionRecorder : public actions::ActionListener {
public:
    ActionRecorder() { actions::SetActionListener(this); }
    ~ActionRecorder() override { actions::SetActionListener(nullptr); }
    ActionRecorder(const ActionRecorder&) = delete;
    ActionRecorder& operator=(const ActionRecorder&) = delete;

    void OnAction(const std::string& action, const std::string& text, int number) override {
        heard.push_back({action, text, number});
    }
    // How many times `action` was asked for.
    int Count(const std::string& action) const {
        return static_cast<int>(
            std::count_if(heard.begin(), heard.end(), [&](const HeardAction& h) { return h.action == action; }));
    }
    // How many times `action` was asked for with this text, and exactly this action with its number.
    int Count(const std::string& action, const std::string& text) const {
        return static_cast<int>(std::count_if(heard.begin(), heard.end(), [&](const HeardAction& h) {
            return h.action == action && h.text == text;
        }));
    }
    int Count(const HeardAction& what) const { return static_cast<int>(std::count(heard.begin(), heard.end(), what)); }
    // Whether `action` was asked for with this text.
    bool Heard(const std::string& action, const std::string& text) const {
        return std::any_of(heard.begin(), heard.end(),
                           [&](const HeardAction& h) { return h.action == action && h.text == text; });
    }
    // The texts `action` was asked for with, in the order asked.
    std::vector<std::string> Texts(const std::string& action) const {
        std::vector<std::string> texts;
        for (const HeardAction& h : heard)
            if (h.action == action) texts.push_back(h.text);
        return texts;
    }
    // Each action as "action:text:number", in the order asked; HeardLine looks one up.
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        for (const HeardAction& h : heard) lines.push_back(h.action + ":" + h.text + ":" + std::to_string(h.number));
        return lines;
    }

    bool HeardLine(const std::string& line) const {
        const std::vector<std::string> lines = Lines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    std::vector<HeardAction> heard;
};
