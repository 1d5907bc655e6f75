// When typed text is saved without being asked: a pause after the last
// change, and at the latest a ceiling after the first change not yet saved,
// so steady typing is saved too. Times are milliseconds of a monotonic clock
// the owner reads; the owner arms its timer for DueIn and saves when it is 0.
// A failed save is shown once per run of failures and tried again after the
// next pause. Pure; one owner, one thread.
#pragma once

#include <cstdint>

namespace tk {

class TAutosaveSchedule {
 public:
  static constexpr uint64_t PauseMs = 1500;
  static constexpr uint64_t CeilingMs = 15000;

  // The text changed at Now.
  void Changed(uint64_t Now);
  // The window was left: anything unsaved is due at once.
  void SaveSoon();
  // Milliseconds from Now until a save is due (0: now); -1 when none is.
  int64_t DueIn(uint64_t Now) const;

  // The outcome of a due save, or of a save made another way (a page switch).
  void Saved();
  // True when this failure is the first of its run, to be shown.
  bool Failed();
  // No save until the next change or leave (a save is under way elsewhere,
  // or the file may not be written now).
  void Hold();

 private:
  bool FUnsaved = false;  // changes not on the disk
  bool FArmed = false;    // a save is due at some time
  bool FAtOnce = false;
  bool FFailing = false;
  uint64_t FFirst = 0, FLast = 0;
};

}  // namespace tk
