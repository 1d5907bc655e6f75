/*
 * Probes each optional system function once, on the first SystemCaps call made while no test
 * record is set, and keeps the result in a function-local static. SystemCaps checks the test
 * record before that static on every call. DesktopComposition and VisualThemes fetch their
 * function through SystemCaps each time, so they follow a test record too, and they ask the system
 * anew instead of caching the answer.
 */
#include "skin/base/kxSystemCaps.h"

#include <windows.h>

namespace kx {

namespace {

// The module stays loaded for the life of the process.
template <class Fn>
Fn Lookup(const wchar_t* module, const char* name) {
  // A module already in the process is reused; LoadLibraryW runs only when it is absent.
  HMODULE m = ::GetModuleHandleW(module);
  if (!m) m = ::LoadLibraryW(module);
  // Null when either the module or the export is missing; FARPROC passes through void* on its way
  // to Fn.
  return m ? reinterpret_cast<Fn>(reinterpret_cast<void*>(::GetProcAddress(m, name))) : nullptr;
}

TkxSystemCaps Probe() {
  TkxSystemCaps c;
  // GetVersionEx is deprecated and lies without a manifest; every system we
  // run on is of the NT family, which the platform id still tells truly.
  OSVERSIONINFOW v{};
  v.dwOSVersionInfoSize = sizeof v;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  c.NTFamily = ::GetVersionExW(&v) && v.dwPlatformId == VER_PLATFORM_WIN32_NT;
#pragma GCC diagnostic pop
  using TIsWow64 = BOOL(WINAPI*)(HANDLE, PBOOL);
  if (auto f = Lookup<TIsWow64>(L"kernel32.dll", "IsWow64Process")) {
    BOOL w = FALSE;
    c.Wow64 = f(::GetCurrentProcess(), &w) && w;
  }
  c.UpdateLayeredWindow = Lookup<TkxUpdateLayeredWindowFn>(L"user32.dll", "UpdateLayeredWindow");
  c.SetWindowTheme = Lookup<TkxSetWindowThemeFn>(L"uxtheme.dll", "SetWindowTheme");
  c.DwmIsCompositionEnabled = Lookup<TkxDwmIsCompositionEnabledFn>(L"dwmapi.dll", "DwmIsCompositionEnabled");
  c.DwmSetWindowAttribute = Lookup<TkxDwmSetWindowAttributeFn>(L"dwmapi.dll", "DwmSetWindowAttribute");
  c.IsAppThemed = Lookup<TkxIsAppThemedFn>(L"uxtheme.dll", "IsAppThemed");
  c.GradientFill = Lookup<TkxGradientFillFn>(L"msimg32.dll", "GradientFill");
  return c;
}

}  // namespace

namespace {
const TkxSystemCaps* gCapsOverride = nullptr;
}  // namespace

const TkxSystemCaps& SystemCaps() {
  // While a test record is set, Probe does not run, even on the first call.
  if (gCapsOverride) return *gCapsOverride;
  static const TkxSystemCaps caps = Probe();
  return caps;
}

void OverrideSystemCaps(const TkxSystemCaps* Caps) { gCapsOverride = Caps; }

namespace {
int gCompositionOverride = -1;
}  // namespace

// Any positive value is stored as 1 (5 becomes 1) and any negative value as -1.
void OverrideDesktopComposition(int On) { gCompositionOverride = On < 0 ? -1 : (On ? 1 : 0); }

bool DesktopComposition() {
  if (gCompositionOverride >= 0) return gCompositionOverride == 1;
  const auto f = SystemCaps().DwmIsCompositionEnabled;
  BOOL on = FALSE;
  return f && SUCCEEDED(f(&on)) && on;
}

bool VisualThemes() {
  const auto f = SystemCaps().IsAppThemed;
  return f && f();
}

}  // namespace kx
