// Programs built when first needed, under the real engine's OpenGL context.
#include "platform/engine/GlProgram.h"

#include "support/DisplayEngineTest.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr const char* VERTEX = "#version 330 core\n"
                               "layout(location = 0) in vec2 a_pos;\n"
                               "void main() { gl_Position = vec4(a_pos, 0.0, 1.0); }\n";
constexpr const char* FRAGMENT = "#version 330 core\n"
                                 "out vec4 o_color;\n"
                                 "void main() { o_color = vec4(1.0); }\n";
constexpr const char* BROKEN_FRAGMENT = "#version 330 core\n"
                                        "out vec4 o_color;\n"
                                        "void main() { o_color = no_such_value; }\n";

class GlProgramTest : public DisplayEngineTest {
protected:
    // Each test starts the real engine, so an OpenGL context is current when Ready builds the
    // program.
    void SetUp() override { StartEngine("program test"); }
};

TEST_F(GlProgramTest, ADeferredProgramIsBuiltByItsFirstReadyAndOnlyThen) {
    GlProgram program;
    program.Defer(VERTEX, FRAGMENT);
    // Defer only stores the sources, so no program object exists and Id stays 0 until Ready runs.
    EXPECT_EQ(program.Id(), 0u);
    std::string error;
    ASSERT_TRUE(program.Ready(&error)) << error;
    const unsigned id = program.Id();
    EXPECT_NE(id, 0u);
    // A second Ready neither rebuilds the program nor changes its id.
    EXPECT_TRUE(program.Ready(&error));
    EXPECT_EQ(program.Id(), id);
}

TEST_F(GlProgramTest, AFailedDeferredBuildIsReportedOnceAndNotTriedAgain) {
    GlProgram program;
    program.Defer(VERTEX, BROKEN_FRAGMENT);
    std::string error;
    EXPECT_FALSE(program.Ready(&error));
    // The first failing Ready fills the error with a message that mentions the shader.
    EXPECT_NE(error.find("shader"), std::string::npos) << error;
    std::string again;
    // A second Ready returns false and leaves the error empty, which shows that no new build is
    // attempted.
    EXPECT_FALSE(program.Ready(&again));
    EXPECT_TRUE(again.empty()) << again;
    EXPECT_EQ(program.Id(), 0u);
}

TEST_F(GlProgramTest, ADestroyedDeferredProgramIsNeverBuilt) {
    GlProgram program;
    program.Defer(VERTEX, FRAGMENT);
    // Destroy drops the pending sources, so a later Ready returns false without an error and
    // builds nothing.
    program.Destroy();
    std::string error;
    EXPECT_FALSE(program.Ready(&error));
    EXPECT_TRUE(error.empty()) << error;
    EXPECT_EQ(program.Id(), 0u);
}

} // namespace
