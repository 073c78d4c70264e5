// Starts a program and watches the screen from outside it, as a player would: the time from the program's start
// to the first frame that shows anything but black in the watched area, then (optionally) the program's CPU time
// per second and its resident memory while it shows a still screen. The program is then asked to stop (SIGTERM)
// and reaped. Needs an X display whose root window is black where the program's window will appear (Xvfb -br).
//
// With --first-change the probe paints the root window grey first and takes the first change of the watched area
// instead: the program's first frame on the screen, even a black one (a game that fades in from black shows its
// first frames black). A new window that has drawn nothing yet shows the root under it, so mapping the window is
// no change. The root is painted black again at the end.
//
//   frame_probe [--idle SECONDS] [--settle SECONDS] [--area X Y W H] [--timeout SECONDS] [--first-change] --
//               PROGRAM [ARG...]
//
// Prints one line: first_frame_ms=... cpu_per_s=... rss_mb=... (the last two with --idle).

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
    double idleSeconds = 0.0;
    double settleSeconds = 1.0; // from the first frame to the idle measurement
    double timeoutSeconds = 20.0;
    bool firstChange = false;
    int x = 512, y = 416, width = 256, height = 192; // the middle of a 1024 x 768 window centred on 1280 x 1024
    std::vector<char*> command;
};

bool ParseOptions(int argc, char** argv, Options& options) {
    int i = 1;
    for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        if (!std::strcmp(argv[i], "--idle") && i + 1 < argc) {
            options.idleSeconds = std::atof(argv[++i]);
        } else if (!std::strcmp(argv[i], "--settle") && i + 1 < argc) {
            options.settleSeconds = std::max(0.0, std::atof(argv[++i]));
        } else if (!std::strcmp(argv[i], "--first-change")) {
            options.firstChange = true;
        } else if (!std::strcmp(argv[i], "--timeout") && i + 1 < argc) {
            options.timeoutSeconds = std::atof(argv[++i]);
        } else if (!std::strcmp(argv[i], "--area") && i + 4 < argc) {
            options.x = std::atoi(argv[++i]);
            options.y = std::atoi(argv[++i]);
            options.width = std::atoi(argv[++i]);
            options.height = std::atoi(argv[++i]);
        } else {
            return false;
        }
    }
    for (++i; i < argc; ++i) options.command.push_back(argv[i]);
    options.command.push_back(nullptr);
    return options.command.size() > 1 && options.width > 0 && options.height > 0;
}

constexpr unsigned long ROOT_GREY = 0x7F7F7F;

// Whether any pixel of the area is not (nearly) black, or with firstChange not the root's grey.
bool ShowsSomething(Display* display, const Options& options) {
    XImage* image = XGetImage(display, DefaultRootWindow(display), options.x, options.y,
                              static_cast<unsigned>(options.width), static_cast<unsigned>(options.height), AllPlanes,
                              ZPixmap);
    if (!image) return false;
    bool lit = false;
    for (int y = 0; y < options.height && !lit; y += 2) {
        for (int x = 0; x < options.width && !lit; x += 2) {
            const unsigned long pixel = XGetPixel(image, x, y) & 0xFFFFFF;
            lit = options.firstChange ? pixel != ROOT_GREY : (pixel & 0xE0E0E0) != 0;
        }
    }
    XDestroyImage(image);
    return lit;
}

void PaintRoot(Display* display, unsigned long colour) {
    const Window root = DefaultRootWindow(display);
    XSetWindowBackground(display, root, colour);
    XClearWindow(display, root);
    XSync(display, False);
}

// User plus system CPU seconds of the whole process (all its threads), from /proc.
double CpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos) return 0.0;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int index = 3; fields >> field; ++index) {
        if (index == 14) utime = std::stoull(field);
        if (index == 15) {
            stime = std::stoull(field);
            break;
        }
    }
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double ResidentMegabytes(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    return 0.0;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: frame_probe [--idle S] [--settle S] [--area X Y W H] [--timeout S] [--first-change] -- "
                             "PROGRAM [ARG...]\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "frame_probe: no display\n");
        return 2;
    }
    if (options.firstChange) PaintRoot(display, ROOT_GREY);
    if (ShowsSomething(display, options)) {
        std::fprintf(stderr, "frame_probe: the watched area is not %s before the start\n",
                     options.firstChange ? "the root's grey" : "black");
        if (options.firstChange) PaintRoot(display, 0);
        return 2;
    }

    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execvp(options.command[0], options.command.data());
        _exit(127);
    }
    double firstFrameMs = -1.0;
    const auto deadline = start + std::chrono::duration<double>(options.timeoutSeconds);
    while (Clock::now() < deadline) {
        if (ShowsSomething(display, options)) {
            firstFrameMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            break;
        }
        if (waitpid(child, nullptr, WNOHANG) == child) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    double cpuPerSecond = -1.0, residentMb = -1.0;
    if (firstFrameMs >= 0.0 && options.idleSeconds > 0.0) {
        // The start's own work settles (and a game's opening splashes end).
        std::this_thread::sleep_for(std::chrono::duration<double>(options.settleSeconds));
        const double cpuBefore = CpuSeconds(child);
        const Clock::time_point before = Clock::now();
        std::this_thread::sleep_for(std::chrono::duration<double>(options.idleSeconds));
        const double wall = std::chrono::duration<double>(Clock::now() - before).count();
        cpuPerSecond = (CpuSeconds(child) - cpuBefore) / wall;
        residentMb = ResidentMegabytes(child);
    }
    kill(child, SIGTERM);
    for (int i = 0; i < 500 && waitpid(child, nullptr, WNOHANG) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (waitpid(child, nullptr, WNOHANG) == 0) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
    if (options.firstChange) PaintRoot(display, 0);
    XCloseDisplay(display);
    std::printf("first_frame_ms=%.1f cpu_per_s=%.3f rss_mb=%.1f\n", firstFrameMs, cpuPerSecond, residentMb);
    return firstFrameMs >= 0.0 ? 0 : 1;
}
