// Toolkit-internal glue between the Windows halves (Graphics_win,
// Controls_win, Forms_win, Timers_win, Threads_win). Windows only: include
// from *_win.cpp files, after the toolkit's public headers.
#pragma once

#include <windows.h>

#include "toolkit/Controls.h"

namespace tk::detail {

// Control canvases holding a DC of their own give it back: those of Wnd
// (locked or not) when Wnd is given, else every unlocked one.
void FreeControlCanvases(HWND Wnd);

// Hands the exception being handled to Application->HandleException (or,
// before the application exists, drops it). Never throws.
void HandleCallbackException(TObject* Sender) noexcept;

// The module of the program (window classes are registered on it).
HINSTANCE ProgramInstance();

// Runs the queued Synchronize calls (Threads_win).
bool RunSynchronizeQueue();

// Where a window message enters the toolkit: open for any message but a
// toolkit number that is not our own (Messages.h). An own post is taken
// once, and counts as our own send while the gate lives, so the procedures
// it is handed on to take it too.
class TOwnMessageGate {
 public:
  TOwnMessageGate(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);
  ~TOwnMessageGate();
  TOwnMessageGate(const TOwnMessageGate&) = delete;
  TOwnMessageGate& operator=(const TOwnMessageGate&) = delete;
  bool Open() const { return FOpen; }

 private:
  bool FOpen = true;
  bool FRecorded = false;
};
// Forgets the own posts to Wnd still waiting: the window is gone.
void ForgetOwnPosts(HWND Wnd);

}  // namespace tk::detail
