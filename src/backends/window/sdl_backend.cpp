#include "sdl_backend.h"

#include <cstdlib>
#include <ctime>
#include <string_view>

#include "sdl_command.h"

namespace tavlo {
namespace {

// Drivers that show nothing: SDL falls back to them when there is no
// display, and a game on them would wait for keys that can never come.
bool ShowsNothing(const char* driver) {
    const std::string_view name = driver ? driver : "";
    return name.empty() || name == "offscreen" || name == "dummy";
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
}

std::unique_ptr<SdlBackend> SdlBackend::Open(std::string& error, const WindowOptions& options) {
    if (ShowsNothing(SDL_GetCurrentVideoDriver())) {
        error = "no display (is DISPLAY or WAYLAND_DISPLAY set?)";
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

// A wait for keys shows its screen first, then lets go of every key that
// came before it was shown: those were pressed during a sound, a pause or
// the drawing, and are not meant for this screen. The other waits show the
// screen as they block.
void SdlBackend::beginWait(WaitKind kind, const View& view) {
    if (kind == WaitKind::Key || kind == WaitKind::Line || kind == WaitKind::Number) {
        video_->present(view);
        shown_ = true;
        keys_.endWait();
        for (SDL_Event event; SDL_PollEvent(&event) != 0;) handle(event);
    }
    keys_.beginWait(kind);
}

void SdlBackend::endWait() { keys_.endWait(); }

void SdlBackend::handle(const SDL_Event& event) {
    if (event.type == SDL_QUIT) throw ProgramExit{kWindowClosed};
    if (event.type == SDL_WINDOWEVENT) {
        video_->repaint();
        return;
    }
    if (keys_.take(event) == KeyQueue::Action::ToggleFullscreen) video_->toggleFullscreen();
}

SDL_Event SdlBackend::waitEvent() {
    SDL_Event event;
    if (SDL_WaitEvent(&event) == 0) throw ProgramExit{kWindowClosed};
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

}  // namespace tavlo
