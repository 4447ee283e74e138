// The platform's one seam: everything the virtual PC needs from the outside
// world. The terminal host shows ScreenCells in the user's terminal; the
// scripted host feeds keys from a test script and keeps a virtual clock.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ruzoruda {

struct Host {
    virtual ~Host() = default;

    // Shows the current ScreenCells and cursor (only what changed since the
    // last frame). Called whenever the program is about to wait.
    virtual void Present() = 0;

    // Moves decoded input (keys into the key queue, mouse reports into the
    // mouse driver) from the outside world. Waits up to timeout_ms for some
    // (0: do not wait; -1: wait until there is input).
    virtual void WaitForInput(int timeout_ms) = 0;

    // Blocks for ms milliseconds of program time.
    virtual void Sleep(int ms) = 0;

    // The speaker: a square wave at hz, or silence for hz == 0.
    virtual void Tone(int hz) = 0;

    // True when the speaker cannot be heard (no sound device): the beep
    // chime then also rings the terminal's bell, once per chime.
    virtual bool SpeakerSilent() { return true; }
    virtual void RingBell() {}

    // The text mode the display was in when the program started:
    // 3 (80 x 25 colour) or 7 (monochrome adapter).
    virtual uint16_t StartupTextMode() { return 3; }

    // Drops every key that has arrived and not yet been delivered (bytes
    // waiting in the terminal's input queue included), before a child
    // program is given the terminal.
    virtual void DiscardInput() {}

    // Hands the terminal to a child program and takes it back.
    virtual void SuspendForChild() {}
    virtual void ResumeAfterChild() {}
    // While a child program runs, a signal that ends the program has come:
    // the host acts on it at once (the terminal host rescues the page), and
    // ends the program once the child is gone. The signal to pass on to the
    // child, 0 for none.
    virtual int EndingSignalDuringChild() { return 0; }

    // Monotonic milliseconds of program time.
    virtual uint64_t NowMs() = 0;

    // Mouse reports are wanted (something reads the mouse) or not: the
    // terminal's own selection works while they are off.
    virtual void SetMouseReporting(bool) {}

    // How many of the screen's top rows the user cannot see: 0, or 1 on a
    // terminal of 24 rows, which shows rows 2 to 25.
    virtual int HiddenTopRows() { return 0; }

    // The file the page was last loaded from or saved to, for the window title.
    virtual void SetTitleFile(std::string_view) {}
};

extern Host* CurrentHost;

inline void HostMouseReporting(bool on) {
    if (CurrentHost) CurrentHost->SetMouseReporting(on);
}

inline void HostTitleFile(std::string_view name) {
    if (CurrentHost) CurrentHost->SetTitleFile(name);
}

}  // namespace ruzoruda
