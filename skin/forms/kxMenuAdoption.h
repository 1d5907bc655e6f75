// The menu engine's part of the skin manager's window hooks: popup-menu
// windows and the menu border requests. The program registers it once at
// start-up, before its first manager; UI thread only; Windows build.
#pragma once

namespace kx {

void RegisterMenuAdoption();

}  // namespace kx
