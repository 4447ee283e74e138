// The history of changes to the page, for undo (Ctrl-Z) and redo (Ctrl-Y).
//
// The edit loop brackets every key with BeginKeyChanges and EndKeyChanges.
// The commands say what they did (NotePageCommand, NoteTypedChar); the
// history compares the page, the line buffer and the cursor with what they
// were before the key and keeps only the cells that changed. Characters
// typed one after another on one row make one step. The history lives on
// the heap, not in the program's pool: at most HistoryStepLimit steps in at
// most HistoryByteLimit bytes, the oldest dropped first.
#pragma once

#include <cstddef>

namespace ruzoruda {

constexpr size_t HistoryStepLimit = 1000;
constexpr size_t HistoryByteLimit = 4u * 1024u * 1024u;

// An empty history, with the page as it stands counted as saved. Run at
// start-up by InitEditorState.
void ResetHistory();

// Around every key of the edit loop.
void BeginKeyChanges();
void EndKeyChanges();

// A command of this key changed the page (or would have: a row inserted on a
// blank page still counts); it becomes one step of its own.
void NotePageCommand();
// The key typed a character at the cursor; it joins the run of characters
// typed on the same row just before it.
void NoteTypedChar();
// The page as it stands now is the one in a file (saved or loaded): the
// unsaved mark is clear here and set everywhere else in the history.
void NotePageSaved();

// Ctrl-Z and Ctrl-Y: beep when there is nothing to undo or redo.
void UndoCommand();
void RedoCommand();

// For the tests and the benchmark.
size_t HistorySteps();     // steps held, undone ones included
size_t HistoryPosition();  // steps done
size_t HistoryBytes();     // bytes the steps take in the history's store

}  // namespace ruzoruda
