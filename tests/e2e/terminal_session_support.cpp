#include "e2e/terminal_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vterm.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace ruzoruda::e2e {

namespace {

uint64_t NowMs() {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000 + static_cast<uint64_t>(ts.tv_nsec) / 1000000;
}

uint32_t Rgb(const VTermScreen* screen, VTermColor color) {
    vterm_screen_convert_color_to_rgb(screen, &color);
    return (uint32_t{color.rgb.red} << 16) | (uint32_t{color.rgb.green} << 8) | color.rgb.blue;
}

int SetTermProp(VTermProp prop, VTermValue* value, void* user) {
    auto* term = static_cast<VirtualTerminal*>(user);
    switch (prop) {
        case VTERM_PROP_ALTSCREEN: term->AltScreen = value->boolean; break;
        case VTERM_PROP_CURSORVISIBLE: term->CursorVisible = value->boolean; break;
        case VTERM_PROP_MOUSE: term->MouseMode = value->number; break;
        case VTERM_PROP_TITLE: term->Title = value->string ? value->string : ""; break;
        default: break;
    }
    return 1;
}

int Bell(void* user) {
    ++static_cast<VirtualTerminal*>(user)->Bells;
    return 1;
}

const VTermScreenCallbacks Callbacks = {nullptr, nullptr, nullptr, SetTermProp, Bell, nullptr, nullptr, nullptr};

void ReplyToHost(const char* bytes, size_t len, void* user) {
    auto* term = static_cast<VirtualTerminal*>(user);
    if (term->Reply) term->Reply(std::string_view(bytes, len));
}

}  // namespace

std::string Utf8(char32_t cp) {
    std::string out;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

VirtualTerminal::VirtualTerminal(int rows, int columns) : Rows(rows), Columns(columns) {
    Vt = vterm_new(rows, columns);
    vterm_set_utf8(Vt, 1);
    Screen = vterm_obtain_screen(Vt);
    vterm_screen_enable_altscreen(Screen, 1);
    vterm_screen_set_callbacks(Screen, &Callbacks, this);
    vterm_output_set_callback(Vt, ReplyToHost, this);
    vterm_screen_reset(Screen, 1);
}

VirtualTerminal::~VirtualTerminal() { vterm_free(Vt); }

void VirtualTerminal::Feed(std::string_view bytes) {
    vterm_input_write(Vt, bytes.data(), bytes.size());
    vterm_screen_flush_damage(Screen);
}

void VirtualTerminal::Resize(int rows, int columns) {
    Rows = rows;
    Columns = columns;
    vterm_set_size(Vt, rows, columns);
}

CellView VirtualTerminal::Cell(int row, int column) const {
    VTermScreenCell cell;
    VTermPos pos{row - 1, column - 1};
    CellView view;
    if (!vterm_screen_get_cell(Screen, pos, &cell)) return view;
    view.Glyph = cell.chars[0] ? cell.chars[0] : U' ';
    view.Fg = Rgb(Screen, cell.fg);
    view.Bg = Rgb(Screen, cell.bg);
    view.Blink = cell.attrs.blink;
    view.Bold = cell.attrs.bold;
    view.Reverse = cell.attrs.reverse;
    return view;
}

std::string VirtualTerminal::RowText(int row) const {
    std::string text;
    size_t keep = 0;
    for (int x = 1; x <= Columns; ++x) {
        char32_t glyph = Cell(row, x).Glyph;
        text += Utf8(glyph);
        if (glyph != U' ') keep = text.size();
    }
    text.resize(keep);
    return text;
}

std::string VirtualTerminal::Dump() const {
    std::string out;
    for (int row = 1; row <= Rows; ++row) out += RowText(row) + "\n";
    return out;
}

int VirtualTerminal::CursorRow() const {
    VTermPos pos;
    vterm_state_get_cursorpos(vterm_obtain_state(Vt), &pos);
    return pos.row + 1;
}

int VirtualTerminal::CursorColumn() const {
    VTermPos pos;
    vterm_state_get_cursorpos(vterm_obtain_state(Vt), &pos);
    return pos.col + 1;
}

uint32_t VirtualTerminal::PaletteColor(int index) const {
    VTermColor color;
    vterm_color_indexed(&color, static_cast<uint8_t>(index));
    return Rgb(Screen, color);
}

void VirtualTerminal::MouseTo(int row, int column) { vterm_mouse_move(Vt, row - 1, column - 1, VTERM_MOD_NONE); }

void VirtualTerminal::MouseButton(int button, bool pressed) { vterm_mouse_button(Vt, button, pressed, VTERM_MOD_NONE); }

TerminalSession::TerminalSession(int rows, int columns) : Term(rows, columns) {
    Term.Reply = [this](std::string_view bytes) { Send(bytes); };
}

TerminalSession::~TerminalSession() {
    if (Pid > 0 && !Exited) {
        kill(Pid, SIGKILL);
        waitpid(Pid, nullptr, 0);
    }
    if (Master >= 0) close(Master);
}

bool TerminalSession::Start() {
    const char* bin_dir = std::getenv("RUZORUDA_BIN");
    std::string binary = Binary[0] == '/' ? Binary : std::string(bin_dir ? bin_dir : ".") + "/" + Binary;
    if (access(binary.c_str(), X_OK) != 0) return false;
    struct winsize ws = {};
    ws.ws_row = static_cast<unsigned short>(Term.Rows);
    ws.ws_col = static_cast<unsigned short>(Term.Columns);
    std::vector<char*> argv{const_cast<char*>(Binary.c_str())};
    for (std::string& argument : Arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    Pid = forkpty(&Master, nullptr, nullptr, &ws);
    if (Pid < 0) return false;
    if (Pid == 0) {
        setenv("TERM", "xterm-256color", 1);
        setenv("COLORTERM", "truecolor", 1);
        unsetenv("NO_COLOR");
        unsetenv("ESCDELAY");
        unsetenv("RUZORUDA_CHARSET");
        unsetenv("RUZORUDA_MOUSE");
        setenv("SDL_AUDIODRIVER", "none", 1);  // no sound device: the bell stands in
        if (BeforeExec) BeforeExec();
        execv(binary.c_str(), argv.data());
        _exit(127);
    }
    fcntl(Master, F_SETFL, fcntl(Master, F_GETFL) | O_NONBLOCK);
    return true;
}

void TerminalSession::Send(std::string_view bytes) {
    size_t done = 0;
    uint64_t deadline = NowMs() + 2000;
    while (done < bytes.size() && NowMs() < deadline) {
        ssize_t n = write(Master, bytes.data() + done, bytes.size() - done);
        if (n > 0)
            done += static_cast<size_t>(n);
        else if (n < 0 && errno != EAGAIN && errno != EINTR)
            return;
        else
            Pump(5);
    }
}

void TerminalSession::Pump(int ms) {
    uint64_t deadline = NowMs() + static_cast<uint64_t>(ms);
    for (;;) {
        uint64_t now = NowMs();
        int left = now >= deadline ? 0 : static_cast<int>(deadline - now);
        struct pollfd p = {Master, POLLIN, 0};
        int ready = poll(&p, 1, left);
        if (ready > 0) {
            char buffer[65536];
            ssize_t n = read(Master, buffer, sizeof buffer);
            if (n > 0) {
                Term.Feed(std::string_view(buffer, static_cast<size_t>(n)));
                Output.append(buffer, static_cast<size_t>(n));
                LastOutputMs = NowMs();
                continue;  // drain what is there before looking at the clock
            }
            if (n < 0 && errno == EAGAIN) continue;
            // EIO: the program has closed its side.
            if (!Exited && Pid > 0 && waitpid(Pid, &Status, WNOHANG) == Pid) Exited = true;
            if (left == 0) return;
            poll(nullptr, 0, left < 10 ? left : 10);
        }
        if (!Exited && Pid > 0 && waitpid(Pid, &Status, WNOHANG) == Pid) Exited = true;
        if (left == 0) return;
    }
}

bool TerminalSession::WaitFor(const std::function<bool()>& done, int ms) {
    uint64_t deadline = NowMs() + static_cast<uint64_t>(ms);
    for (;;) {
        if (done()) return true;
        if (NowMs() >= deadline) return false;
        Pump(10);
    }
}

bool TerminalSession::WaitForText(int row, std::string_view text, int ms) {
    return WaitFor([&] { return Term.RowText(row).find(text) != std::string::npos; }, ms);
}

void TerminalSession::Resize(int rows, int columns) {
    Term.Resize(rows, columns);
    struct winsize ws = {};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(columns);
    ioctl(Master, TIOCSWINSZ, &ws);  // the kernel sends SIGWINCH to the program
}

void TerminalSession::Signal(int sig) {
    if (Pid > 0 && !Exited) kill(Pid, sig);
}

int TerminalSession::WaitForExit(int ms) {
    WaitFor([this] { return Exited; }, ms);
    Pump(50);  // the last bytes it wrote
    return Exited ? Status : -1;
}

bool TerminalSession::ReachWelcome() {
    const char* welcome = "Press Alt-H for Available Commands.";
    // Something drawn, then a moment without output: the title screen (or
    // the welcome) stands and waits.
    WaitFor([this] { return LastOutputMs != 0 && NowMs() - LastOutputMs > 300; }, 5000);
    if (Term.RowText(24).find(welcome) != std::string::npos) return true;
    Send(" ");
    return WaitForText(24, welcome, 10000);
}

std::string ConverterPath() {
    const char* bin = std::getenv("RUZORUDA_BIN");
    return std::string(bin ? bin : RUZORUDA_BINARY_DIR) + "/ruzoruda-convert";
}

std::string ConverterOutput(const std::string& arguments) {
    std::string out;
    FILE* pipe = popen(("'" + ConverterPath() + "' " + arguments + " 2>/dev/null").c_str(), "r");
    if (!pipe) return out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    pclose(pipe);
    return out;
}

}  // namespace ruzoruda::e2e
