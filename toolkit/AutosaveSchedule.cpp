#include "toolkit/AutosaveSchedule.h"

#include <algorithm>

namespace tk {

void TAutosaveSchedule::Changed(uint64_t Now) {
  FUnsaved = true;
  if (!FArmed) FFirst = Now;
  FArmed = true;
  FLast = Now;
}

void TAutosaveSchedule::SaveSoon() {
  if (!FUnsaved) return;
  if (!FArmed) FFirst = FLast = 0;
  FArmed = FAtOnce = true;
}

int64_t TAutosaveSchedule::DueIn(uint64_t Now) const {
  if (!FArmed) return -1;
  if (FAtOnce) return 0;
  const uint64_t due = std::min(FLast + PauseMs, FFirst + CeilingMs);
  return due > Now ? static_cast<int64_t>(due - Now) : 0;
}

void TAutosaveSchedule::Saved() {
  FUnsaved = FArmed = FAtOnce = FFailing = false;
}

void TAutosaveSchedule::Hold() { FArmed = FAtOnce = false; }

bool TAutosaveSchedule::Failed() {
  // Not again until the text changes: a retry at once would fail the same way.
  Hold();
  const bool first = !FFailing;
  FFailing = true;
  return first;
}

}  // namespace tk
