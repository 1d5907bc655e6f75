#include "app/Unit1.h"

#include <windows.h>

#include "toolkit/Encoding.h"
#include "toolkit/IniFiles.h"
#include "toolkit/SysUtils.h"
#include "toolkit/WorkArea.h"

using namespace tk;

namespace {

const wchar_t kMain[] = L"Main";
const wchar_t kChangedOnDisk[] =
    L"The page file \"%s\" was changed by another program since Tabulo read it.\n\n"
    L"Yes: save your text over it.\n"
    L"No: keep the file as it is and discard your changes.\n"
    L"Cancel: stay on this page.";

// Button index of a page letter: 0..25 for "A".."Z", 26 for "0-9".
int IndexOf(wchar_t letter) { return letter == L'9' ? 26 : letter - L'A'; }

}  // namespace

String TForm1::GetAppDir() const { return ExtractFilePath(Application->ExeName()); }

String TForm1::SettingsFileName() const { return ChangeFileExt(Application->ExeName(), L".ini"); }

// The directory ends with a backslash already; one more would show in the
// messages that name the file.
String TForm1::PageFileName() const {
  return IncludeTrailingPathDelimiter(DirLabel->Caption()) + TextName->Caption() + L".txt";
}

void TForm1::ReadIniSettings() {
  TIniFile ini(SettingsFileName());
  const int left = ini.ReadInteger(kMain, L"Left", 0);
  const int top = ini.ReadInteger(kMain, L"Top", 0);
  const int width = ini.ReadInteger(kMain, L"Width", 0);
  const int height = ini.ReadInteger(kMain, L"Height", 0);
  // Written from the placement, in work-area coordinates: read as screen
  // coordinates, a task bar at the top or left would move the window on
  // every start. One on no monitor (unplugged since, or a damaged file)
  // comes to the nearest work area, or nobody could reach the window.
  if (width > 0 && height > 0) {
    const TRect r = BringIntoWorkArea(WorkAreaToScreen(Bounds(left, top, width, height)));
    SetBounds(r.Left, r.Top, r.Width(), r.Height());
  }
  if (ini.ReadInteger(kMain, L"Maximized", 0) != 0) SetWindowState(wsMaximized);
}

void TForm1::WriteIniSettings() {
  WINDOWPLACEMENT wp{};
  wp.length = sizeof(WINDOWPLACEMENT);
  ::GetWindowPlacement(Handle(), &wp);
  const RECT& r = wp.rcNormalPosition;
  TIniFile ini(SettingsFileName());
  ini.WriteString(kMain, L"Left", IntToStr(r.left));
  ini.WriteString(kMain, L"Top", IntToStr(r.top));
  ini.WriteString(kMain, L"Width", IntToStr(r.right - r.left));
  ini.WriteString(kMain, L"Height", IntToStr(r.bottom - r.top));
  ini.WriteString(kMain, L"Maximized", WindowState() == wsMaximized ? L"1" : L"0");
}

// The text is compared with what was loaded or saved, not taken from the
// edit window's modified flag, which a skinned or recreated editor may set
// without an edit: a page only looked at stays as it is on the disk.
void TForm1::SavePage() {
  FAutosaver->Schedule().Hold();  // no autosave inside the boxes below
  FollowFileLabel();
  const String text = sMemo1->Text();
  if (!FPage.Edited(text)) return;
  if (FPage.ChangedOnDisk() && !OverwriteChangedPage()) return;
  try {
    FPage.Save(text);
  } catch (...) {
    FAutosaver->Schedule().Failed();  // shown now; an autosave need not again
    throw;
  }
  FAutosaver->Schedule().Saved();
}

bool TForm1::OverwriteChangedPage() {
  const int answer =
      Application->ShowMessageBox(Fmt(kChangedOnDisk, {FPage.Path()}), String(), MB_YESNOCANCEL | MB_ICONWARNING);
  if (answer == IDCANCEL) throw EAbort(L"");
  return answer == IDYES;
}

// Saves as a page switch does, but never over another program's change and
// showing a failure once, not at every pause while it lasts.
void TForm1::AutosavePage() {
  TAutosaveSchedule& schedule = FAutosaver->Schedule();
  FollowFileLabel();
  const String text = sMemo1->Text();
  if (!FPage.Edited(text)) return schedule.Saved();
  if (FPage.ChangedOnDisk()) return schedule.Hold();
  try {
    FPage.Save(text);
    schedule.Saved();
  } catch (const Exception& e) {
    if (schedule.Failed()) Application->ShowException(e);
  }
}

void TForm1::FollowFileLabel() {
  if (FPage.Path() != FileLabel->Caption()) FPage.Adopt(FileLabel->Caption());
}

void TForm1::EditorChange(TObject*) { FAutosaver->Changed(); }

void TForm1::AppDeactivate(TObject*) { FAutosaver->SaveSoon(); }

void TForm1::LoadPage() {
  FAutosaver->Schedule().Saved();
  try {
    sMemo1->SetText(FPage.Open(FileLabel->Caption()));
  } catch (...) {
    sMemo1->Clear();  // the text of the page just left is not this page's
    throw;
  }
}

// The application outlives the form, and its components go before the
// form's destructor runs: nothing may reach the autosave once they start.
void TForm1::BeforeDestruction() {
  if (Application) Application->OnDeactivate = nullptr;
  sMemo1->OnChange = nullptr;
  FAutosaver.reset();
  TForm::BeforeDestruction();
}

void TForm1::FormCreate(TObject*) {
  FAutosaver = std::make_unique<TAutosaver>(this, [this] { AutosavePage(); });
  sMemo1->OnChange = TNotifyEvent(this, &TForm1::EditorChange);
  Application->OnDeactivate = TNotifyEvent(this, &TForm1::AppDeactivate);
  DirLabel->SetCaption(GetAppDir());
  FileLabel->SetCaption(PageFileName());
  ReadIniSettings();
  LoadPage();
}

void TForm1::SelectPage(wchar_t Letter) {
  SavePage();
  TextName->SetCaption(String(1, Letter));
  const int chosen = IndexOf(Letter);
  for (int i = 0; i < PageCount; ++i) PageButtons[i]->SetEnabled(i != chosen);
  FileLabel->SetCaption(PageFileName());
  LoadPage();
}

void TForm1::FormClose(TObject*, TCloseAction&) {
  SavePage();
  WriteIniSettings();
}

bool TForm1::SaveForSessionEnd() {
  try {
    SavePage();
    WriteIniSettings();
    return true;
  } catch (...) {
    Application->HandleException(this);
    return false;
  }
}

void TForm1::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_QUERYENDSESSION:
      // A page that could not be saved keeps the session from ending, as
      // its text would be lost with it.
      Message.Result = SaveForSessionEnd() ? TRUE : FALSE;
      return;
    case WM_ENDSESSION:
      // Also when no query came first; text typed since it is saved too.
      if (Message.WParam) SaveForSessionEnd();
      Message.Result = 0;
      return;
    default: break;
  }
  TForm::Dispatch(Message);
}

void TForm1::PlaceAboutPanel() {
  // Centred over the editor; 178 is the width of the button column.
  AboutPanel->SetTop((sMemo1->Height() - 200) / 2);
  AboutPanel->SetLeft((sMemo1->Width() - 310) / 2 + 178);
}

void TForm1::FormResize(TObject*) { PlaceAboutPanel(); }

void TForm1::Undo1Click(TObject*) { sMemo1->Undo(); }
void TForm1::Cut1Click(TObject*) { sMemo1->CutToClipboard(); }
void TForm1::Copy1Click(TObject*) { sMemo1->CopyToClipboard(); }
void TForm1::Paste1Click(TObject*) { sMemo1->PasteFromClipboard(); }
void TForm1::SelectAll1Click(TObject*) { sMemo1->SelectAll(); }

void TForm1::About1Click(TObject*) {
  PlaceAboutPanel();
  AboutPanel->SetVisible(true);
  sMemo1->SetEnabled(false);
}

void TForm1::AboutCloseBtnClick(TObject*) {
  sMemo1->SetEnabled(true);
  AboutPanel->SetVisible(false);
  sMemo1->SetFocus();
}
