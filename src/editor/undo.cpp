#include "editor/undo.h"

#include <cstring>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "editor/canvas.h"
#include "editor/editing.h"
#include "editor/status_line.h"
#include "screenfiles/sauce.h"
#include "toolkit/windows.h"

namespace ruzoruda {

namespace {

// One step: where its bytes stand in the store, the cursor before and after
// it, and whether the page after it differs from the one in the file.
//
// Its bytes: when HasLine, the line buffer before and after, each as a whole
// page (below); when HasPages, the page before and after, each a 16-bit row
// count, a 16-bit column count, the chars and the colours (a step that gives
// the page another size: a size command, a load); when HasSauce, the page's SAUCE record before and after
// (a load brings one, a clear drops it), each a 16-bit length, 0 for none,
// and the record as a file's trailer holds it; then runs of changed cells, each a 32-bit first cell (row
// times the page's columns plus column, from 0), a 16-bit length, and the cells' chars and
// colours before, then their chars and colours after. Runs are applied in
// order for redo and in reverse order for undo, so that a run added to a
// step later may cover cells of an earlier one.
struct Step {
    size_t Offset = 0;
    size_t Size = 0;
    bool HasLine = false;
    bool HasPages = false;
    bool HasSauce = false;
    bool MarkAfter = true;
    int16_t RowBefore = 1, ColumnBefore = 1, RowAfter = 1, ColumnAfter = 1;
};

// The store is one block of HistoryByteLimit bytes used as a ring: a new
// step goes after the newest, wrapping to the start when it does not fit,
// and the oldest steps in its way are dropped. Its pages become resident only
// as steps reach them, and never more than the limit.
std::unique_ptr<uint8_t[]> Store;
size_t Head = 0;
size_t StoredBytes = 0;
std::deque<Step> Steps;
size_t Position = 0;    // Steps[0 .. Position) are done, the rest undone
bool BaseMark = false;  // the unsaved mark before the oldest step

// What the current key started from. Before is kept from key to key and
// brought up to date a changed row at a time, so that a key on a tall page
// copies only what it changed.
struct KeyStart {
    bool Active = false;
    bool Command = false;
    bool Typed = false;
    bool Saved = false;
    bool History = false;
    int16_t Row = 1, Column = 1;
    bool BeforeKnown = false;
    Page Before;
    Page Line;
    std::optional<SauceRecord> Sauce;
};
KeyStart ThisKey;

// The run of typed characters that the newest step holds, while it is open:
// its row as it was before the first of them, and where the cursor stood
// after the last.
struct TypingRun {
    bool Open = false;
    int Row = 1;
    int16_t EndRow = 1, EndColumn = 1;
    std::vector<uint8_t> Chars, Colors;
};
TypingRun Run;

std::vector<uint8_t> Scratch;

void PutU16(std::vector<uint8_t>& out, int value) {
    out.push_back(static_cast<uint8_t>(value & 0xFF));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

int GetU16(const uint8_t* bytes) { return bytes[0] | (bytes[1] << 8); }

void PutU32(std::vector<uint8_t>& out, int value) {
    PutU16(out, value & 0xFFFF);
    PutU16(out, value >> 16);
}

int GetU32(const uint8_t* bytes) { return GetU16(bytes) | (GetU16(bytes + 2) << 16); }

// A run's header: its first cell and its length.
constexpr int RunHeaderSize = 6;

// Appends the runs of cells that differ between before and after, count
// cells from first. A single unchanged cell between two changed ones stays
// inside the run: it costs what a new run's header would.
void AppendDiff(std::vector<uint8_t>& out, const uint8_t* before_chars, const uint8_t* before_colors,
                const uint8_t* after_chars, const uint8_t* after_colors, int first, int count) {
    auto same = [&](int i) { return before_chars[i] == after_chars[i] && before_colors[i] == after_colors[i]; };
    for (int i = 0; i < count;) {
        if (same(i)) {
            ++i;
            continue;
        }
        int start = i, end = i + 1;
        for (int j = end; j < count && j - start < 0xFFFF; ++j) {
            if (!same(j))
                end = j + 1;
            else if (j - end >= 1)
                break;
        }
        int length = end - start;
        PutU32(out, first + start);
        PutU16(out, length);
        out.insert(out.end(), before_chars + start, before_chars + end);
        out.insert(out.end(), before_colors + start, before_colors + end);
        out.insert(out.end(), after_chars + start, after_chars + end);
        out.insert(out.end(), after_colors + start, after_colors + end);
        i = end;
    }
}

void AppendPageDiff(std::vector<uint8_t>& out, const Page& before) {
    AppendDiff(out, before.Chars.Cells.data(), before.Colors.Cells.data(), Canvas.Chars.Cells.data(),
               Canvas.Colors.Cells.data(), 0, static_cast<int>(Canvas.Chars.Cells.size()));
}

bool LineChanged(const Page& before) { return before != LineBuffer; }

bool SameSize(const Page& a, const Page& b) { return a.Rows == b.Rows && a.Columns == b.Columns; }

void AppendWholePage(std::vector<uint8_t>& out, const Page& page) {
    PutU16(out, page.Rows);
    PutU16(out, page.Columns);
    out.insert(out.end(), page.Chars.Cells.begin(), page.Chars.Cells.end());
    out.insert(out.end(), page.Colors.Cells.begin(), page.Colors.Cells.end());
}

// The page at bytes, and the bytes after it.
const uint8_t* ReadWholePage(const uint8_t* bytes, Page& page) {
    page = MakePage(GetU16(bytes), GetU16(bytes + 2));
    const size_t cells = page.Chars.Cells.size();
    bytes += 4;
    std::memcpy(page.Chars.Cells.data(), bytes, cells);
    std::memcpy(page.Colors.Cells.data(), bytes + cells, cells);
    return bytes + 2 * cells;
}

// Before as the page stands now: the rows that differ copied, or the whole
// page when its size changed.
void CatchUpBefore() {
    if (!ThisKey.BeforeKnown || !SameSize(ThisKey.Before, Canvas)) {
        ThisKey.Before = Canvas;
        ThisKey.BeforeKnown = true;
        return;
    }
    const size_t columns = static_cast<size_t>(LastColumn());
    for (int r = 0; r < LastRow(); ++r) {
        if (std::memcmp(ThisKey.Before.Chars[r], Canvas.Chars[r], columns) != 0)
            std::memcpy(ThisKey.Before.Chars[r], Canvas.Chars[r], columns);
        if (std::memcmp(ThisKey.Before.Colors[r], Canvas.Colors[r], columns) != 0)
            std::memcpy(ThisKey.Before.Colors[r], Canvas.Colors[r], columns);
    }
}

// A record as its trailer's bytes after the SUB, which ParseSauce reads
// back exactly as the record was read from its file.
void AppendSauce(std::vector<uint8_t>& out, const std::optional<SauceRecord>& record) {
    std::string bytes = record ? SauceTrailer(*record).substr(1) : std::string();
    PutU16(out, static_cast<int>(bytes.size()));
    out.insert(out.end(), bytes.begin(), bytes.end());
}

// The record at bytes, and the bytes after it.
const uint8_t* ReadSauce(const uint8_t* bytes, std::optional<SauceRecord>& record) {
    size_t size = static_cast<size_t>(GetU16(bytes));
    record.reset();
    SauceRecord read;
    if (size > 0 && ParseSauce(bytes + 2, size, read)) record = std::move(read);
    return bytes + 2 + size;
}

bool Overlaps(size_t offset, size_t size, const Step& step) {
    return size > 0 && step.Size > 0 && offset < step.Offset + step.Size && step.Offset < offset + size;
}

void DropOldest() {
    BaseMark = Steps.front().MarkAfter;
    StoredBytes -= Steps.front().Size;
    Steps.pop_front();
    if (Position > 0) --Position;
}

void DropUndone() {
    while (Steps.size() > Position) {
        StoredBytes -= Steps.back().Size;
        Steps.pop_back();
    }
    Head = Steps.empty() ? 0 : Steps.back().Offset + Steps.back().Size;
}

// Room for size bytes after the newest step; the oldest steps in the way go.
size_t Allocate(size_t size) {
    if (!Store) Store.reset(new uint8_t[HistoryByteLimit]);
    for (;;) {
        if (Steps.empty()) {
            Head = 0;
            return 0;
        }
        size_t offset = Head + size > HistoryByteLimit ? 0 : Head;
        bool clear = true;
        for (const Step& step : Steps)
            if (Overlaps(offset, size, step)) {
                clear = false;
                break;
            }
        if (clear) return offset;
        DropOldest();
    }
}

void Push(Step step, const std::vector<uint8_t>& bytes) {
    DropUndone();
    step.Size = bytes.size();
    step.Offset = Allocate(step.Size);
    if (step.Size) std::memcpy(Store.get() + step.Offset, bytes.data(), step.Size);
    Head = step.Offset + step.Size;
    StoredBytes += step.Size;
    Steps.push_back(step);
    Position = Steps.size();
    while (Steps.size() > HistoryStepLimit) DropOldest();
}

// The newest step again with other bytes.
void ReplaceNewest(const std::vector<uint8_t>& bytes) {
    Step step = Steps.back();
    StoredBytes -= step.Size;
    Steps.pop_back();
    Position = Steps.size();
    Push(step, bytes);
}

std::vector<uint8_t>& NewestBytes() {
    const Step& step = Steps.back();
    Scratch.assign(Store.get() + step.Offset, Store.get() + step.Offset + step.Size);
    return Scratch;
}

bool MarkAt(size_t position) { return position == 0 ? BaseMark : Steps[position - 1].MarkAfter; }

void CloseRun() { Run.Open = false; }

std::vector<uint8_t>& RowDiff(int row) {
    Scratch.clear();
    AppendDiff(Scratch, Run.Chars.data(), Run.Colors.data(), Canvas.Chars[row - 1], Canvas.Colors[row - 1],
               (row - 1) * LastColumn(), LastColumn());
    return Scratch;
}

bool OnlyRowChanged(int row) {
    const size_t columns = static_cast<size_t>(LastColumn());
    for (int r = 1; r <= LastRow(); ++r)
        if (r != row && (std::memcmp(ThisKey.Before.Chars[r - 1], Canvas.Chars[r - 1], columns) != 0 ||
                         std::memcmp(ThisKey.Before.Colors[r - 1], Canvas.Colors[r - 1], columns) != 0))
            return false;
    return !LineChanged(ThisKey.Line);
}

Step StepFromKey() {
    Step step;
    step.RowBefore = ThisKey.Row;
    step.ColumnBefore = ThisKey.Column;
    step.RowAfter = CursorRow;
    step.ColumnAfter = CursorColumn;
    step.MarkAfter = ScreenChanged;
    return step;
}

void RecordCommand() {
    CloseRun();
    Scratch.clear();
    Step step = StepFromKey();
    step.HasLine = LineChanged(ThisKey.Line);
    if (step.HasLine) {
        AppendWholePage(Scratch, ThisKey.Line);
        AppendWholePage(Scratch, LineBuffer);
    }
    step.HasPages = !SameSize(ThisKey.Before, Canvas);
    if (step.HasPages) {
        AppendWholePage(Scratch, ThisKey.Before);
        AppendWholePage(Scratch, Canvas);
    }
    step.HasSauce = ThisKey.Sauce != PageSauce;
    if (step.HasSauce) {
        AppendSauce(Scratch, ThisKey.Sauce);
        AppendSauce(Scratch, PageSauce);
    }
    if (!step.HasPages) AppendPageDiff(Scratch, ThisKey.Before);
    Push(step, Scratch);
}

void RecordTyping() {
    bool continues = Run.Open && !Steps.empty() && Position == Steps.size() && ThisKey.Row == Run.Row &&
                     ThisKey.Row == Run.EndRow && ThisKey.Column == Run.EndColumn;
    if (continues) {
        Step& step = Steps.back();
        step.RowAfter = CursorRow;
        step.ColumnAfter = CursorColumn;
        step.MarkAfter = ScreenChanged;
        ReplaceNewest(RowDiff(Run.Row));
    } else {
        Run.Open = true;
        Run.Row = ThisKey.Row;
        const uint8_t* chars = ThisKey.Before.Chars[ThisKey.Row - 1];
        const uint8_t* colors = ThisKey.Before.Colors[ThisKey.Row - 1];
        Run.Chars.assign(chars, chars + LastColumn());
        Run.Colors.assign(colors, colors + LastColumn());
        Push(StepFromKey(), RowDiff(Run.Row));
    }
    Run.EndRow = CursorRow;
    Run.EndColumn = CursorColumn;
}

// A change no command owns (a save gives blanks on black their usual
// colour): it belongs to the page as it stands, so it joins the newest step
// when that is the current one.
void FoldIntoNewest() {
    if (Position == 0 || Position != Steps.size()) return;
    std::vector<uint8_t> bytes = NewestBytes();
    AppendPageDiff(bytes, ThisKey.Before);
    ReplaceNewest(bytes);
}

void ApplySaved() {
    BaseMark = true;
    for (Step& step : Steps) step.MarkAfter = true;
    if (Position == 0)
        BaseMark = false;
    else
        Steps[Position - 1].MarkAfter = false;
}

// Writes a step's before or after cells into the page and the line buffer,
// then repaints each row it touched from its first changed column.
void Apply(const Step& step, bool undo) {
    const uint8_t* bytes = Store.get() + step.Offset;
    const uint8_t* end = bytes + step.Size;
    if (step.HasLine) {
        Page before, after;
        bytes = ReadWholePage(ReadWholePage(bytes, before), after);
        LineBuffer = undo ? std::move(before) : std::move(after);
    }
    bool resized = false;
    if (step.HasPages) {
        Page before, after;
        bytes = ReadWholePage(ReadWholePage(bytes, before), after);
        Canvas = undo ? std::move(before) : std::move(after);
        resized = true;
    }
    if (step.HasSauce) {
        std::optional<SauceRecord> before, after;
        bytes = ReadSauce(ReadSauce(bytes, before), after);
        PageSauce = undo ? std::move(before) : std::move(after);
    }
    std::vector<const uint8_t*> runs;
    for (const uint8_t* at = bytes; at < end; at += RunHeaderSize + 4 * GetU16(at + 4)) runs.push_back(at);
    std::vector<int> first_column(static_cast<size_t>(LastRow()), 0);
    auto apply_run = [&](const uint8_t* run) {
        int first = GetU32(run), length = GetU16(run + 4);
        const uint8_t* cells = run + RunHeaderSize + (undo ? 0 : 2 * length);
        std::memcpy(Canvas.Chars.Cells.data() + first, cells, static_cast<size_t>(length));
        std::memcpy(Canvas.Colors.Cells.data() + first, cells + length, static_cast<size_t>(length));
        for (int cell = first; cell < first + length; ++cell) {
            int row = cell / LastColumn(), column = cell % LastColumn() + 1;
            if (first_column[row] == 0 || column < first_column[row]) first_column[row] = column;
        }
    };
    if (undo)
        for (auto it = runs.rbegin(); it != runs.rend(); ++it) apply_run(*it);
    else
        for (const uint8_t* run : runs) apply_run(run);

    CursorOff();
    for (int row = 1; row <= LastRow(); ++row)
        if (first_column[row - 1]) RepaintPageRow(row, first_column[row - 1]);
    if (resized) {
        KeepViewInPage();
        RedrawView();
        ShowPageSize();
    }
    if (undo) {
        CursorRow = step.RowBefore;
        CursorColumn = step.ColumnBefore;
    } else {
        CursorRow = step.RowAfter;
        CursorColumn = step.ColumnAfter;
    }
    PlaceCursor();
    ShowModeCursor();
}

}  // namespace

void ResetHistory() {
    Steps.clear();
    Position = 0;
    Head = 0;
    StoredBytes = 0;
    BaseMark = ScreenChanged;
    Run.Open = false;
    ThisKey.Active = false;
    ThisKey.BeforeKnown = false;
}

void BeginKeyChanges() {
    ThisKey.Active = true;
    ThisKey.Command = ThisKey.Typed = ThisKey.Saved = ThisKey.History = false;
    ThisKey.Row = CursorRow;
    ThisKey.Column = CursorColumn;
    CatchUpBefore();
    ThisKey.Line = LineBuffer;
    ThisKey.Sauce = PageSauce;
}

void EndKeyChanges() {
    if (!ThisKey.Active) return;
    ThisKey.Active = false;
    if (ThisKey.History) {
        CloseRun();
        CatchUpBefore();
        return;
    }
    bool moved = CursorRow != ThisKey.Row || CursorColumn != ThisKey.Column;
    bool page_changed = ThisKey.Before != Canvas;
    const bool resized = !SameSize(ThisKey.Before, Canvas);
    if (ThisKey.Command || resized || (ThisKey.Typed && !OnlyRowChanged(ThisKey.Row))) {
        RecordCommand();
    } else if (ThisKey.Typed && (moved || page_changed)) {
        RecordTyping();
    } else {
        if (page_changed) FoldIntoNewest();
        if (moved || page_changed) CloseRun();
    }
    if (ThisKey.Saved) ApplySaved();
    if (page_changed) CatchUpBefore();
}

void NotePageCommand() { ThisKey.Command = true; }

void NoteTypedChar() { ThisKey.Typed = true; }

void NotePageSaved() {
    if (ThisKey.Active)
        ThisKey.Saved = true;
    else
        ApplySaved();
}

void UndoCommand() {
    ThisKey.History = true;
    CloseRun();
    if (Position == 0) {
        Beep();
        return;
    }
    --Position;
    Apply(Steps[Position], true);
    ScreenChanged = MarkAt(Position);
}

void RedoCommand() {
    ThisKey.History = true;
    CloseRun();
    if (Position == Steps.size()) {
        Beep();
        return;
    }
    Apply(Steps[Position], false);
    ++Position;
    ScreenChanged = MarkAt(Position);
}

size_t HistorySteps() { return Steps.size(); }
size_t HistoryPosition() { return Position; }
size_t HistoryBytes() { return StoredBytes; }

}  // namespace ruzoruda
