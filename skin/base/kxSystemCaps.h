// Optional system functions and platform facts, looked up once at start-up
// into one record; code reads the record and never probes again. Windows
// build only (the functions are implemented in kxSystemCaps_win.cpp).
#pragma once

#include <windows.h>

namespace kx {

using TkxUpdateLayeredWindowFn = BOOL(WINAPI*)(HWND, HDC, POINT*, SIZE*, HDC, POINT*, COLORREF, BLENDFUNCTION*, DWORD);
using TkxSetWindowThemeFn = HRESULT(WINAPI*)(HWND, LPCWSTR, LPCWSTR);
using TkxDwmIsCompositionEnabledFn = HRESULT(WINAPI*)(BOOL*);
using TkxDwmSetWindowAttributeFn = HRESULT(WINAPI*)(HWND, DWORD, LPCVOID, DWORD);
using TkxIsAppThemedFn = BOOL(WINAPI*)();
using TkxGradientFillFn = BOOL(WINAPI*)(HDC, PTRIVERTEX, ULONG, PVOID, ULONG, ULONG);

struct TkxSystemCaps {
  bool NTFamily = false;
  // A 32-bit process on 64-bit Windows.
  bool Wow64 = false;
  // user32 UpdateLayeredWindow (extended borders, glows).
  TkxUpdateLayeredWindowFn UpdateLayeredWindow = nullptr;
  // uxtheme SetWindowTheme (switching visual styles off on adapted windows).
  TkxSetWindowThemeFn SetWindowTheme = nullptr;
  // dwmapi DwmIsCompositionEnabled; composition itself can change at run time.
  TkxDwmIsCompositionEnabledFn DwmIsCompositionEnabled = nullptr;
  // dwmapi DwmSetWindowAttribute (switching a window's DWM transitions off).
  TkxDwmSetWindowAttributeFn DwmSetWindowAttribute = nullptr;
  // uxtheme IsAppThemed; themes too can be switched at run time.
  TkxIsAppThemedFn IsAppThemed = nullptr;
  // msimg32 GradientFill (triangle gradients; our own fill stands in).
  TkxGradientFillFn GradientFill = nullptr;
};

const TkxSystemCaps& SystemCaps();
// Tests take the branches of a system without some function: SystemCaps
// answers *Caps (kept by the caller) until called with null again.
void OverrideSystemCaps(const TkxSystemCaps* Caps);
// Desktop composition is on now (false when the system has no DWM), or
// what OverrideDesktopComposition set.
bool DesktopComposition();
// Tests take either branch of "composition on": 0 off, 1 on, -1 the system's answer again.
void OverrideDesktopComposition(int On);
// Visual themes are on for this program now (false without uxtheme).
bool VisualThemes();

}  // namespace kx
