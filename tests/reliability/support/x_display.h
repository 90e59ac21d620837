#pragma once
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "subprocess.h"

struct _XDisplay;

namespace tavlo::reliability {

// An Xvfb server of the tests' own on the first free display of :70 to
// :79, stopped when this goes.
class XvfbServer {
public:
    XvfbServer();
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;
    const std::string& display() const { return display_; }

private:
    std::unique_ptr<Subprocess> server_;
    std::string display_;
};

// A connection to an X display, to find the game's window and ask it to
// close as a window manager does when the user clicks its close button.
class XConnection {
public:
    explicit XConnection(const std::string& display);
    ~XConnection();
    XConnection(const XConnection&) = delete;
    XConnection& operator=(const XConnection&) = delete;

    bool connected() const { return display_ != nullptr; }
    // The top-level window of the process, once it appears within `limit`.
    std::optional<unsigned long> waitForWindow(pid_t pid, std::chrono::milliseconds limit);
    // A mapped top-level window with this title, once one appears within
    // `limit`.
    std::optional<unsigned long> waitForWindowNamed(const std::string& title, std::chrono::milliseconds limit);
    std::string describeWindows();
    // Sends WM_DELETE_WINDOW.
    void requestClose(unsigned long window);

private:
    std::optional<unsigned long> findWindow(pid_t pid);
    std::optional<unsigned long> findWindowNamed(const std::string& title);
    std::string nameOf(unsigned long window);
    std::optional<long> processOf(unsigned long window);

    _XDisplay* display_ = nullptr;
};

}  // namespace tavlo::reliability
