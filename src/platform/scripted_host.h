// The host for tests and for the converter: keys and mouse events come from
// a script, time is virtual (Pause advances a clock without sleeping) and
// every tone, stop and pause is logged. Nothing is drawn anywhere.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/mouse_driver.h"

namespace ruzoruda {

struct ScriptEvent {
    enum class Kind { Key, ExtendedKey, Wait, MouseMove, MouseButton, MouseReport } Kind;
    // For a key, B is the number of the paste it came from (0: typed); a
    // paste's number also marks the keys of the burst that ended it.
    int A = 0, B = 0;
    MouseEvent Mouse{};  // a report from the terminal (MouseReport)
};

// Thrown when the program waits for input the script does not have: a test
// that forgot a key fails at once instead of hanging.
struct ScriptExhausted {};

struct ScriptedHost : Host {
    std::deque<ScriptEvent> Script;
    uint64_t Now = 0;
    uint64_t IdleMs = 0;
    uint64_t IdleLimitMs = 10 * 60 * 1000;
    uint16_t Mode = 3;
    bool LogTones = true;
    std::vector<std::string> ToneLog;  // "tone HZ", "stop", "pause MS"
    int Presents = 0;
    int Suspends = 0;
    int Pastes = 0;
    MusicRoute Route = MusicRoute::Local;
    std::string SentToTerminal;  // what SendToTerminal was given, in order

    void Present() override { ++Presents; }
    void WaitForInput(int timeout_ms) override;
    void Sleep(int ms) override;
    void Tone(int hz) override;
    uint16_t StartupTextMode() override { return Mode; }
    void SuspendForChild() override { ++Suspends; }
    void DiscardInput() override;  // drops the events up to the next wait: they have arrived
    uint64_t NowMs() override { return Now; }
    MusicRoute Music() override { return Route; }
    void SendToTerminal(std::string_view bytes) override { SentToTerminal += bytes; }

    // Script building.
    ScriptedHost& Keys(std::string_view text);   // each byte one key
    ScriptedHost& Paste(std::string_view text);  // each byte one key, all of one paste
    ScriptedHost& Key(uint8_t code);
    ScriptedHost& Extended(uint8_t scan_code);
    // Keys that arrived in the burst of the last paste (as keys behind an
    // end marker inside the pasted text do): they count as that paste's.
    ScriptedHost& BurstKeys(std::string_view text);
    ScriptedHost& BurstExtended(uint8_t scan_code);
    ScriptedHost& Wait(int ms);  // no input arrives for ms of program time
    // The cursor pad's view only: the pointer moved by cells, a button
    // without a place.
    ScriptedHost& MouseMove(int columns, int rows);
    ScriptedHost& MouseButton(int button, bool down);
    // A report as a terminal sends it: what happened at the 1-based cell.
    ScriptedHost& MouseReport(MouseAction action, uint8_t button, int column, int row);
    ScriptedHost& MouseAt(int column, int row);                     // the pointer moved there
    ScriptedHost& MouseClick(uint8_t button, int column, int row);  // pressed and let go there

   private:
    bool waiting_ = false;
    uint64_t wait_until_ = 0;
    bool Deliver();
};

}  // namespace ruzoruda
