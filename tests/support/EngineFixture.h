#pragma once
// A test fixture that installs the recording engine and holds one reference to it for the test's duration.

#include "platform/engine/RecordingEngine.h"

#include <gtest/gtest.h>

#include <string>

class RecordingEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        RecordingEngine::Install();
        m_ref = hgeCreate(ENGINE_VERSION);
        engine = RecordingEngine::Instance();
        ASSERT_NE(engine, nullptr) << "another engine instance is still alive";
        engine->SetProgramFolder(TEST_SOURCE_DIR "/");
    }
    void TearDown() override {
        if (m_ref) m_ref->Release();
        engine = nullptr;
    }
    // True when some logged line equals `line` exactly.
    bool Logged(const std::string& line) const {
        for (const auto& l : engine->LogLines())
            if (l == line) return true;
        return false;
    }
    // The line logged right after the first line that equals `line` exactly; empty when there is none.
    std::string LoggedAfter(const std::string& line) const {
        const auto& lines = engine->LogLines();
        for (std::size_t i = 0; i + 1 < lines.size(); ++i)
            if (lines[i] == line) return lines[i + 1];
        return {};
    }

    RecordingEngine* engine = nullptr;

private:
    Engine* m_ref = nullptr;
};
