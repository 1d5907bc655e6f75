// The dialog skinning's part of the skin manager's window hooks: standard
// dialogs and top-level forms without a provider, offered when created or
// activated and released when destroyed. The program registers it once at
// start-up, before its first manager; UI thread only; Windows build.
#pragma once

namespace kx {

void RegisterDialogAdoption();

}  // namespace kx
