// Saves the page being typed on without being asked: runs the autosave
// schedule on a timer of the UI thread and calls Save when a save is due.
// Save tells Schedule its outcome. UI thread only.
#pragma once

#include <functional>

#include "toolkit/AutosaveSchedule.h"
#include "toolkit/Timers.h"

class TAutosaver {
 public:
  // The timer belongs to Owner; this goes before Owner's components do.
  TAutosaver(tk::TComponent* Owner, std::function<void()> Save);
  ~TAutosaver();
  TAutosaver(const TAutosaver&) = delete;
  TAutosaver& operator=(const TAutosaver&) = delete;
  tk::TAutosaveSchedule& Schedule() { return FSchedule; }
  // The editor's text changed.
  void Changed();
  // The program was left: save what is unsaved at the next chance.
  void SaveSoon();

 private:
  void Arm();
  void Tick(tk::TObject*);
  tk::TAutosaveSchedule FSchedule;
  tk::TTimer* FTimer;
  std::function<void()> FSave;
};
