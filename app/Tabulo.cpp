// Tabulo: the program entry.
#include <windows.h>

#include "app/Unit1.h"
#include "skin/dialogs/kxDialogAdoption.h"
#include "skin/engine/sSkinManager.h"
#include "skin/forms/kxMenuAdoption.h"
#include "toolkit/Forms.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  tk::Application->Initialize();
  tk::Application->SetMainFormOnTaskBar(true);
  tk::Application->SetTitle(L"Tabulo");
  // The skin engine and both adoptions are set up before CreateForm, whose constructor makes the
  // skin manager, skin provider and popup menu and runs their Loaded.
  kx::InitializeEngine();
  kx::RegisterMenuAdoption();
  kx::RegisterDialogAdoption();
  tk::Application->CreateForm<TForm1>();
  tk::Application->Run();
  tk::DoneApplication();
  return 0;
}
