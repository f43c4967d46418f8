// The click wait of '@', '\' and `click`, with the animated click cursors,
// the skip key, skip mode, auto mode and `autoclick`.
#pragma once

namespace qandor {

struct Interpreter;

// Waits for one click (a left-button release, Space or Enter). Input given
// before the wait does not end it. The skip key held or skip mode pass it
// at once; auto mode and `autoclick` end it by themselves. Returns early on
// the request flags (reset, return to the title, a loaded game).
void WaitForClick(Interpreter& in);

// The wait of `click` and `clickpos`: no cursor, right clicks ignored; a
// return to the title asked for meanwhile is carried out.
void WaitForClickAlone(Interpreter& in);

// Ctrl held (Ctrl and Alt with `ctrlalt`) while the window has the focus.
bool IsSkipKeyHeld(Interpreter& in);

// Loads the two default click cursors, where the game has their pictures.
void LoadDefaultCursors(Interpreter& in);

// Skip mode asked for by the menu or 'n': with read marks tested, it starts
// only on text already read.
void StartSkipFromMenu(Interpreter& in);

}  // namespace qandor
