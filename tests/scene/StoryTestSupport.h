#pragma once
// Shared pieces of the story tests (captions, dialog balloon, intro, panel slide, curtains): the text fixture's
// recording engine, font and temporary folder, with helpers to run a piece for a time at a step exact in binary.

#include "gui/TextTestSupport.h"

#include <string>

class StoryTest : public TextWidgetTest {
protected:
    // Exact in binary, so the timings add up without rounding.
    static constexpr float DT = 0.0625f;

    // Makes the temporary folder the program folder, so that data files written there are found.
    void UseTempProgramFolder() { engine->SetProgramFolder(dir.Str() + "/"); }
    // Writes a string table or dialog file (UTF-16) below the program folder.
    void WriteTable(const std::string& relative, const std::wstring& entries) {
        dir.Write(relative, Utf16File(L"[HGESTRINGTABLE]\r\n" + entries));
    }
    // Calls `step` (bool(float dt)) until it answers true or `limit` seconds pass; the seconds it ran.
    template <typename Step>
    static float RunUntil(Step&& step, float limit = 60.0f) {
        float t = 0.0f;
        while (t < limit) {
            if (step(DT)) return t;
            t += DT;
        }
        return t;
    }
    static unsigned Alpha(const Quad& quad) { return quad.v[0].col >> 24; }
};
