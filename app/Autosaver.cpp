#include "app/Autosaver.h"

#include <windows.h>

#include <algorithm>

using namespace tk;

namespace {

uint64_t Now() { return GetTickCount64(); }

}  // namespace

TAutosaver::TAutosaver(TComponent* Owner, std::function<void()> Save)
    : FTimer(Create<TTimer>(Owner)), FSave(std::move(Save)) {
  FTimer->SetEnabled(false);
  FTimer->OnTimer = TNotifyEvent([this](TObject* Sender) { Tick(Sender); }, Owner);
}

TAutosaver::~TAutosaver() {
  FTimer->SetEnabled(false);
  FTimer->OnTimer = nullptr;
}

// The timer runs only while a save is due, and is moved only when it fires,
// not at every key: a key costs no more than a note of the time.
void TAutosaver::Changed() {
  FSchedule.Changed(Now());
  if (!FTimer->Enabled()) Arm();
}

void TAutosaver::SaveSoon() {
  FSchedule.SaveSoon();
  Arm();
}

void TAutosaver::Arm() {
  const int64_t due = FSchedule.DueIn(Now());
  FTimer->SetEnabled(false);
  if (due < 0) return;
  // A timer message comes only when no input waits, so a save never comes
  // between two keys already sent.
  FTimer->SetInterval(static_cast<unsigned>(std::max<int64_t>(due, 1)));
  FTimer->SetEnabled(true);
}

void TAutosaver::Tick(TObject*) {
  FTimer->SetEnabled(false);
  if (FSchedule.DueIn(Now()) == 0) FSave();
  Arm();
}
