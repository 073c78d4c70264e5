#pragma once
// Catches what the process writes to standard error (file descriptor 2, so also what C libraries print) while the
// object lives, into a temporary file. For single-threaded stretches of a test only.

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include <stdlib.h>
#include <unistd.h>

class StderrCapture {
public:
    StderrCapture() {
        char name[] = "/tmp/advstderr-XXXXXX";
        const int file = mkstemp(name);
        if (file < 0) return;
        m_path = name;
        std::fflush(stderr);
        m_saved = dup(STDERR_FILENO);
        if (m_saved < 0 || dup2(file, STDERR_FILENO) < 0) m_path.clear();
        close(file);
    }
    ~StderrCapture() {
        Stop();
        if (!m_path.empty()) unlink(m_path.c_str());
    }
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    // False when standard error could not be redirected.
    bool Capturing() const { return !m_path.empty(); }
    // Puts standard error back and returns what was written meanwhile.
    std::string Text() {
        Stop();
        if (m_path.empty()) return {};
        std::ifstream in(m_path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    void Stop() {
        if (m_saved < 0) return;
        std::fflush(stderr);
        dup2(m_saved, STDERR_FILENO);
        close(m_saved);
        m_saved = -1;
    }

    std::string m_path;
    int m_saved = -1;
};
