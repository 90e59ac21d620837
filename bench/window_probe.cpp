// tavlo-window-probe: times the real game window on $DISPLAY.
//
//   tavlo-window-probe startup GAME DATA TITLE.png MENU.png [RUNS]
//     Per run: from starting the game to its title shown; from pressing a
//     key on the title to the changed screen (the menu); from pressing "1"
//     to the first question's screen.
//   tavlo-window-probe echo GAME DATA TITLE.png MENU.png [PRESSES]
//     From each key typed into the first question's answer ("5", then
//     Backspace, in turn) to the changed screen.
//   tavlo-window-probe wait TITLE.png
//     Waits until the game window on $DISPLAY shows the title; for scripts
//     that start the game themselves.
//   tavlo-window-probe raw SCREEN.png OUT.rgb
//     Writes the screen's pixels as raw 0xRRGGBB words, row by row, for
//     tavlo-bench-limit to show without reading a PNG.
//
// GAME may be tavlo-bench-limit, which shows the same screens the least way
// SDL can (see bench/limit_window.cpp).
//
// TITLE.png and MENU.png are the headless runner's screens for those waits.
#include <X11/keysym.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "probe_session.h"
#include "rgb_image.h"
#include "screen_in_window.h"
#include "x_display.h"

namespace {

using namespace std::chrono_literals;
using tavlo::bench::Clock;
using tavlo::bench::Milliseconds;
using tavlo::bench::ProbeOptions;
using tavlo::bench::ProbeSession;
using tavlo::bench::Summary;
namespace wd = tavlo::testing;

constexpr auto kTimeout = 20s;
constexpr int kUsage = 2;
constexpr int kFailed = 1;

struct Screens {
    wd::RgbImage title;
    wd::RgbImage menu;
};

int Fail(const std::string& problem) {
    std::cerr << "tavlo-window-probe: " << problem << '\n';
    return kFailed;
}

// Title and menu shown, the keys that lead there timed; or what went wrong.
struct Timings {
    double startup = 0;
    double titleKey = 0;
    double menuKey = 0;
    std::string problem;
};

Timings RunToFirstQuestion(ProbeSession& session, const Screens& screens) {
    Timings timings;
    const auto titleShown = session.waitForBandOf(screens.title, kTimeout);
    if (!titleShown) return {.problem = "the title did not appear"};
    timings.startup = Milliseconds(*titleShown - session.started()).count();
    if (!session.shows(screens.title)) return {.problem = "the window showed only part of the title"};
    const auto titleKey = session.keyToChange(XK_x, kTimeout);
    if (!titleKey) return {.problem = "a key on the title changed nothing"};
    timings.titleKey = titleKey->count();
    if (!session.waitForBandOf(screens.menu, kTimeout)) return {.problem = "the menu did not appear"};
    if (!session.shows(screens.menu)) return {.problem = "the window showed only part of the menu"};
    const auto menuKey = session.keyToChange(XK_1, kTimeout);
    if (!menuKey) return {.problem = "\"1\" on the menu changed nothing"};
    timings.menuKey = menuKey->count();
    return timings;
}

int Startup(const ProbeOptions& options, const Screens& screens, int runs) {
    std::vector<double> startups;
    std::vector<double> titleKeys;
    std::vector<double> menuKeys;
    for (int run = 0; run < runs; ++run) {
        ProbeSession session(options);
        const auto timings = RunToFirstQuestion(session, screens);
        if (!timings.problem.empty()) return Fail(timings.problem);
        startups.push_back(timings.startup);
        titleKeys.push_back(timings.titleKey);
        menuKeys.push_back(timings.menuKey);
    }
    std::cout << "start to title shown:        " << Summary(startups) << '\n'
              << "title key to menu shown:     " << Summary(titleKeys) << '\n'
              << "menu key to question shown:  " << Summary(menuKeys) << '\n';
    return 0;
}

int Echo(const ProbeOptions& options, const Screens& screens, int presses) {
    ProbeSession session(options);
    if (const auto timings = RunToFirstQuestion(session, screens); !timings.problem.empty())
        return Fail(timings.problem);
    session.settle(300ms);
    std::vector<double> echoes;
    for (int press = 0; press < presses; ++press) {
        const auto echo = session.keyToChange(press % 2 == 0 ? XK_5 : XK_BackSpace, kTimeout);
        if (!echo) return Fail("a typed key did not change the window");
        echoes.push_back(echo->count());
        session.settle(50ms);
    }
    std::cout << "answer key to echo shown:    " << Summary(echoes) << '\n';
    return 0;
}

// The window found may be one SDL replaces at once with another for a
// renderer: then the one that stays is found.
int Wait(const std::string& display, const wd::RgbImage& title) {
    wd::XDisplay x(display);
    const auto deadline = Clock::now() + kTimeout;
    while (Clock::now() < deadline) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        const auto window = x.waitForWindow("Tavlo Penka", left);
        if (!window) break;
        const auto seen = x.capture(*window);
        if (seen && wd::CompareWindowWithScreen(*seen, title).none()) return 0;
    }
    return Fail("the window did not show the title");
}

int WriteRaw(const wd::RgbImage& screen, const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(screen.pixels.data()),
              static_cast<std::streamsize>(screen.pixels.size() * sizeof(uint32_t)));
    return out ? 0 : Fail("cannot write " + path);
}

int Usage() {
    std::cerr << "usage: tavlo-window-probe startup|echo GAME DATA TITLE.png MENU.png [COUNT]\n"
                 "       tavlo-window-probe wait TITLE.png\n"
                 "       tavlo-window-probe raw SCREEN.png OUT.rgb\n";
    return kUsage;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const char* display = std::getenv("DISPLAY");
    if (arguments.empty() || !display) return Usage();
    try {
        if (arguments[0] == "wait" && arguments.size() == 2) return Wait(display, wd::ReadPng(arguments[1]));
        if (arguments[0] == "raw" && arguments.size() == 3) return WriteRaw(wd::ReadPng(arguments[1]), arguments[2]);
        if (arguments.size() < 5 || arguments.size() > 6) return Usage();
        // The game starts in the data folder: its own path must not be relative.
        const ProbeOptions options{std::filesystem::absolute(arguments[1]), arguments[2], display};
        const Screens screens{wd::ReadPng(arguments[3]), wd::ReadPng(arguments[4])};
        const int count = arguments.size() == 6 ? std::stoi(arguments[5]) : 20;
        if (arguments[0] == "startup") return Startup(options, screens, count);
        if (arguments[0] == "echo") return Echo(options, screens, count);
    } catch (const std::exception& problem) {
        return Fail(problem.what());
    }
    return Usage();
}
