// Measurements of saving as you type, printed, not asserted:
//   save     an autosave of a 1 MB page (the editor's text fetched, compared,
//            encoded and put in place by the replacing save) beside a plain
//            write and flush of the same bytes to a new file, medians in ms
//   echo     the longest time a key sent to the editor waits for it while
//            typing without a pause into a 1 MB page for 32 s (so the 15 s
//            ceiling saves twice), with autosave off and then on
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "app/Unit1.h"
#include "tests/support/Pump_win.h"
#include "toolkit/Encoding.h"
#include "toolkit/Forms.h"
#include "toolkit/TrackedTextFile.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The middle of Runs timings of Fn, in ms.
template <class F>
double MedianMs(int Runs, F&& Fn) {
  std::vector<double> t(static_cast<size_t>(Runs));
  for (double& ms : t) {
    const auto a = Clock::now();
    Fn();
    ms = Ms(Clock::now() - a);
  }
  std::nth_element(t.begin(), t.begin() + Runs / 2, t.end());
  return t[static_cast<size_t>(Runs / 2)];
}

std::wstring TempDir() {
  wchar_t base[MAX_PATH];
  GetTempPathW(MAX_PATH, base);
  std::wstring dir = std::wstring(base) + L"tabulo-autosave-probe-" + std::to_wstring(GetCurrentProcessId()) + L"\\";
  CreateDirectoryW(dir.c_str(), nullptr);
  return dir;
}

std::string BigPage() {
  std::string big;
  for (int i = 0; big.size() < 1024 * 1024; ++i) big += "line " + std::to_string(i) + " of a long page\r\n";
  return big;
}

void PlainWrite(const std::wstring& path, const std::vector<uint8_t>& bytes) {
  HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD n = 0;
  WriteFile(h, bytes.data(), DWORD(bytes.size()), &n, nullptr);
  FlushFileBuffers(h);
  CloseHandle(h);
}

void SaveFigures(TForm1* form, const std::wstring& dir) {
  tk::TTrackedTextFile page;
  const std::wstring path = dir + L"S.txt";
  tk::SaveFileReplacing(path, tk::EncodeAnsiOrUtf8(form->sMemo1->Text()));
  page.Open(path);
  // Before each timed run the file is saved with another text, untimed, so
  // every run finds an edit; the run is what the autosave does.
  const tk::String other = form->sMemo1->Text() + L"x";
  std::vector<double> runs;
  for (int i = 0; i < 15; ++i) {
    page.Save(other);
    const auto a = Clock::now();
    const tk::String text = form->sMemo1->Text();
    if (page.Edited(text) && !page.ChangedOnDisk()) page.Save(text);
    runs.push_back(Ms(Clock::now() - a));
  }
  std::nth_element(runs.begin(), runs.begin() + 7, runs.end());
  const std::vector<uint8_t> bytes = tk::EncodeAnsiOrUtf8(form->sMemo1->Text());
  const double plain = MedianMs(15, [&] { PlainWrite(dir + L"P.txt", bytes); });
  std::printf("autosave of a %zu-byte page %.1f ms, plain write and flush %.1f ms (%.2f x)\n", bytes.size(), runs[7],
              plain, runs[7] / plain);
}

// Keys from another thread, each sent and waited for; the UI thread pumps.
double LongestEcho(HWND editor, int seconds) {
  std::atomic<bool> done{false};
  double worst = 0;
  std::thread typist([&] {
    const auto end = Clock::now() + std::chrono::seconds(seconds);
    for (int i = 0; Clock::now() < end; ++i) {
      const auto a = Clock::now();
      SendMessageW(editor, WM_CHAR, L'a' + i % 26, 1);
      worst = std::max(worst, Ms(Clock::now() - a));
      Sleep(40);  // faster than anyone types, and no pause of 1.5 s
    }
    done = true;
  });
  tk::test::PumpUntil([&] { return done.load(); }, (seconds + 30) * 1000);
  typist.join();
  return worst;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const std::wstring mode = argc > 1 ? argv[1] : L"";
  tk::Application->Initialize();
  tk::Application->SetTitle(L"Probe");
  kx::InitializeEngine();
  auto* form = tk::Create<TForm1>(tk::Application);
  form->Show();
  tk::test::PumpPending();
  // The page lives in a directory of its own, not beside the probe.
  const std::wstring dir = TempDir();
  const std::string big = BigPage();
  tk::SaveFileReplacing(dir + L"B.txt", std::vector<uint8_t>(big.begin(), big.end()));
  form->DirLabel->SetCaption(dir);
  form->SelectPage(L'B');
  tk::test::PumpPending();
  if (mode == L"save") {
    SaveFigures(form, dir);
  } else if (mode == L"echo") {
    const tk::TNotifyEvent change = form->sMemo1->OnChange;
    form->sMemo1->OnChange = nullptr;
    const double off = LongestEcho(form->sMemo1->Handle(), 32);
    form->sMemo1->OnChange = change;
    const double on = LongestEcho(form->sMemo1->Handle(), 32);
    std::printf("longest key echo into a 1 MB page over 32 s: %.1f ms with autosave off, %.1f ms on\n", off, on);
  }
  std::fflush(stdout);
  ExitProcess(0);  // the typed page stays in the probe's own directory
}
