// Opens a portrait window with an OpenGL ES 3.0 context, clears it every frame at
// 45 fps and does nothing else. Prints "first-interactive-frame <seconds>" after the
// first presented frame when CATROAD_REPORT_FIRST_FRAME is set, like the game does.
// Options: --seconds S (quit after S seconds), --size WxH.
#include <GLES3/gl3.h>
#include <SDL.h>

#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

// Seconds since the kernel started this process (as the game measures it).
static double secondsSinceProcessStart() {
    // Takes the start time, field 22 of the stat line in clock ticks since boot, from the time
    // since boot now. Any failure to read or split the line gives -1.
    std::ifstream in("/proc/self/stat");
    std::string stat;
    if (!std::getline(in, stat)) return -1;
    // The process name in field 2 may itself hold spaces and parentheses, so counting starts after
    // the last closing one.
    size_t pos = stat.rfind(')');
    if (pos == std::string::npos) return -1;
    pos += 2;  // field 3, the state
    // Each pass steps over one space; 19 passes lead from field 3 to the first digit of field 22.
    for (int field = 3; field < 22; ++field) {
        pos = stat.find(' ', pos);
        if (pos == std::string::npos) return -1;
        ++pos;
    }
    // The boot clock also counts time spent suspended, as the start time does; a monotonic clock
    // would fall behind it after a suspend.
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    // With 100 ticks a second, a start field of 99950 and a clock of 1000.50 give 1000.50 - 999.50
    // = 1 second.
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9 -
           std::strtod(stat.c_str() + pos, nullptr) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

int main(int argc, char** argv) {
    const auto launch = std::chrono::steady_clock::now();
    double seconds = -1;
    int width = 540, height = 960;
    // Stopping one short of the end guarantees that an option has a value to read; an option given
    // last without one is ignored.
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--seconds") == 0)
            seconds = std::atof(argv[++i]);
        else if (std::strcmp(argv[i], "--size") == 0)
            std::sscanf(argv[++i], "%dx%d", &width, &height);
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "empty_window: SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    // The attributes must be set before the window is created, since they choose its pixel format.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* window = SDL_CreateWindow(
        "empty window", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
        SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        std::fprintf(stderr, "empty_window: SDL_CreateWindow: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        std::fprintf(stderr, "empty_window: SDL_GL_CreateContext: %s\n", SDL_GetError());
        SDL_DestroyWindow(window);
        SDL_Quit();
        return 1;
    }
    // No waiting for vertical sync: the sleep at the end of the loop alone sets the pace.
    SDL_GL_SetSwapInterval(0);
    const bool report = std::getenv("CATROAD_REPORT_FIRST_FRAME") != nullptr;
    const auto frame = std::chrono::microseconds(1000000 / 45);
    auto next = std::chrono::steady_clock::now();
    bool first = true, running = true;
    while (running) {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT) running = false;
        // Asked anew each frame because the window can be resized, and in pixels, which on a
        // high-DPI display differ from the window's own size.
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window, &w, &h);
        glViewport(0, 0, w, h);
        glClearColor(0.1f, 0.1f, 0.15f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        SDL_GL_SwapWindow(window);
        const auto now = std::chrono::steady_clock::now();
        const double elapsed = std::chrono::duration<double>(now - launch).count();
        if (first && report) {
            std::fprintf(stderr, "first-interactive-frame %.3f\n", secondsSinceProcessStart());
            first = false;
        }
        // A negative value runs until the window is closed; 0 quits after one frame.
        if (seconds >= 0 && elapsed >= seconds) running = false;
        // Deadlines advance by a fixed step, so small oversleeps do not add up. After a late frame
        // the schedule restarts from now instead of rushing frames to catch up.
        next += frame;
        if (next < now) next = now;
        std::this_thread::sleep_until(next);
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
