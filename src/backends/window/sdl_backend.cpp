#include "sdl_backend.h"

#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <string_view>

#include "fault_box.h"
#include "sdl_command.h"

namespace tavlo {
namespace {

constexpr const char* kFaultTitle = "Tavlo Penka cannot go on";

// Drivers that show nothing: SDL falls back to them when there is no
// display, and a game on them would wait for keys that can never come.
bool ShowsNothing(const char* driver) {
    const std::string_view name = driver ? driver : "";
    return name.empty() || name == "offscreen" || name == "dummy";
}

std::string EnvironmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// SDL turns SIGINT and SIGTERM into a quit event, which ends the game at
// any wait with the sound player stopped. A closed terminal's SIGHUP would
// end the program at once, the player left running: it is passed on as
// SIGTERM. A game started to ignore hang-ups (nohup) goes on ignoring them.
void PassOnAsTerminate(int /*signal*/) { ::kill(::getpid(), SIGTERM); }

void TerminateOnHangUp() {
    struct sigaction current {};
    if (sigaction(SIGHUP, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) return;
    struct sigaction action {};
    action.sa_handler = PassOnAsTerminate;
    sigemptyset(&action.sa_mask);
    sigaction(SIGHUP, &action, nullptr);
}

// A timer that pushes an event of the given type once, and is removed when
// this goes.
class WakeTimer {
public:
    WakeTimer(uint32_t milliseconds, uint32_t eventType) : eventType_(eventType) {
        id_ = SDL_AddTimer(milliseconds, &WakeTimer::Fire, this);
    }
    ~WakeTimer() { SDL_RemoveTimer(id_); }
    WakeTimer(const WakeTimer&) = delete;
    WakeTimer& operator=(const WakeTimer&) = delete;
    bool started() const { return id_ != 0; }

private:
    static uint32_t Fire(uint32_t /*interval*/, void* timer) {
        SDL_Event event{};
        event.type = static_cast<WakeTimer*>(timer)->eventType_;
        SDL_PushEvent(&event);
        return 0;
    }

    uint32_t eventType_;
    SDL_TimerID id_ = 0;
};

}  // namespace

SdlLibrary::SdlLibrary() {
    // Without a Wayland session SDL would still try to reach one, and the
    // Wayland library would print its own complaint before ours.
    if (std::getenv("WAYLAND_DISPLAY") == nullptr && SDL_GetHint(SDL_HINT_VIDEODRIVER) == nullptr) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,kmsdrm");
    }
    // No timer subsystem yet: SDL starts its timer thread with the first
    // timer (the first pause), not before the title is shown.
    ok_ = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
    if (ok_) TerminateOnHangUp();
}

std::string NoDisplayMessage() {
    const std::string asked = EnvironmentValue("SDL_VIDEODRIVER");
    const std::string said = SDL_GetError();
    const std::string because = said.empty() ? "" : " (SDL: " + said + ")";
    const std::string x = EnvironmentValue("DISPLAY");
    const std::string wayland = EnvironmentValue("WAYLAND_DISPLAY");
    if (!asked.empty()) {
        const char* driver = SDL_GetCurrentVideoDriver();
        if (driver != nullptr && ShowsNothing(driver)) {
            return "no display: SDL_VIDEODRIVER asks for the video driver '" + asked + "', which shows nothing";
        }
        const std::string where = x.empty() ? "" : " with DISPLAY " + x;
        return "no display: the video driver '" + asked + "' that SDL_VIDEODRIVER asks for cannot be used" + where +
               because;
    }
    if (x.empty() && wayland.empty()) return "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)" + because;
    std::string tried;
    if (!x.empty()) tried = "the X display '" + x + "'";
    if (!wayland.empty()) tried += std::string(tried.empty() ? "" : " or ") + "the Wayland display '" + wayland + "'";
    return "no display: cannot reach " + tried + because;
}

std::unique_ptr<SdlBackend> SdlBackend::Open(std::string& error, const WindowOptions& options) {
    if (ShowsNothing(SDL_GetCurrentVideoDriver())) {
        SDL_ClearError();
        error = NoDisplayMessage();
        return nullptr;
    }
    auto video = SdlVideo::Open(error, options.fullscreen);
    if (!video) return nullptr;
    return std::make_unique<SdlBackend>(std::move(video), options.sound);
}

SdlBackend::SdlBackend(std::unique_ptr<SdlVideo> video, bool sound)
    : video_(std::move(video)), wakeEvent_(SDL_RegisterEvents(1)), sound_(sound) {
    SDL_StartTextInput();
}

SdlBackend::~SdlBackend() { SDL_StopTextInput(); }

// A wait for keys lets go of every key that came before it, pressed during
// a sound, a pause or the drawing and not meant for this screen, and then
// shows its screen: a key pressed once the screen is there is the child's
// answer to it, however soon it comes. The other waits show the screen as
// they block.
void SdlBackend::beginWait(WaitKind kind, const View& view) {
    if (kind == WaitKind::Key || kind == WaitKind::Line || kind == WaitKind::Number) {
        keys_.endWait();
        for (SDL_Event event; SDL_PollEvent(&event) != 0;) handle(event);
        video_->present(view);
        shown_ = true;
    }
    keys_.beginWait(kind);
}

void SdlBackend::endWait() { keys_.endWait(); }

void SdlBackend::handle(const SDL_Event& event) {
    if (event.type == SDL_QUIT) throw ProgramExit{kQuitStatus};
    if (event.type == SDL_WINDOWEVENT) {
        if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) video_->keepMinimumSize();
        video_->repaint();
        return;
    }
    if (keys_.take(event) == KeyQueue::Action::ToggleFullscreen) video_->toggleFullscreen();
}

SDL_Event SdlBackend::waitEvent() {
    SDL_Event event;
    if (SDL_WaitEvent(&event) == 0) throw ProgramExit{kQuitStatus};
    return event;
}

// Keys typed meanwhile are dropped: no wait for keys is on.
void SdlBackend::waitForWake() {
    for (SDL_Event event = waitEvent(); event.type != wakeEvent_; event = waitEvent()) handle(event);
}

uint8_t SdlBackend::nextKey(const View& view) {
    if (keys_.empty() && !shown_) video_->present(view);
    shown_ = false;
    while (keys_.empty()) handle(waitEvent());
    return keys_.pop();
}

void SdlBackend::delay(uint16_t milliseconds, const View& view) {
    video_->present(view);
    WakeTimer timer(milliseconds, wakeEvent_);
    if (!timer.started()) {
        SDL_Delay(milliseconds);
        return;
    }
    waitForWake();
}

int SdlBackend::runCommand(const std::string& command, const View& view) {
    video_->present(view);
    if (!sound_) return kSoundOff;
    ChildProcess child(command, wakeEvent_);
    if (!child.started()) return -1;
    waitForWake();
    return child.status();
}

int64_t SdlBackend::calendarTime() { return std::time(nullptr); }

// The program ends after this: whoever started it from a menu sees no
// standard error, so the line waits in a box until it is dismissed.
void SdlBackend::showFault(std::string_view line) {
    const std::string text = FaultBoxText(line);
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, kFaultTitle, text.c_str(), video_->window());
}

}  // namespace tavlo
