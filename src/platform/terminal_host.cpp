// The host for real use: ScreenCells shown in the user's terminal, keys and
// mouse reports read from it, the speaker on the sound device.
#include "platform/terminal_host.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "editor/edit_loop.h"
#include "platform/console.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/mouse_driver.h"
#include "platform/rescue.h"
#include "platform/speaker.h"
#include "platform/terminal_keys.h"
#include "platform/terminal_modes.h"
#include "platform/terminal_output.h"
#include "platform/terminal_terminfo.h"

namespace ruzoruda {

namespace {

// How long a lone Esc waits for the rest of a sequence before it is the Esc key.
constexpr int EscWaitMs = 30;
constexpr size_t InputReadSize = 4096;

uint64_t MonotonicMs() {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000 + static_cast<uint64_t>(ts.tv_nsec) / 1000000;
}

bool Has(unsigned long mask, int sig) { return (mask & (1UL << sig)) != 0; }

bool XtermLike(const std::string& term) {
    static const char* const families[] = {"xterm", "screen", "tmux", "rxvt", "alacritty", "kitty",
                                           "foot", "wezterm", "vte", "gnome", "konsole", "st-", "contour"};
    for (const char* family : families)
        if (term.rfind(family, 0) == 0) return true;
    return false;
}

struct TerminalHost : Host {
    int In = STDIN_FILENO, Out = STDOUT_FILENO;
    TerminalCaps Caps;
    TerminalFrame Frame;
    KeyDecoder Decoder;
    std::string Buffer;
    std::string EnterBytes, LeaveBytes;
    bool MouseOn = false;
    bool OnScreen = false;
    bool HungUp = false;
    bool BellWanted = false;
    bool Resized = false;
    bool InChild = false;
    uint64_t EscDeadline = 0;
    int Columns = 80, Rows = 25;
    int RequestShownFor = -1;  // columns * 1000 + rows of the request on screen

    void Present() override;
    void WaitForInput(int timeout_ms) override;
    void Sleep(int ms) override;
    void Tone(int hz) override { SpeakerTone(hz); }
    bool SpeakerSilent() override { return ruzoruda::SpeakerSilent(); }
    void RingBell() override { BellWanted = true; }
    uint16_t StartupTextMode() override { return Caps.Colors == ColorMode::Monochrome ? 7 : 3; }
    void SuspendForChild() override;
    void ResumeAfterChild() override;
    uint64_t NowMs() override { return MonotonicMs(); }

    void Setup();
    void EnterScreen();
    void LeaveScreen();
    void WriteAll(const std::string& bytes);
    void ReadSize();
    bool PumpInput(int timeout_ms);
    void HandleSignals();
    [[noreturn]] void EndBySignal(int sig);
    void WaitForRoom();
};

void TerminalHost::Setup() {
    bool have_terminfo = TerminfoLoad();
    const char* term_env = std::getenv("TERM");
    std::string term = term_env ? term_env : "";
    const char* no_color = std::getenv("NO_COLOR");
    const char* colorterm_env = std::getenv("COLORTERM");
    std::string colorterm = colorterm_env ? colorterm_env : "";
    int colors = TerminfoNumber("colors");
    if (!have_terminfo && XtermLike(term)) colors = 256;
    if (no_color && *no_color)
        Caps.Colors = ColorMode::Monochrome;
    else if (colorterm == "truecolor" || colorterm == "24bit")
        Caps.Colors = ColorMode::TrueColor;
    else if (colors >= 256)
        Caps.Colors = ColorMode::Palette256;
    else if (colors >= 8)
        Caps.Colors = ColorMode::Ansi16;
    else
        Caps.Colors = ColorMode::Monochrome;
    Caps.BrightByBold = colors >= 8 && colors < 16 && !TerminfoString("bold").empty();
    Caps.CursorStyles = !TerminfoString("Ss").empty() || XtermLike(term);

    LoadTerminfoKeys(Decoder);
    MouseOn = !TerminfoString("kmous").empty() || XtermLike(term);

    std::string smcup = TerminfoString("smcup"), rmcup = TerminfoString("rmcup");
    EnterBytes = smcup.empty() ? "\x1b[?1049h" : smcup;
    if (MouseOn) EnterBytes += "\x1b[?1000h\x1b[?1003h\x1b[?1006h";
    // Off in reverse order; the cursor visible and in the terminal's own shape.
    LeaveBytes = "\x1b[0m";
    if (MouseOn) LeaveBytes += "\x1b[?1006l\x1b[?1003l\x1b[?1000l";
    if (Caps.CursorStyles) LeaveBytes += "\x1b[0 q";
    LeaveBytes += "\x1b[?25h";
    LeaveBytes += rmcup.empty() ? "\x1b[?1049l" : rmcup;
}

void TerminalHost::WriteAll(const std::string& bytes) {
    size_t done = 0;
    while (!HungUp && done < bytes.size()) {
        ssize_t n = write(Out, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            if (EndingSignalCaught()) return;  // handled by the caller's next look at the signals
        } else if (n < 0 && errno == EAGAIN) {
            struct pollfd p = {Out, POLLOUT, 0};
            poll(&p, 1, 100);
        } else {
            HungUp = true;  // the terminal is gone
        }
    }
}

void TerminalHost::ReadSize() {
    struct winsize ws;
    if (ioctl(Out, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
        Columns = ws.ws_col;
        Rows = ws.ws_row;
    }
}

void TerminalHost::EnterScreen() {
    EnterRawMode(In);
    SetEmergencyRestore(Out, LeaveBytes);
    WriteAll(EnterBytes);
    Frame = TerminalFrame{};
    ResetPendingInput(Decoder);
    ReadSize();
    RequestShownFor = -1;
    OnScreen = true;
}

void TerminalHost::LeaveScreen() {
    if (!OnScreen) return;
    OnScreen = false;
    if (!HungUp) {
        int flags = fcntl(Out, F_GETFL);
        // On the way out after a signal the terminal may not be reading.
        if (EndingSignalCaught() && flags >= 0) fcntl(Out, F_SETFL, flags | O_NONBLOCK);
        WriteAll(LeaveBytes);
        if (flags >= 0) fcntl(Out, F_SETFL, flags);
    }
    ClearEmergencyRestore();
    LeaveRawMode();
}

void TerminalHost::EndBySignal(int sig) {
    if (sig == SIGHUP) HungUp = true;
    // The terminal first, so that the rescue's message is seen in the
    // user's own screen.
    LeaveScreen();
    if (sig == SIGHUP || sig == SIGTERM || sig == SIGQUIT) RescueBeforeExit(sig);
    SpeakerShutdown();
    RemoveSignalHandlers();
    std::exit(128 + sig);
}

void TerminalHost::HandleSignals() {
    unsigned long caught = TakeCaughtSignals();
    if (!caught) return;
    if (InChild) {
        // Keys typed to the child's own programs reach us too: they are not ours.
        caught &= ~((1UL << SIGINT) | (1UL << SIGQUIT) | (1UL << SIGTSTP));
    }
    for (int sig : {SIGHUP, SIGTERM, SIGQUIT, SIGINT})
        if (Has(caught, sig)) EndBySignal(sig);
    if (Has(caught, SIGTSTP) && OnScreen) {
        LeaveScreen();
        kill(getpid(), SIGSTOP);
        EnterScreen();
        Resized = true;
    } else if (Has(caught, SIGCONT) && OnScreen) {
        // Stopped from outside: the shell may have changed our modes.
        ReapplyRawMode();
        WriteAll(EnterBytes);
        Frame.Valid = false;
        Resized = true;
    }
    if (Has(caught, SIGWINCH)) {
        ReadSize();
        Frame.Valid = false;
        Resized = true;
    }
}

// One round of waiting: reads what the terminal sent and delivers it.
// Returns true when keys or mouse reports were delivered.
bool TerminalHost::PumpInput(int timeout_ms) {
    uint64_t now = MonotonicMs();
    // While the key buffer lacks room for what one read may bring, the
    // bytes wait in the terminal (a long paste is not cut short), and the
    // line is not listened to, so its quiet does not count.
    bool room = KeyBufferRoom() >= 2 * (InputReadSize + LongestSequence);
    if (room && KeyDecoderWaiting(Decoder)) {
        int esc_left = EscDeadline > now ? static_cast<int>(EscDeadline - now) : 0;
        if (timeout_ms < 0 || esc_left < timeout_ms) timeout_ms = esc_left;
    }
    if (HungUp) EndBySignal(SIGHUP);  // a write found the terminal gone
    struct pollfd fds[2] = {{room ? In : -1, POLLIN, 0}, {SignalPipe(), POLLIN, 0}};
    int ready = poll(fds, 2, timeout_ms);
    std::vector<TerminalInput> input;
    if (ready > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
        char bytes[InputReadSize];
        ssize_t n = read(In, bytes, sizeof bytes);
        if (n > 0) {
            DecodeTerminalBytes(Decoder, std::string_view(bytes, static_cast<size_t>(n)), input);
            if (KeyDecoderWaiting(Decoder)) EscDeadline = MonotonicMs() + KeyDecoderWaitMs(Decoder, EscWaitMs);
        } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
            EndBySignal(SIGHUP);  // end of the terminal: it has hung up
        }
    }
    if (room && KeyDecoderWaiting(Decoder) && MonotonicMs() >= EscDeadline) FlushPendingInput(Decoder, input);
    HandleSignals();
    DeliverTerminalInput(input);
    return !input.empty();
}

void TerminalHost::WaitForRoom() {
    while (Columns < ScreenWidth || Rows < ScreenHeight) {
        int shown_for = Columns * 1000 + Rows;
        if (RequestShownFor != shown_for) {
            Buffer.clear();
            RenderEnlargeRequest(Frame, Columns, Rows, Buffer);
            WriteAll(Buffer);
            RequestShownFor = shown_for;
        }
        // Keys typed meanwhile stay queued for the program.
        PumpInput(-1);
        Resized = false;
    }
    RequestShownFor = -1;
}

void TerminalHost::Present() {
    HandleSignals();
    Resized = false;
    if (!OnScreen) return;
    WaitForRoom();
    Buffer.clear();
    CursorView cursor;
    cursor.X = HardwareCursorX;
    cursor.Y = HardwareCursorY;
    cursor.TopLine = CursorTopLine;
    cursor.BottomLine = CursorBottomLine;
    cursor.CellLines = Caps.Colors == ColorMode::Monochrome ? 14 : 8;
    RenderFrame(Frame, Caps, ScreenCells, cursor, Buffer);
    if (BellWanted) Buffer += '\a';
    BellWanted = false;
    if (!Buffer.empty()) WriteAll(Buffer);
}

void TerminalHost::WaitForInput(int timeout_ms) {
    uint64_t deadline = MonotonicMs() + static_cast<uint64_t>(timeout_ms > 0 ? timeout_ms : 0);
    for (;;) {
        int left = -1;
        if (timeout_ms >= 0) {
            uint64_t now = MonotonicMs();
            left = now >= deadline ? 0 : static_cast<int>(deadline - now);
        }
        bool delivered = PumpInput(left);
        if (Resized) Present();  // a resize repaints at once, even mid-wait
        if (delivered || left == 0) return;
    }
}

void TerminalHost::Sleep(int ms) {
    // The time asked, whatever arrives meanwhile: keys are queued.
    uint64_t deadline = MonotonicMs() + static_cast<uint64_t>(ms > 0 ? ms : 0);
    for (uint64_t now = MonotonicMs(); now < deadline; now = MonotonicMs()) {
        PumpInput(static_cast<int>(deadline - now));
        if (Resized) Present();
    }
}

void TerminalHost::SuspendForChild() {
    SpeakerTone(0);
    LeaveScreen();
    InChild = true;
}

void TerminalHost::ResumeAfterChild() {
    HandleSignals();
    InChild = false;
    EnterScreen();
    Present();
}

}  // namespace

int RunInTerminal() {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        std::fprintf(stderr, "ruzoruda: needs a terminal to run in (standard input and output are not one)\n");
        return 1;
    }
    const char* term = std::getenv("TERM");
    if (!term || !*term || std::strcmp(term, "dumb") == 0) {
        std::fprintf(stderr, "ruzoruda: this terminal (TERM=%s) cannot show a full screen\n", term ? term : "");
        return 1;
    }
    static TerminalHost host;
    host = TerminalHost{};
    host.Setup();

    // The machine as a PC is found at power-on: a blank light grey screen,
    // the cursor at the top-left, an empty key buffer.
    for (auto& row : ScreenCells)
        for (auto& cell : row) cell = Cell{' ', 7};
    HardwareCursorX = HardwareCursorY = 1;
    CursorTopLine = 6;
    CursorBottomLine = 7;
    ClearKeyBuffer();
    MouseDriver = MouseDriverState{};
    MouseDriver.Installed = host.MouseOn;

    InstallSignalHandlers();
    host.EnterScreen();
    Host* previous = CurrentHost;
    CurrentHost = &host;
    int code = RuzorudaMain();
    host.Present();
    host.LeaveScreen();
    // The exit banner stays in the user's own screen.
    if (!host.HungUp) {
        std::string final_text = FinalScreenText(host.Caps, ScreenCells);
        host.WriteAll(final_text);
    }
    SpeakerShutdown();
    RemoveSignalHandlers();
    CurrentHost = previous;
    return code;
}

}  // namespace ruzoruda
