// The host for real use: ScreenCells shown in the user's terminal, keys and
// mouse reports read from it, the speaker on the sound device.
#include "platform/terminal/terminal_host.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/mouse_driver.h"
#include "platform/speaker.h"
#include "platform/terminal/terminal_keys.h"
#include "platform/terminal/terminal_modes.h"
#include "platform/terminal/terminal_output.h"
#include "platform/terminal/terminal_profile.h"
#include "platform/terminal/terminal_terminfo.h"

namespace ruzoruda {

namespace {

constexpr size_t InputReadSize = 4096;

// Set aside at start, given back when memory runs out, so that the page can
// still be rescued and the terminal put back.
constexpr size_t MemoryReserveBytes = 64 * 1024;

// A write on the way out gives up when the terminal takes nothing this long.
constexpr int EndingWriteMs = 500;

// How long the first frame waits for the answer to the colour question, and
// how long after that a late answer is still taken out of the input.
constexpr int ColourAnswerMs = 150;
constexpr int LateColourAnswerMs = 3000;

// A paste ends on quiet only once the line has been listened to this long
// and nothing came: time spent drawing or working is not quiet (the rest of
// the paste may be on its way), so its wait alone does not end it.
constexpr int PasteListenMs = 20;

uint64_t MonotonicMs() {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000 + static_cast<uint64_t>(ts.tv_nsec) / 1000000;
}

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

TerminalFacts ReadTerminalFacts() {
    TerminalFacts facts;
    facts.HaveTerminfo = TerminfoLoad();
    facts.Term = Env("TERM");
    facts.ColorTerm = Env("COLORTERM");
    facts.Charset = Env("RUZORUDA_CHARSET");
    facts.Mouse = Env("RUZORUDA_MOUSE");
    facts.EscDelay = Env("ESCDELAY");
    facts.OverSsh = !Env("SSH_CONNECTION").empty() || !Env("SSH_TTY").empty();
    facts.Colors = TerminfoNumber("colors");
    facts.HasBold = !TerminfoString("bold").empty();
    facts.HasCursorStyle = !TerminfoString("Ss").empty();
    facts.HasBackColorErase = TerminfoFlag("bce");
    facts.HasMouse = !TerminfoString("kmous").empty();
    facts.EnterCa = TerminfoString("smcup");
    facts.LeaveCa = TerminfoString("rmcup");
    facts.PasteOn = TerminfoString("BE");
    facts.PasteOff = TerminfoString("BD");
    facts.Music = Env("RUZORUDA_MUSIC");
    facts.InMultiplexer = !Env("TMUX").empty() || !Env("STY").empty();
    facts.TermProgram = Env("TERM_PROGRAM");
    facts.LcTerminal = Env("LC_TERMINAL");
    facts.WtSession = !Env("WT_SESSION").empty();
    facts.KittyWindow = !Env("KITTY_WINDOW_ID").empty();
    facts.GhosttyResources = !Env("GHOSTTY_RESOURCES_DIR").empty();
    facts.AlacrittyWindow = !Env("ALACRITTY_WINDOW_ID").empty() || !Env("ALACRITTY_SOCKET").empty();
    facts.WeztermPane = !Env("WEZTERM_PANE").empty() || !Env("WEZTERM_EXECUTABLE").empty();
    return facts;
}

struct TerminalHost : Host {
    int In = STDIN_FILENO, Out = STDOUT_FILENO;
    TerminalProfile Profile;
    TerminalCaps Caps;
    TerminalFrame Frame;
    KeyDecoder Decoder;
    std::string Buffer;
    std::string TitleFile;
    bool TitleUnsaved = false;
    bool ColourAsked = false;
    bool ColourAnswerPending = false;  // replies may still arrive among the keys
    uint64_t ColourAnswerDeadline = 0;
    uint64_t ColourHeldSince = 0;  // when the scan began to hold bytes back
    ColourQueryScan ColourScan;
    bool MusicModeSent = false;
    bool MouseWanted = false;
    bool OnScreen = false;
    bool HungUp = false;
    bool Ending = false;  // on the way out: writes are bounded
    bool BellWanted = false;
    bool Resized = false;
    bool InChild = false;
    int EndAfterChild = 0;           // an ending signal that came while the child ran
    bool Rescued = false;            // and the rescue it wrote then
    bool InputWhileWaiting = false;  // delivered while waiting for room
    uint64_t EscDeadline = 0;
    int Columns = 80, Rows = 25;
    int RequestShownFor = -1;  // columns * 1000 + rows of the request on screen
    std::unique_ptr<char[]> MemoryReserve;
    void (*Rescue)(int signal_number) = nullptr;

    void Present() override;
    int HiddenTopRows() override { return Rows < ScreenHeight ? 1 : 0; }
    void WaitForInput(int timeout_ms) override;
    void Sleep(int ms) override;
    // Music and bells sent to the terminal, or dropped, leave the speaker here alone.
    void Tone(int hz) override {
        if (Profile.Music == MusicRoute::Local) SpeakerTone(hz);
    }
    bool SpeakerSilent() override { return Profile.Music != MusicRoute::Local || ruzoruda::SpeakerSilent(); }
    MusicRoute Music() override { return Profile.Music; }
    void SendToTerminal(std::string_view bytes) override;
    void RingBell() override { BellWanted = true; }
    uint16_t StartupTextMode() override { return Caps.Colors == ColorMode::Monochrome ? 7 : 3; }
    void SuspendForChild() override;
    void ResumeAfterChild() override;
    int EndingSignalDuringChild() override;
    uint64_t NowMs() override { return MonotonicMs(); }
    void SetMouseReporting(bool on) override;
    void SetTitleFile(std::string_view name) override;
    void SetTitleUnsaved(bool unsaved) override;
    void DiscardInput() override;

    void Setup();
    std::string EnterSequence() const;
    void EnterScreen();
    void LeaveScreen();
    void WriteAll(const std::string& bytes);
    void ReadSize();
    bool PumpInput(int timeout_ms);
    void HandleSignals();
    [[noreturn]] void EndBySignal(int sig);
    void EndByOutOfMemory();
    void WaitForRoom();
    void AskColours();
    std::string TakeColourReplies(std::string_view bytes);
    uint64_t ColourHeldUntil() const;
    void EndColourAnswer();
    void Decode(std::string_view bytes, std::vector<TerminalInput>& input);
};

// Bytes from the terminal through the key decoder; an unfinished sequence
// waits for the rest of it until the Esc wait has passed.
void TerminalHost::Decode(std::string_view bytes, std::vector<TerminalInput>& input) {
    DecodeTerminalBytes(Decoder, bytes, input);
    if (KeyDecoderWaiting(Decoder))
        EscDeadline = MonotonicMs() + static_cast<uint64_t>(KeyDecoderWaitMs(Decoder, Profile.EscWaitMs));
}

void TerminalHost::Setup() {
    Profile = ChooseTerminalProfile(ReadTerminalFacts());
    Caps = Profile.Caps;
    LoadTerminfoKeys(Decoder);
    // The terminal's erase character (stty erase) is Backspace as well,
    // whatever terminfo says the key sends.
    struct termios modes;
    if (tcgetattr(In, &modes) == 0 && (modes.c_cc[VERASE] == 8 || modes.c_cc[VERASE] == 127))
        Decoder.EraseByte = modes.c_cc[VERASE];
    Decoder.Cp437Input = Profile.Cp437Input;
    MemoryReserve.reset(new char[MemoryReserveBytes]);
}

// The session's modes, the window title and, while something reads the
// mouse, mouse reporting.
std::string TerminalHost::EnterSequence() const {
    std::string bytes = Profile.EnterBytes;
    if (Profile.Titles) bytes += WindowTitleBytes(TitleFile, TitleUnsaved);
    if (MouseWanted) bytes += Profile.MouseOnBytes;
    return bytes;
}

void TerminalHost::WriteAll(const std::string& bytes) {
    size_t done = 0;
    uint64_t deadline = Ending ? MonotonicMs() + EndingWriteMs : 0;
    while (!HungUp && done < bytes.size()) {
        ssize_t n = write(Out, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            if (!Ending && EndingSignalCaught()) return;  // handled by the caller's next look at the signals
        } else if (n < 0 && errno == EAGAIN) {
            if (deadline && MonotonicMs() >= deadline) return;  // a terminal that does not read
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
    SetEmergencyRestore(Out, Profile.LeaveBytes);
    WriteAll(EnterSequence());
    Frame = TerminalFrame{};
    ResetPendingInput(Decoder);
    MouseDriverForget();
    ReadSize();
    RequestShownFor = -1;
    OnScreen = true;
    if (Profile.AskTrueColor && !ColourAsked) AskColours();
}

// Asks the terminal whether it shows 24-bit colour and waits a moment for
// the answer, before anything is drawn. Keys typed meanwhile are kept; an
// answer that comes later is still taken out of the input for a while, and
// a late yes repaints in 24-bit colour.
void TerminalHost::AskColours() {
    ColourAsked = true;
    WriteAll(ColourQueryBytes());
    ColourAnswerPending = true;
    ColourAnswerDeadline = MonotonicMs() + ColourAnswerMs;
    std::string keys;
    for (uint64_t now = MonotonicMs(); !ColourScan.Ended && now < ColourAnswerDeadline && !HungUp;
         now = MonotonicMs()) {
        struct pollfd p = {In, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(ColourAnswerDeadline - now)) <= 0) continue;
        char bytes[InputReadSize];
        ssize_t n = read(In, bytes, sizeof bytes);
        if (n > 0) {
            keys += TakeColourReplies(std::string_view(bytes, static_cast<size_t>(n)));
        } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
            HungUp = true;  // the terminal is gone
        }
    }
    ColourAnswerDeadline = MonotonicMs() + LateColourAnswerMs;
    std::vector<TerminalInput> input;
    Decode(keys, input);
    DeliverTerminalInput(input);
    if (ColourScan.Ended) EndColourAnswer();
}

std::string TerminalHost::TakeColourReplies(std::string_view bytes) {
    bool was_holding = !ColourScan.Held.empty();
    std::string keys = ScanColourReplies(ColourScan, bytes);
    if (!was_holding && !ColourScan.Held.empty()) ColourHeldSince = MonotonicMs();
    if (ColourScan.TrueColor && Caps.Colors != ColorMode::TrueColor) {
        Caps.Colors = ColorMode::TrueColor;
        Caps.BrightByBold = false;
        Frame.Valid = false;  // a late answer: drawn again in the true colours
    }
    return keys;
}

// A reply comes in one burst, so a lone Esc the scan holds is the Esc key
// once the Esc wait has passed without more; the start of a reply is held
// until the answers are given up.
uint64_t TerminalHost::ColourHeldUntil() const {
    if (ColourScan.Held == "\x1b") return std::min(ColourAnswerDeadline, ColourHeldSince + Profile.EscWaitMs);
    return ColourAnswerDeadline;
}

void TerminalHost::EndColourAnswer() {
    ColourAnswerPending = false;
    std::vector<TerminalInput> input;
    Decode(ColourQueryRelease(ColourScan), input);
    DeliverTerminalInput(input);
}

void TerminalHost::LeaveScreen() {
    if (!OnScreen) return;
    OnScreen = false;
    WriteAll(Profile.LeaveBytes);
    ClearEmergencyRestore();
    LeaveRawMode(Ending);
}

void TerminalHost::EndBySignal(int sig) {
    // Best effort: the terminal may be gone or not reading, so nothing on
    // the way out blocks (the rescue's message on stderr included).
    Ending = true;
    int out_flags = fcntl(Out, F_GETFL), err_flags = fcntl(STDERR_FILENO, F_GETFL);
    if (out_flags >= 0) fcntl(Out, F_SETFL, out_flags | O_NONBLOCK);
    if (err_flags >= 0) fcntl(STDERR_FILENO, F_SETFL, err_flags | O_NONBLOCK);
    // The terminal first, so that the rescue's message is seen in the
    // user's own screen.
    LeaveScreen();
    // SIGINT too: in raw mode Ctrl-C is a key, so it can only come from
    // outside, and an unsaved drawing is kept whoever ends the program.
    if (Rescue && !Rescued) Rescue(sig);
    // The descriptors are shared with the shell we return to.
    if (err_flags >= 0) fcntl(STDERR_FILENO, F_SETFL, err_flags);
    if (out_flags >= 0) fcntl(Out, F_SETFL, out_flags);
    SpeakerShutdown();
    RemoveSignalHandlers();
    std::exit(128 + sig);
}

void TerminalHost::EndByOutOfMemory() {
    MemoryReserve.reset();
    Ending = true;
    LeaveScreen();
    std::fprintf(stderr, "ruzoruda: out of memory\n");
    if (Rescue) Rescue(0);
}

void TerminalHost::HandleSignals() {
    SignalSet caught = TakeCaughtSignals();
    if (caught.Empty()) return;
    if (InChild) {
        // Keys typed to the child's own programs reach us too: they are not ours.
        for (int sig : {SIGINT, SIGQUIT, SIGTSTP}) caught.Remove(sig);
    }
    for (int sig : {SIGHUP, SIGTERM, SIGQUIT, SIGINT})
        if (caught.Has(sig)) EndBySignal(sig);
    for (int sig = 1; sig < 128; ++sig)
        if (caught.Has(sig) && IsEndingSignal(sig)) EndBySignal(sig);
    if (caught.Has(SIGTSTP) && OnScreen) {
        LeaveScreen();
        kill(getpid(), SIGSTOP);
        EnterScreen();
        Resized = true;
    } else if (caught.Has(SIGCONT) && OnScreen) {
        // Stopped from outside: the shell may have changed our modes.
        ReapplyRawMode();
        WriteAll(EnterSequence());
        Frame.Valid = false;
        Resized = true;
    }
    if (caught.Has(SIGWINCH)) {
        ReadSize();
        Frame.Valid = false;
        Resized = true;
    }
}

// One round of waiting: reads what the terminal sent and delivers it.
// Returns true when keys or mouse reports were delivered.
bool TerminalHost::PumpInput(int timeout_ms) {
    // On the way out nothing more is read or handled: the rescue's own
    // messages pause, and a second ending (a hang-up found there) would
    // start the way out again inside the first.
    if (Ending) return false;
    uint64_t now = MonotonicMs();
    // While the key buffer lacks room for what one read may bring, the
    // bytes wait in the terminal (a long paste is not cut short), and the
    // line is not listened to, so its quiet does not count.
    bool room = KeyBufferRoom() >= 2 * (InputReadSize + LongestSequence);
    const bool paste_open = KeyDecoderInPaste(Decoder);
    if (room && KeyDecoderWaiting(Decoder)) {
        int esc_left = EscDeadline > now ? static_cast<int>(EscDeadline - now) : 0;
        if (paste_open) esc_left = std::max(esc_left, PasteListenMs);
        if (timeout_ms < 0 || esc_left < timeout_ms) timeout_ms = esc_left;
    }
    if (ColourAnswerPending && !ColourScan.Held.empty()) {
        uint64_t until = ColourHeldUntil();
        int held_left = until > now ? static_cast<int>(until - now) : 0;
        if (timeout_ms < 0 || held_left < timeout_ms) timeout_ms = held_left;
    }
    if (HungUp) EndBySignal(SIGHUP);  // a write found the terminal gone
    struct pollfd fds[2] = {{room ? In : -1, POLLIN, 0}, {SignalPipe(), POLLIN, 0}};
    const uint64_t listened_from = MonotonicMs();
    int ready = poll(fds, 2, timeout_ms);
    std::vector<TerminalInput> input;
    bool heard = false;
    if (ready > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
        char bytes[InputReadSize];
        ssize_t n = read(In, bytes, sizeof bytes);
        if (n > 0 && ColourAnswerPending) {
            heard = true;
            // Replies to the colour question may still come: they are not keys.
            Decode(TakeColourReplies(std::string_view(bytes, static_cast<size_t>(n))), input);
            if (ColourScan.Ended) {
                ColourAnswerPending = false;
                Decode(ColourQueryRelease(ColourScan), input);
            }
        } else if (n > 0) {
            heard = true;
            Decode(std::string_view(bytes, static_cast<size_t>(n)), input);
        } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
            HungUp = true;  // end of the terminal: it has hung up
            EndBySignal(SIGHUP);
        }
    }
    // What was held back with no reply following is the user's; after the
    // deadline no answer will come.
    if (ColourAnswerPending && !ColourScan.Held.empty() && MonotonicMs() >= ColourHeldUntil())
        Decode(ColourQueryRelease(ColourScan), input);
    if (ColourAnswerPending && MonotonicMs() >= ColourAnswerDeadline) {
        ColourAnswerPending = false;
        Decode(ColourQueryRelease(ColourScan), input);
    }
    uint64_t after = MonotonicMs();
    bool quiet = after >= EscDeadline;
    if (paste_open) quiet = quiet && !heard && after - listened_from >= static_cast<uint64_t>(PasteListenMs);
    if (room && KeyDecoderWaiting(Decoder) && quiet) FlushPendingInput(Decoder, input);
    HandleSignals();
    // A terminal that shows rows 2 to 25 names the cell under the pointer
    // one row higher than the screen has it.
    if (const int hidden = HiddenTopRows())
        for (TerminalInput& event : input)
            if (event.Kind == TerminalInput::InputKind::Mouse) event.Mouse.Row += hidden;
    DeliverTerminalInput(input);
    return !input.empty();
}

void TerminalHost::WaitForRoom() {
    // A terminal one row short shows the screen from its second row.
    while (Columns < ScreenWidth || Rows < ScreenHeight - 1) {
        int shown_for = Columns * 1000 + Rows;
        if (RequestShownFor != shown_for) {
            Buffer.clear();
            RenderEnlargeRequest(Frame, Columns, Rows, Buffer);
            WriteAll(Buffer);
            RequestShownFor = shown_for;
        }
        // Keys typed meanwhile stay queued for the program, which acts on
        // them as soon as there is room.
        if (PumpInput(-1)) InputWhileWaiting = true;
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
    Caps.BrightBackgrounds = BrightBackgrounds;
    const int hidden = HiddenTopRows();
    if (Frame.Rows != ScreenHeight - hidden) {
        Frame.Rows = ScreenHeight - hidden;
        Frame.Valid = false;
    }
    if (hidden == 0) {
        RenderFrame(Frame, Caps, ScreenCells, cursor, Buffer);
    } else {
        // Rows 2 to 25 on the terminal's 24; the cursor on row 1 is not shown.
        static Cell shown[ScreenHeight][ScreenWidth];
        std::memcpy(shown, ScreenCells[hidden],
                    sizeof(Cell) * ScreenWidth * static_cast<size_t>(ScreenHeight - hidden));
        cursor.Y -= hidden;
        if (cursor.Y < 1) cursor.TopLine = static_cast<uint8_t>(cursor.BottomLine + 1);
        RenderFrame(Frame, Caps, shown, cursor, Buffer);
    }
    if (BellWanted) Buffer += '\a';
    BellWanted = false;
    if (!Buffer.empty()) WriteAll(Buffer);
}

void TerminalHost::WaitForInput(int timeout_ms) {
    if (Ending) return;
    uint64_t deadline = MonotonicMs() + static_cast<uint64_t>(timeout_ms > 0 ? timeout_ms : 0);
    for (;;) {
        if (InputWhileWaiting) {
            InputWhileWaiting = false;
            return;
        }
        int left = -1;
        if (timeout_ms >= 0) {
            uint64_t now = MonotonicMs();
            left = now >= deadline ? 0 : static_cast<int>(deadline - now);
        }
        bool delivered = PumpInput(left);
        if (Resized) Present();  // a resize repaints at once, even mid-wait
        if (delivered || left == 0) {
            InputWhileWaiting = false;
            return;
        }
    }
}

void TerminalHost::Sleep(int ms) {
    // The time asked, whatever arrives meanwhile: keys are queued. On the
    // way out no one sees the screen, and the end is not held up.
    if (Ending) return;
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
    // Whatever was typed or pasted ahead for us is not the child's.
    tcflush(In, TCIFLUSH);
}

void TerminalHost::DiscardInput() {
    ResetPendingInput(Decoder);
    EscDeadline = 0;
    if (!Ending) tcflush(In, TCIFLUSH);
}

void TerminalHost::SetMouseReporting(bool on) {
    if (!Profile.MouseCapable || on == MouseWanted) return;
    MouseWanted = on;
    // On, the next report says where the pointer starts; off, no report
    // will tell of a release any more.
    MouseDriverForget();
    if (OnScreen) WriteAll(on ? Profile.MouseOnBytes : Profile.MouseOffBytes);
}

void TerminalHost::SetTitleFile(std::string_view name) {
    TitleFile = std::string(name);
    if (OnScreen && Profile.Titles) WriteAll(WindowTitleBytes(TitleFile, TitleUnsaved));
}

void TerminalHost::SetTitleUnsaved(bool unsaved) {
    if (unsaved == TitleUnsaved) return;
    TitleUnsaved = unsaved;
    if (OnScreen && Profile.Titles) WriteAll(WindowTitleBytes(TitleFile, TitleUnsaved));
}

void TerminalHost::SendToTerminal(std::string_view bytes) {
    if (!OnScreen || HungUp) return;
    // The picture as far as it has played comes first, as it would over the line.
    Present();
    std::string out;
    // SyncTERM plays ESC [ M ... as music only once asked to (CSI = 2 M);
    // without it that is a line deletion.
    if (!MusicModeSent) out = "\x1b[=2M";
    MusicModeSent = true;
    out.append(bytes);
    WriteAll(out);
}

// The page is rescued at once, into the child's screen; the program ends
// when the child does. SIGHUP and SIGTERM are passed on to the child (an
// interactive shell ignores SIGTERM, and the user may still finish there);
// other ending signals are this program's alone.
int TerminalHost::EndingSignalDuringChild() {
    SignalSet caught = TakeCaughtSignals();
    int sig = 0;
    for (int candidate = 1; candidate < 128 && !sig; ++candidate)
        if (caught.Has(candidate) && IsEndingSignal(candidate)) sig = candidate;
    if (!sig || EndAfterChild) return 0;
    EndAfterChild = sig;
    // Nothing more is read or slept on: the terminal is the child's.
    Ending = true;
    int err_flags = fcntl(STDERR_FILENO, F_GETFL);
    if (err_flags >= 0) fcntl(STDERR_FILENO, F_SETFL, err_flags | O_NONBLOCK);
    if (Rescue) Rescue(sig);
    Rescued = true;
    if (err_flags >= 0) fcntl(STDERR_FILENO, F_SETFL, err_flags);
    return sig == SIGHUP || sig == SIGTERM ? sig : 0;
}

void TerminalHost::ResumeAfterChild() {
    if (EndAfterChild) EndBySignal(EndAfterChild);
    HandleSignals();
    InChild = false;
    EnterScreen();
    Present();
}

}  // namespace

int RunInTerminal(const TerminalProgram& program) {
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
    host.Rescue = program.Rescue;

    // The machine as a PC is found at power-on, with a mouse when the
    // terminal reports one.
    Host* previous = CurrentHost;
    PowerOnMachine(host);
    MouseDriver.Installed = host.Profile.MouseCapable;

    SetFaultRescue(program.FaultRescue);
    InstallSignalHandlers();
    host.EnterScreen();
    int code = 0;
    bool out_of_memory = false;
    try {
        code = program.Run();
        host.Present();
    } catch (const std::bad_alloc&) {
        out_of_memory = true;
    }
    if (out_of_memory) {
        host.EndByOutOfMemory();
        code = 1;
    } else {
        host.LeaveScreen();
        // The exit banner stays in the user's own screen.
        if (!host.HungUp) {
            std::string final_text = FinalScreenText(host.Caps, ScreenCells);
            host.WriteAll(final_text);
        }
    }
    SpeakerShutdown();
    RemoveSignalHandlers();
    SetFaultRescue(nullptr);
    CurrentHost = previous;
    return code;
}

}  // namespace ruzoruda
