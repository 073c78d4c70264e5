/*
 * Tests the word that flies from where it was found to its place in the list, through three timed
 * phases, a start burst, an arc and a straight line, each with its own effect. HeldEffects
 * replaces the scene effects: it records each start, render, interruption and deletion, and
 * reports an emitter stopped only once the test sets stopAll and the emitter was interrupted.
 * Settings gives all three phases one effect name and their times, and StepsToArrive counts the
 * updates until the word arrives. The fixture installs HeldEffects before each test and removes it
 * after.
 */
#include "gui/FlyingWord.h"

#include "scene/SceneEffects.h"
#include "support/ActionRecorder.h"
#include "support/EngineFixture.h"

#include <set>

namespace {

// Emitters that stop only when the test says so; every start gets a new id.
class HeldEffects : public scene::SceneEffects {
public:
    int StartCopy(const std::string& name, const Vector2&, bool) override {
        started.push_back(name);
        // Ids start at 1 and rise with each start, so a test can name the emitter of each phase.
        return ++nextId;
    }
    void Move(int, const Vector2&) override {}
    void Interrupt(int id) override { interrupted.insert(id); }
    // An emitter counts as stopped only after it was interrupted and the test allows it.
    bool IsStopped(int id) override { return stopAll && interrupted.count(id); }
    void Render(int id) override { rendered.insert(id); }
    void Delete(int id) override { deleted.insert(id); }

    std::vector<std::string> started;
    std::set<int> interrupted, rendered, deleted;
    int nextId = 0;
    bool stopAll = false;
};

class FlyingWordTest : public RecordingEngineTest {
protected:
    void SetUp() override {
        RecordingEngineTest::SetUp();
        // The effects are set globally and cleared in TearDown, because the fixture member is
        // destroyed after each test.
        scene::SetSceneEffects(&effects);
    }
    void TearDown() override {
        scene::SetSceneEffects(nullptr);
        RecordingEngineTest::TearDown();
    }
    static gui::ISpyRemoveDesc Settings(const std::string& effect, float start, float arc, float line) {
        gui::ISpyRemoveDesc s;
        // arc sets removeTime and line sets goTime.
        s.startEffect = s.goEffect = s.removeEffect = effect;
        s.startTime = start;
        s.removeTime = arc;
        s.goTime = line;
        return s;
    }
    // The number of updates of `dt` until the word arrives.
    static int StepsToArrive(gui::FlyingWord& word, float dt) {
        int steps = 0;
        // The cap of 1000 updates ends a word that never arrives.
        while (!word.HasArrived() && steps < 1000) {
            word.Update(dt);
            ++steps;
        }
        return steps;
    }

    HeldEffects effects;
    ActionRecorder recorder;
};

TEST_F(FlyingWordTest, RunsItsThreePhasesOnTimeWithoutEffects) {
    struct Case {
        float start, arc, line;
        int steps; // updates of 0.1 s: each phase ends on the first update at or past its time
    };
    // With all times zero, each phase still takes one update, so the word arrives after 3.
    for (const Case& c : {Case{0.2f, 0.3f, 0.1f, 3 + 4 + 2}, Case{0.0f, 0.0f, 0.0f, 3}, Case{0.0f, 0.5f, 0.0f, 8}}) {
        gui::FlyingWord word(Settings("", c.start, c.arc, c.line), Vector2(300, 200), Vector2(450, 700),
                             Vector2(550, 700));
        EXPECT_EQ(StepsToArrive(word, 0.1f), c.steps) << c.start << " " << c.arc << " " << c.line;
        EXPECT_TRUE(word.IsFinished());
        EXPECT_EQ(word.GetPosition(), Vector2(550, 700));
    }
    EXPECT_TRUE(effects.started.empty());
    // Each word plays one sound, so three words give three.
    EXPECT_EQ(recorder.Count("PlayEffectSound", "wordOut.ogg"), 3);
}

TEST_F(FlyingWordTest, ArcsBetweenItsEndsAndFinishesOnlyWhenItsEffectsHaveStopped) {
    gui::FlyingWord word(Settings("spark", 0.0f, 1.0f, 0.5f), Vector2(300, 200), Vector2(450, 700),
                         Vector2(550, 700));
    word.Update(0.1f); // the burst ends
    word.Update(0.5f);
    word.Update(0.0f); // half-way along the arc
    const Vector2 straight = (Vector2(300, 200) + Vector2(450, 700)) * 0.5f;
    // Half-way along the arc the word stands 22.5 away from the straight midpoint between its
    // start and the arc's end.
    EXPECT_NEAR((word.GetPosition() - straight).Length(), 22.5f, 0.01f);
    StepsToArrive(word, 0.1f);
    // One emitter for each phase, ids 1 to 3, all interrupted by the time the word arrives.
    EXPECT_EQ(effects.started, (std::vector<std::string>{"spark", "spark", "spark"}));
    EXPECT_EQ(effects.interrupted, (std::set<int>{1, 2, 3}));
    word.Update(0.1f);
    // The word has arrived but stays unfinished while its emitters still run.
    EXPECT_FALSE(word.IsFinished());
    effects.stopAll = true;
    word.Update(0.1f);
    EXPECT_TRUE(word.IsFinished());
    // Finishing deletes every emitter the word started.
    EXPECT_EQ(effects.deleted, (std::set<int>{1, 2, 3}));
}

TEST_F(FlyingWordTest, DeletesItsLiveEmittersWhenDeletedEarly) {
    {
        // One-second phases mean that after 0.1 s only the start emitter exists.
        gui::FlyingWord word(Settings("spark", 1.0f, 1.0f, 1.0f), Vector2(600, 200), Vector2(450, 700),
                             Vector2(550, 700));
        word.Update(0.1f);
        word.RenderEffects();
        EXPECT_EQ(effects.rendered, (std::set<int>{1}));
    }
    // Destroying the word early deletes the emitter it still holds.
    EXPECT_EQ(effects.deleted, (std::set<int>{1}));
}

} // namespace
