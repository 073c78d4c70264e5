// The picture workers' batch: what they decode, in which order, and what a new batch keeps. The loader here
// makes a 1 x 1 "picture" whose pixel tells the names apart and counts its calls per name.
#include "platform/engine/TextureDecoder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

class TextureDecoderTest : public ::testing::Test {
protected:
    TextureDecoder::Loader Loader() {
        return [this](const std::string& name, TextureData& out) {
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                ++m_calls[name];
            }
            if (name.rfind("bad", 0) == 0) return false;
            out.width = out.height = 1;
            out.pixels = {static_cast<std::uint32_t>(name.size())};
            return true;
        };
    }
    int Calls(const std::string& name) {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_calls[name];
    }
    // Waits (a bounded time) until the workers have settled every name.
    static void Settle(TextureDecoder& decoder, const std::vector<std::string>& names) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (const std::string& name : names)
            while (!decoder.IsSettled(name) && std::chrono::steady_clock::now() < end)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    std::mutex m_mutex;
    std::map<std::string, int> m_calls;
};

} // namespace

TEST_F(TextureDecoderTest, HeldPicturesWaitForTheReleaseAndATakeBeforeItLeavesThemToTheCaller) {
    TextureDecoder decoder(Loader(), 2);
    decoder.AddHeld({"gui/a.png", "gui/bb.png", "gui/ccc.png"});
    decoder.Add({"font/f.png"});
    Settle(decoder, {"font/f.png"});
    EXPECT_EQ(Calls("font/f.png"), 1);
    EXPECT_FALSE(decoder.IsSettled("gui/a.png")) << "held, not decoded";

    // Claimed while held: a new batch keeps it. A held name taken now is the caller's to load.
    EXPECT_TRUE(decoder.Claim("gui/bb.png"));
    EXPECT_TRUE(decoder.Claim("gui/ccc.png"));
    decoder.Start({"scene/y.png"});
    TextureData out;
    EXPECT_FALSE(decoder.Take("gui/ccc.png", out));
    Settle(decoder, {"scene/y.png"});
    EXPECT_FALSE(decoder.IsSettled("gui/bb.png")) << "still held";
    decoder.ReleaseHeld();
    Settle(decoder, {"scene/y.png", "gui/bb.png"});
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(Calls("gui/a.png"), 0) << "not claimed: dropped with the old batch";
    EXPECT_EQ(Calls("gui/ccc.png"), 0) << "taken by its caller";
    EXPECT_EQ(Calls("gui/bb.png"), 1);
    ASSERT_TRUE(decoder.Take("gui/bb.png", out));
    EXPECT_EQ(out.pixels, std::vector<std::uint32_t>{10u});

    // After the release, names added held are decoded at once.
    decoder.AddHeld({"gui/later.png"});
    Settle(decoder, {"gui/later.png"});
    EXPECT_EQ(Calls("gui/later.png"), 1);
}

TEST_F(TextureDecoderTest, ANewBatchKeepsWhatItNamesAgainAndWhatIsClaimed) {
    TextureDecoder decoder(Loader(), 2);
    decoder.Start({"a.png", "b.png", "bad.png", "claimed.png"});
    Settle(decoder, {"a.png", "b.png", "bad.png", "claimed.png"});
    EXPECT_FALSE(decoder.Claim("bad.png")) << "a failed decode is not waited for";
    EXPECT_FALSE(decoder.Claim("unknown.png"));
    EXPECT_TRUE(decoder.Claim("claimed.png"));

    decoder.Start({"b.png", "c.png"});
    Settle(decoder, {"c.png"});
    TextureData out;
    EXPECT_TRUE(decoder.Take("b.png", out)) << "named again: its decode is kept";
    EXPECT_EQ(Calls("b.png"), 1);
    EXPECT_TRUE(decoder.Take("claimed.png", out));
    EXPECT_FALSE(decoder.Take("a.png", out)) << "neither named again nor claimed";
    EXPECT_FALSE(decoder.Take("b.png", out)) << "a second load does its own work";

    // A forgotten claim goes with the next batch.
    decoder.Start({"d.png"});
    Settle(decoder, {"d.png"});
    ASSERT_TRUE(decoder.Claim("d.png"));
    decoder.Forget("d.png");
    EXPECT_TRUE(decoder.IsSettled("d.png"));
    EXPECT_FALSE(decoder.Take("d.png", out));

    // The workers can be added to, never taken from.
    decoder.SetWorkerCount(4);
    EXPECT_EQ(decoder.WorkerCount(), 4u);
    decoder.SetWorkerCount(1);
    EXPECT_EQ(decoder.WorkerCount(), 4u);
}
