/*
 * Plays a queue of scripted events into the keyboard buffer and the mouse driver, against a clock
 * that waits and sleeps move forward. The builder methods append events and return the host, so
 * calls can be chained; WaitForInput then delivers from the front until a wait has yet to run out.
 * Once the script is empty, a wait without a time limit throws, and so do timed waits that add up
 * past the idle limit.
 */
#include "platform/scripted_host.h"

#include "platform/keyboard.h"
#include "platform/mouse_driver.h"

namespace ruzoruda {

// Hands over every event up to the next wait that has not run out yet.
// Returns true when anything was delivered.
bool ScriptedHost::Deliver() {
    bool delivered = false;
    while (!Script.empty()) {
        const ScriptEvent event = Script.front();  // a copy: pop_front below frees the original
        if (event.Kind == ScriptEvent::Kind::Wait) {
            // A wait starts when it reaches the front, not when it was scripted; waiting_ keeps
            // later calls from setting its deadline anew.
            if (!waiting_) {
                waiting_ = true;
                wait_until_ = Now + static_cast<uint64_t>(event.A);
            }
            if (Now < wait_until_) return delivered;
            waiting_ = false;
            Script.pop_front();
            continue;
        }
        switch (event.Kind) {
            case ScriptEvent::Kind::Key: PushKey(static_cast<uint8_t>(event.A), static_cast<uint32_t>(event.B)); break;
            case ScriptEvent::Kind::ExtendedKey:
                PushExtendedKey(static_cast<uint8_t>(event.A), static_cast<uint32_t>(event.B));
                break;
            case ScriptEvent::Kind::MouseMove: MouseDriverMoveBy(event.A, event.B); break;
            case ScriptEvent::Kind::MouseButton: MouseDriverButton(event.A, event.B != 0); break;
            case ScriptEvent::Kind::MouseReport:
                // The report carries no held buttons: the driver works them out from the presses
                // and releases before it.
                MouseDriverReport(event.Mouse.Action, event.Mouse.Button, event.Mouse.Column, event.Mouse.Row);
                break;
            case ScriptEvent::Kind::Wait: break;
        }
        Script.pop_front();
        delivered = true;
        IdleMs = 0;
        // A cursor-pad event is one report: let the program see it before
        // the next. Reports with a place queue up in the driver, as the
        // terminal's do.
        if (event.Kind == ScriptEvent::Kind::MouseMove || event.Kind == ScriptEvent::Kind::MouseButton) return true;
    }
    return delivered;
}

void ScriptedHost::WaitForInput(int timeout_ms) {
    // Due events are delivered even when the timeout is 0, which makes that a poll that leaves the
    // clock alone.
    if (Deliver() || timeout_ms == 0) return;
    if (waiting_) {
        // With 50 ms of the wait left, a timeout of 20 moves the clock by 20 and a negative one by
        // all 50. The call may still return without input, as when another wait follows.
        uint64_t step = wait_until_ - Now;
        if (timeout_ms > 0 && static_cast<uint64_t>(timeout_ms) < step) step = static_cast<uint64_t>(timeout_ms);
        Now += step;
        Deliver();
        return;
    }
    // Nothing delivered and no wait running means the script is empty, so an unlimited wait could
    // not end.
    if (timeout_ms < 0) throw ScriptExhausted{};
    Now += static_cast<uint64_t>(timeout_ms);
    // Stops a program that polls with finite timeouts: at the default limit of 600,000 ms, the
    // 601st idle wait of 1000 ms in a row throws.
    IdleMs += static_cast<uint64_t>(timeout_ms);
    if (IdleMs > IdleLimitMs) throw ScriptExhausted{};
}

void ScriptedHost::Sleep(int ms) {
    // Delivers nothing, but the time slept counts toward a scripted wait already running.
    Now += static_cast<uint64_t>(ms);
    if (LogTones) ToneLog.push_back("pause " + std::to_string(ms));
}

void ScriptedHost::Tone(int hz) {
    if (LogTones) ToneLog.push_back(hz ? "tone " + std::to_string(hz) : std::string("stop"));
}

ScriptedHost& ScriptedHost::Keys(std::string_view text) {
    for (char c : text) Key(static_cast<uint8_t>(c));
    return *this;
}
ScriptedHost& ScriptedHost::Paste(std::string_view text) {
    // A fresh number for each paste, so that dropping an earlier paste does not swallow this one.
    ++Pastes;
    for (char c : text) Script.push_back({ScriptEvent::Kind::Key, static_cast<uint8_t>(c), Pastes});
    return *this;
}
ScriptedHost& ScriptedHost::Key(uint8_t code) {
    Script.push_back({ScriptEvent::Kind::Key, code, 0});
    return *this;
}
ScriptedHost& ScriptedHost::Extended(uint8_t scan_code) {
    Script.push_back({ScriptEvent::Kind::ExtendedKey, scan_code, 0});
    return *this;
}
ScriptedHost& ScriptedHost::BurstKeys(std::string_view text) {
    // Number 0 would mark the keys as typed, so a burst before any paste takes 1, and the next
    // Paste gets 2.
    if (Pastes == 0) ++Pastes;
    for (char c : text) Script.push_back({ScriptEvent::Kind::Key, static_cast<uint8_t>(c), Pastes});
    return *this;
}
ScriptedHost& ScriptedHost::BurstExtended(uint8_t scan_code) {
    if (Pastes == 0) ++Pastes;
    Script.push_back({ScriptEvent::Kind::ExtendedKey, scan_code, Pastes});
    return *this;
}
// The wait itself stays in front, so one already running keeps its deadline.
void ScriptedHost::DiscardInput() {
    while (!Script.empty() && Script.front().Kind != ScriptEvent::Kind::Wait) Script.pop_front();
}
ScriptedHost& ScriptedHost::Wait(int ms) {
    Script.push_back({ScriptEvent::Kind::Wait, ms, 0});
    return *this;
}
ScriptedHost& ScriptedHost::MouseMove(int columns, int rows) {
    Script.push_back({ScriptEvent::Kind::MouseMove, columns, rows});
    return *this;
}
ScriptedHost& ScriptedHost::MouseButton(int button, bool down) {
    Script.push_back({ScriptEvent::Kind::MouseButton, button, down ? 1 : 0});
    return *this;
}
ScriptedHost& ScriptedHost::MouseReport(MouseAction action, uint8_t button, int column, int row) {
    ScriptEvent event{ScriptEvent::Kind::MouseReport};
    event.Mouse.Action = action;
    event.Mouse.Button = button;
    event.Mouse.Column = column;
    event.Mouse.Row = row;
    Script.push_back(event);
    return *this;
}
ScriptedHost& ScriptedHost::MouseAt(int column, int row) { return MouseReport(MouseAction::Motion, 0, column, row); }
ScriptedHost& ScriptedHost::MouseClick(uint8_t button, int column, int row) {
    // Both reports can arrive in one delivery, as only cursor-pad events end it early.
    return MouseReport(MouseAction::Press, button, column, row).MouseReport(MouseAction::Release, button, column, row);
}

}  // namespace ruzoruda
