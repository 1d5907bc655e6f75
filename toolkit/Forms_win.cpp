// Windows half of forms, the application object and the screen.
#include "toolkit/Forms.h"

#include "toolkit/SysUtils.h"
#include "toolkit/Threads.h"

#include <windows.h>

#include <algorithm>

#include "toolkit/Handles.h"
#include "toolkit/WinSupport.h"
#include "toolkit/WorkArea.h"

namespace tk {

// Set by gGlobals' constructor and cleared by its destructor or by DoneApplication.
TApplication* Application = nullptr;
TScreen* Screen = nullptr;

namespace {

// Set while CreateForm makes the first form: that form is the main form
// from its own constructor on (its window is created while it loads).
bool gCreatingMainForm = false;

// The application and the screen live for the whole program.
struct TGlobals {
  // Graphics are initialised before either object is made.
  TGlobals() {
    InitGraphics();
    Application = new TApplication(nullptr);
    Screen = new TScreen(nullptr);
  }
  ~TGlobals() {
    // Forms first (they still talk to the screen while they go).
    if (Application) {
      // Application is cleared only after Free returns, so code that runs during the free still
      // finds it.
      TApplication* a = Application;
      a->Free();
      Application = nullptr;
    }
    if (Screen) {
      TScreen* s = Screen;
      s->Free();
      Screen = nullptr;
    }
  }
};
// A namespace-scope object: it is constructed during static initialisation and destroyed at
// program exit.
TGlobals gGlobals;

}  // namespace

// --- TCustomForm -------------------------------------------------------------------------

TCustomForm::TCustomForm(TComponent* AOwner)
    : TScrollingWinControl(AOwner), FCanvas(std::make_unique<TControlCanvas>(this)) {
  // The form starts hidden and in fsCreating. Until AfterConstruction clears that state,
  // SetVisible only records the wish.
  FVisible = false;
  FParentFont = false;
  FFormState.Include(fsCreating);
  FControlStyle += TControlStyle{csAcceptsControls, csSetCaption, csDoubleClicks};
  FWidth = 320;
  FHeight = 240;
  // Only the first form made under CreateForm becomes the main form, and only while none is set.
  // Clearing the flag here stops forms that this constructor creates from taking the role.
  if (gCreatingMainForm && Application && !Application->FMainForm) {
    gCreatingMainForm = false;
    Application->FMainForm = this;
  }
  if (Screen) Screen->AddForm(this);
}

TCustomForm::~TCustomForm() {
  // RemoveForm erases by value and also runs in BeforeDestruction, so a second call finds nothing
  // and does nothing.
  if (Screen) Screen->RemoveForm(this);
  FCanvas.reset();
}

void TCustomForm::AfterConstruction() {
  TScrollingWinControl::AfterConstruction();
  try {
    // The handler runs after the whole construction chain, so OnCreate sees a fully built form.
    DoCreate();
  } catch (...) {
    // A failing OnCreate is reported; the form stays usable.
    detail::HandleCallbackException(this);
  }
  FFormState.Exclude(fsCreating);
  // A Visible set during construction or OnCreate was only stored. UpdateShowing acts on it now.
  if (FVisible) UpdateShowing();
}

void TCustomForm::BeforeDestruction() {
  if (!IsDestroying()) Destroying();
  try {
    DoDestroy();
  } catch (...) { detail::HandleCallbackException(this); }
  // The form leaves the screen's list before the base class tears down its children.
  if (Screen) Screen->RemoveForm(this);
  TScrollingWinControl::BeforeDestruction();
}

void TCustomForm::DoCreate() {
  if (OnCreate) OnCreate(this);
}

void TCustomForm::DoDestroy() {
  if (OnDestroy) OnDestroy(this);
}

void TCustomForm::DoClose(TCloseAction& Action) {
  if (OnClose) OnClose(this, Action);
}

void TCustomForm::DoShow() {
  if (OnShow) OnShow(this);
}

void TCustomForm::DoHide() {
  if (OnHide) OnHide(this);
}

void TCustomForm::Activate() {
  if (OnActivate) OnActivate(this);
}

void TCustomForm::Deactivate() {
  if (OnDeactivate) OnDeactivate(this);
}

void TCustomForm::Resize() { TScrollingWinControl::Resize(); }

void TCustomForm::Notification(TComponent* AComponent, TOperation Operation) {
  TScrollingWinControl::Notification(AComponent, Operation);
  if (Operation == opRemove) {
    // Stale pointers to a removed component would leave focus calls on a freed control.
    if (AComponent == FActiveControl) FActiveControl = nullptr;
    if (AComponent == FFocusedControl) FFocusedControl = nullptr;
  }
}

// Same clearing as in Notification, for a windowed control that is going away.
void TCustomForm::ControlDestroying(TWinControl* Control) {
  if (FActiveControl == Control) FActiveControl = nullptr;
  if (FFocusedControl == Control) FFocusedControl = nullptr;
}

void TCustomForm::CreateParams(TCreateParams& Params) {
  TScrollingWinControl::CreateParams(Params);
  // The inherited style is replaced rather than extended, so only the bits added below apply.
  Params.Style = WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
  Params.ExStyle = 0;
  Params.X = FLeft;
  Params.Y = FTop;
  // The default positions let Windows place the window. FLeft and FTop are then ignored.
  if (FPosition == poDefault || FPosition == poDefaultPosOnly) Params.X = Params.Y = CW_USEDEFAULT;
  if (!FEnabled) Params.Style |= WS_DISABLED;
  switch (FBorderStyle) {
    case bsNone: Params.Style |= WS_POPUP; break;
    case bsSingle: Params.Style |= WS_CAPTION | WS_BORDER; break;
    case bsSizeable: Params.Style |= WS_CAPTION | WS_THICKFRAME; break;
    case bsDialog:
      Params.Style |= WS_POPUP | WS_CAPTION;
      Params.ExStyle |= WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;
      break;
    case bsToolWindow:
      Params.Style |= WS_CAPTION;
      Params.ExStyle |= WS_EX_TOOLWINDOW;
      break;
    case bsSizeToolWin:
      Params.Style |= WS_CAPTION | WS_THICKFRAME;
      Params.ExStyle |= WS_EX_TOOLWINDOW;
      break;
  }
  if (FBorderStyle != bsNone) {
    if (FBorderIcons.Contains(biSystemMenu)) Params.Style |= WS_SYSMENU;
    // Minimize and maximize boxes appear only on single and sizeable borders; dialog and
    // tool-window borders get none.
    const bool boxes = FBorderStyle == bsSingle || FBorderStyle == bsSizeable;
    if (boxes && FBorderIcons.Contains(biMinimize)) Params.Style |= WS_MINIMIZEBOX;
    if (boxes && FBorderIcons.Contains(biMaximize)) Params.Style |= WS_MAXIMIZEBOX;
    // The help button is added only when neither box ended up in the style.
    if (FBorderIcons.Contains(biHelp) && !(Params.Style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)))
      Params.ExStyle |= WS_EX_CONTEXTHELP;
  }
  if (FFormStyle == fsStayOnTop) Params.ExStyle |= WS_EX_TOPMOST;
  const bool isMain = Application && Application->MainForm() == this;
  // An explicit parent window takes precedence over the main-form and owner rules below.
  if (ParentWindow()) {
    Params.WndParent = ParentWindow();
  } else if (isMain) {
    // The main form has the taskbar button; nothing owns it.
    Params.WndParent = nullptr;
    Params.ExStyle |= WS_EX_APPWINDOW;
  } else if (Application) {
    TCustomForm* main = Application->MainForm();
    // Secondary forms are owned by the main form's window when MainFormOnTaskBar is set and that
    // window exists. Otherwise they are owned by the hidden application window.
    Params.WndParent =
        Application->MainFormOnTaskBar() && main && main->HandleAllocated() ? main->Handle() : Application->Handle();
  }
  Params.WindowClass.style = CS_DBLCLKS;
  // Falls back to the system's default icon when the program has no resource of that name.
  Params.WindowClass.hIcon = ::LoadIconW(detail::ProgramInstance(), L"MAINICON");
  if (!Params.WindowClass.hIcon) Params.WindowClass.hIcon = ::LoadIconW(nullptr, IDI_APPLICATION);
}

void TCustomForm::CreateWnd() {
  TScrollingWinControl::CreateWnd();
  // The form's own icon comes first, then the application's, and the same handle is sent as both
  // big and small icon.
  HICON big = !FIcon.Empty() ? FIcon.Handle() : Application ? Application->Icon()->Handle() : nullptr;
  if (big) {
    ::SendMessageW(FHandle, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
    ::SendMessageW(FHandle, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(big));
  }
  // Main-form and owner centring apply only when a main form exists and is not this form. The
  // screen and desktop modes always centre.
  if (FPosition == poScreenCenter || FPosition == poDesktopCenter ||
      ((FPosition == poMainFormCenter || FPosition == poOwnerFormCenter) && Application && Application->MainForm() &&
       Application->MainForm() != this)) {
    // Without a screen object a fixed 1024 by 768 area is assumed.
    TRect area = Screen ? Screen->MonitorWorkAreaOf(FHandle) : TRect{0, 0, 1024, 768};
    // Both main-form and owner centring use the main form's bounds, but only once its window
    // exists; otherwise this monitor's work area is used.
    if ((FPosition == poMainFormCenter || FPosition == poOwnerFormCenter) && Application->MainForm()->HandleAllocated())
      area = Application->MainForm()->BoundsRect();
    // Example: an area of 0, 0, 1920, 1080 and a 320 by 240 form give Left 800 and Top 420.
    SetBounds(area.Left + (area.Width() - FWidth) / 2, area.Top + (area.Height() - FHeight) / 2, FWidth, FHeight);
  }
  // A recreated window starts without the layered style, so the alpha settings are applied again.
  ApplyAlpha();
}

void TCustomForm::SetBorderStyle(TFormBorderStyle v) {
  if (v == FBorderStyle) return;
  FBorderStyle = v;
  // Border styles and icons are read only in CreateParams, so the window must be made again to
  // show the change.
  RecreateWnd();
}

void TCustomForm::SetBorderIcons(TBorderIcons v) {
  if (v == FBorderIcons) return;
  FBorderIcons = v;
  RecreateWnd();
}

void TCustomForm::SetFormStyle(TFormStyle v) {
  if (v == FFormStyle) return;
  FFormStyle = v;
  // For MDI styles only the field changes. Any other style toggles topmost on a live window
  // without moving, sizing or activating it.
  if (FHandle && v != fsMDIChild && v != fsMDIForm)
    ::SetWindowPos(FHandle, v == fsStayOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// A visible window reports its actual state. Otherwise the stored state is returned, which is
// applied at the next show.
TWindowState TCustomForm::WindowState() const {
  if (FHandle && ::IsWindowVisible(FHandle)) {
    if (::IsZoomed(FHandle)) return wsMaximized;
    if (::IsIconic(FHandle)) return wsMinimized;
    return wsNormal;
  }
  return FWindowState;
}

void TCustomForm::SetWindowState(TWindowState v) {
  FWindowState = v;
  // A hidden window keeps the new state until CMShowingChanged shows it.
  if (FHandle && ::IsWindowVisible(FHandle)) ApplyWindowState();
}

void TCustomForm::ShowWithNormalRect(int ShowCmd) {
  WINDOWPLACEMENT wp{};
  wp.length = sizeof(wp);
  RECT r{};
  // Without a placement or window rectangle the form is simply shown with the command.
  if (!::GetWindowPlacement(FHandle, &wp) || !::GetWindowRect(FHandle, &r)) {
    ::ShowWindow(FHandle, ShowCmd);
    return;
  }
  // The placement's rectangle is in work-area coordinates.
  const TRect n = ScreenToWorkArea(TRect{r.left, r.top, r.right, r.bottom});
  // The current window rectangle becomes the normal position, so the bounds set while hidden
  // survive the maximized or minimized show.
  wp.rcNormalPosition = RECT{n.Left, n.Top, n.Right, n.Bottom};
  wp.showCmd = static_cast<UINT>(ShowCmd);
  wp.flags = 0;
  ::SetWindowPlacement(FHandle, &wp);
}

void TCustomForm::ApplyWindowState() {
  // Indexed by FWindowState, so the entries follow that enumeration's order.
  static const int cmd[] = {SW_RESTORE, SW_MINIMIZE, SW_MAXIMIZE};
  ::ShowWindow(FHandle, cmd[FWindowState]);
}

// Gives the restored rectangle even while the window is maximized or minimized, and BoundsRect
// when there is no window or no placement.
TRect TCustomForm::NormalBounds() {
  if (!FHandle) return BoundsRect();
  WINDOWPLACEMENT wp{};
  wp.length = sizeof(wp);
  if (!::GetWindowPlacement(FHandle, &wp)) return BoundsRect();
  const RECT& r = wp.rcNormalPosition;
  return TRect{r.left, r.top, r.right, r.bottom};
}

void TCustomForm::SetAlphaBlend(bool v) {
  if (v == FAlphaBlend) return;
  FAlphaBlend = v;
  ApplyAlpha();
}

void TCustomForm::SetAlphaBlendValue(uint8_t v) {
  if (v == FAlphaBlendValue) return;
  FAlphaBlendValue = v;
  ApplyAlpha();
}

void TCustomForm::ApplyAlpha() {
  if (!FHandle) return;
  const LONG_PTR ex = ::GetWindowLongPtrW(FHandle, GWL_EXSTYLE);
  if (FAlphaBlend) {
    // The layered style is added only when it is missing, before the opacity is set.
    if (!(ex & WS_EX_LAYERED)) ::SetWindowLongPtrW(FHandle, GWL_EXSTYLE, ex | WS_EX_LAYERED);
    ::SetLayeredWindowAttributes(FHandle, 0, FAlphaBlendValue, LWA_ALPHA);
  } else if (ex & WS_EX_LAYERED) {
    // Only undo what alpha blending did: a window that draws itself with
    // UpdateLayeredWindow has no attributes to reset.
    BYTE alpha = 0;
    DWORD flags = 0;
    // The style is removed only when LWA_ALPHA is set, and the whole window is repainted without
    // layering.
    if (::GetLayeredWindowAttributes(FHandle, nullptr, &alpha, &flags) && (flags & LWA_ALPHA)) {
      ::SetWindowLongPtrW(FHandle, GWL_EXSTYLE, ex & ~static_cast<LONG_PTR>(WS_EX_LAYERED));
      ::RedrawWindow(FHandle, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN);
    }
  }
}

void TCustomForm::PaintWindow(HDC DC) {
  // Any handle the canvas still holds is dropped first, so OnPaint draws only on this paint DC.
  FCanvas->FreeHandle();
  TDCState state(DC);
  const TCanvasDCScope bound(*FCanvas, DC);
  if (OnPaint) OnPaint(this);
}

void TCustomForm::SetVisible(bool v) {
  if (FFormState.Contains(fsCreating)) {
    // Shown once OnCreate has run.
    FVisible = v;
    return;
  }
  TScrollingWinControl::SetVisible(v);
}

void TCustomForm::Show() {
  SetVisible(true);
  // Besides showing, the form is brought to the top of the z-order and made the foreground window.
  if (FHandle) {
    ::SetWindowPos(FHandle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ::SetForegroundWindow(FHandle);
  }
}

bool TCustomForm::CloseQuery() {
  bool can = true;
  if (OnCloseQuery) OnCloseQuery(this, can);
  return can;
}

void TCustomForm::Close() {
  // Inside ShowModal, Close only sets mrCancel, which ends the modal loop; no close events run.
  if (FFormState.Contains(fsModal)) {
    FModalResult = mrCancel;
    return;
  }
  if (!CloseQuery()) return;
  TCloseAction action = caHide;
  DoClose(action);
  // caNone from OnClose cancels the close.
  if (action == caNone) return;
  // Closing the main form ends the program whatever other action the handler chose.
  if (Application && Application->MainForm() == this) {
    Application->Terminate();
    return;
  }
  switch (action) {
    case caHide: Hide(); break;
    case caMinimize: SetWindowState(wsMinimized); break;
    case caFree: Release(); break;
    default: break;
  }
}

void TCustomForm::Release() {
  // Freeing is posted so that the form outlives the handler that called Release. Dispatch frees it
  // on CM_RELEASE. Without a window it is freed at once.
  if (FHandle) PostOwnMessage(FHandle, CM_RELEASE);
  else Free();
}

TModalResult TCustomForm::ShowModal() {
  // A form that is already visible or already modal cannot start a modal loop.
  if (Visible() || FFormState.Contains(fsModal)) throw EInvalidOperation(L"Cannot make a visible window modal");
  FModalResult = mrNone;
  FFormState.Include(fsModal);
  if (Application) Application->ModalStarted();
  // Every other top-level window of the program waits meanwhile.
  std::vector<HWND> disabled;
  // Only the forms that were enabled are disabled and recorded, so restore re-enables exactly
  // those and skips windows destroyed meanwhile.
  if (Screen)
    for (int i = 0; i < Screen->FormCount(); ++i) {
      TCustomForm* f = Screen->Forms(i);
      if (f != this && f->HandleAllocated() && ::IsWindowEnabled(f->FHandle)) {
        ::EnableWindow(f->FHandle, FALSE);
        disabled.push_back(f->FHandle);
      }
    }
  // Runs on both the normal and the exception path, so the other windows and the modal count are
  // always restored.
  auto restore = [&] {
    for (HWND h : disabled)
      if (::IsWindow(h)) ::EnableWindow(h, TRUE);
    FFormState.Exclude(fsModal);
    if (Application) Application->ModalFinished();
  };
  try {
    Show();
    while (FModalResult == mrNone && Application && !Application->Terminated()) Application->HandleMessage();
    if (FModalResult == mrNone) FModalResult = mrCancel;
    Hide();
  } catch (...) {
    restore();
    throw;
  }
  restore();
  return FModalResult;
}

void TCustomForm::SetActiveControl(TWinControl* v) {
  if (v == FActiveControl) return;
  // A control on another form is refused; null clears the active control.
  if (v && v->GetParentForm() != this) throw EInvalidOperation(L"Invalid control: it is not on this form");
  FActiveControl = v;
  // The focus moves only when the form is active, has a window, and the control can take focus but
  // does not yet have it.
  if (v && FActive && FHandle && v->CanFocus() && ::GetFocus() != v->Handle()) ::SetFocus(v->Handle());
}

bool TCustomForm::SetFocusedControl(TWinControl* Control) {
  if (Control == FFocusedControl) return true;
  TWinControl* old = FFocusedControl;
  FFocusedControl = Control;
  // The form itself never becomes its own active control.
  if (Control && Control != this) FActiveControl = Control;
  if (old && old != Control) old->Perform(CM_EXIT);
  // CM_ENTER and CM_FOCUSCHANGED are sent only if CM_EXIT did not already move the focus
  // elsewhere.
  if (Control && FFocusedControl == Control) Control->Perform(CM_ENTER);
  if (FFocusedControl == Control) Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<intptr_t>(Control));
  return true;
}

void TCustomForm::SetFocus() {
  if (!Visible() || !Enabled()) throw EInvalidOperation(L"Cannot focus a disabled or invisible window");
  HWND h = Handle();
  // An inactive form is brought forward and activated before the focus is placed.
  if (!FActive) {
    ::SetForegroundWindow(h);
    ::SetActiveWindow(h);
  }
  if (FActiveControl && FActiveControl->CanFocus()) ::SetFocus(FActiveControl->Handle());
  else ::SetFocus(h);
}

// --- Form messages --------------------------------------------------------------------------

void TCustomForm::WMClose(TMessage&) { Close(); }

void TCustomForm::WMActivate(TMessage& m) {
  // Activation by click counts as active too; only WA_INACTIVE is a deactivation.
  const bool active = LOWORD(m.WParam) != WA_INACTIVE;
  if (active) {
    FActive = true;
    FFormState.Include(fsActivated);
    if (Screen) Screen->SetActiveForm(this);
    Perform(CM_ACTIVATE);
    Activate();
    // Give the focus back to the control that had it, not to the form.
    if (!HIWORD(m.WParam) && FActiveControl && FActiveControl->CanFocus()) {
      ::SetFocus(FActiveControl->Handle());
      return;
    }
    DefaultHandler(m);
  } else {
    FActive = false;
    // The focused control gets CM_CANCELMODE so that any mouse capture or popup it holds ends with
    // the activation.
    if (FFocusedControl && FFocusedControl != this) FFocusedControl->Perform(CM_CANCELMODE);
    Perform(CM_DEACTIVATE);
    Deactivate();
    DefaultHandler(m);
  }
}

void TCustomForm::WMGetMinMaxInfo(TMessage& m) {
  DefaultHandler(m);
  auto* mmi = reinterpret_cast<MINMAXINFO*>(m.LParam);
  if (!mmi) return;
  TSizeConstraints* c = Constraints();
  // Only positive limits override the tracking sizes from the default handler; zero means no
  // limit.
  if (c->MinWidth() > 0) mmi->ptMinTrackSize.x = c->MinWidth();
  if (c->MinHeight() > 0) mmi->ptMinTrackSize.y = c->MinHeight();
  if (c->MaxWidth() > 0) mmi->ptMaxTrackSize.x = c->MaxWidth();
  if (c->MaxHeight() > 0) mmi->ptMaxTrackSize.y = c->MaxHeight();
  m.Result = 0;
}

void TCustomForm::WMSysCommand(TMessage& m) { DefaultHandler(m); }

void TCustomForm::WMShowWindow(TMessage& m) { DefaultHandler(m); }

void TCustomForm::CMShowingChanged(TMessage&) {
  if (!FHandle) return;
  // fsShowing is set for the whole change and cleared on both the normal and the exception path.
  FFormState.Include(fsShowing);
  try {
    if (Showing()) {
      DoShow();
      static const int cmd[] = {SW_SHOWNORMAL, SW_SHOWMINIMIZED, SW_SHOWMAXIMIZED};
      // Only a first show in a non-normal state goes through the placement; a visible window just
      // gets the show command.
      if (FWindowState != wsNormal && !::IsWindowVisible(FHandle)) {
        // The bounds set while hidden are the normal rectangle; Wine would
        // take the maximized one as normal when it is shown maximized.
        ShowWithNormalRect(cmd[FWindowState]);
      } else {
        ::ShowWindow(FHandle, cmd[FWindowState]);
      }
      FFormState.Include(fsVisible);
    } else {
      DoHide();
      // The state is read from the window before it is hidden, so the next show restores it.
      if (::IsWindowVisible(FHandle)) {
        // Remember a minimized or maximized state for the next show.
        if (::IsZoomed(FHandle)) FWindowState = wsMaximized;
        else if (::IsIconic(FHandle)) FWindowState = wsMinimized;
        else FWindowState = wsNormal;
      }
      ::ShowWindow(FHandle, SW_HIDE);
      FFormState.Exclude(fsVisible);
    }
  } catch (...) {
    FFormState.Exclude(fsShowing);
    throw;
  }
  FFormState.Exclude(fsShowing);
}

void TCustomForm::Dispatch(TMessage& m) {
  switch (m.Msg) {
    case WM_CLOSE: WMClose(m); return;
    case WM_ACTIVATE: WMActivate(m); return;
    case WM_ACTIVATEAPP:
      // Application activation is forwarded to the application window as CM_ACTIVATE or
      // CM_DEACTIVATE.
      if (Application && Application->HandleAllocated())
        SendOwnMessage(Application->Handle(), m.WParam ? CM_ACTIVATE : CM_DEACTIVATE);
      DefaultHandler(m);
      return;
    case WM_GETMINMAXINFO: WMGetMinMaxInfo(m); return;
    case WM_SYSCOMMAND: WMSysCommand(m); return;
    case WM_SHOWWINDOW: WMShowWindow(m); return;
    case WM_SIZE:
      // The state is tracked only while visible, so a state set on a hidden form is not
      // overwritten by sizing.
      if (::IsWindowVisible(FHandle)) {
        if (m.WParam == SIZE_MAXIMIZED) FWindowState = wsMaximized;
        else if (m.WParam == SIZE_MINIMIZED) FWindowState = wsMinimized;
        else if (m.WParam == SIZE_RESTORED) FWindowState = wsNormal;
      }
      break;
    case CM_SHOWINGCHANGED: CMShowingChanged(m); return;
    // Returns right after Free; nothing of the form may be touched after this.
    case CM_RELEASE: Free(); return;
    default: break;
  }
  // WM_SIZE and every message not handled above continue to the base class.
  TScrollingWinControl::Dispatch(m);
}

// --- TApplication ---------------------------------------------------------------------------

TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner) {
  wchar_t path[MAX_PATH * 2] = {};
  ::GetModuleFileNameW(nullptr, path, static_cast<DWORD>(std::size(path)));
  String name = ExtractFileName(path);
  // The title defaults to the executable's file name without its extension.
  FTitle = ChangeFileExt(name, L"");
}

TApplication::~TApplication() {
  // Forms (and whatever else the application owns) go while the
  // application window still exists.
  if (!FBeforeDestructionRun) TApplication::BeforeDestruction();
  if (FHandle) {
    // FHandle and the window's user data are cleared before DestroyWindow, so messages during
    // destruction reach DefWindowProc and not this object.
    HWND h = FHandle;
    FHandle = nullptr;
    SetSynchronizeWakeWindow(nullptr);
    ::SetWindowLongPtrW(h, GWLP_USERDATA, 0);
    ::DestroyWindow(h);
  }
}

void TApplication::BeforeDestruction() {
  FBeforeDestructionRun = true;
  TComponent::BeforeDestruction();
  // The main form pointer is dropped after the owned components go.
  FMainForm = nullptr;
}

void TApplication::BeginMainForm() {
  // BeginMainForm and EndMainForm bracket the creation of one form; the old main form is kept for
  // a failed creation.
  FMainFormBefore = FMainForm;
  gCreatingMainForm = FMainForm == nullptr;
}

void TApplication::EndMainForm(TCustomForm* Form) {
  gCreatingMainForm = false;
  if (!Form) {
    // The form failed: it never became anything.
    FMainForm = FMainFormBefore;
    return;
  }
  // A main form set from the form's own constructor is kept.
  if (!FMainForm) FMainForm = Form;
}

void TApplication::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // Keeps MainForm from pointing at a freed form.
  if (Operation == opRemove && AComponent == FMainForm) FMainForm = nullptr;
}

// Creating the hidden application window is all the initialisation done here.
void TApplication::Initialize() { Handle(); }

struct TApplicationAccess {
  static LRESULT CALLBACK WindowProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    // The user data is zero until Handle stores the object, and again after the destructor clears
    // it.
    auto* app = reinterpret_cast<TApplication*>(::GetWindowLongPtrW(w, GWLP_USERDATA));
    if (!app) return ::DefWindowProcW(w, msg, wp, lp);
    detail::TOwnMessageGate gate(w, msg, wp, lp);
    // A closed gate answers 0 without reaching the application.
    if (!gate.Open()) return 0;
    TMessage m = MakeMessage(msg, wp, lp);
    try {
      // Exceptions must not leave the window procedure, so they are reported here.
      app->WndProc(m);
    } catch (...) { detail::HandleCallbackException(app); }
    return m.Result;
  }
};

HWND TApplication::Handle() {
  if (!FHandle) {
    // A hidden utility window, but under the class name "TApplication".
    static const bool registered = [] {
      WNDCLASSW wc{};
      wc.lpfnWndProc = &TApplicationAccess::WindowProc;
      wc.hInstance = detail::ProgramInstance();
      wc.hIcon = ::LoadIconW(detail::ProgramInstance(), L"MAINICON");
      wc.lpszClassName = L"TApplication";
      return ::RegisterClassW(&wc) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    }();
    if (!registered) throw EOutOfResources(L"Cannot register window class TApplication");
    FHandle = ::CreateWindowExW(0, L"TApplication", FTitle.c_str(),
                                WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX, 0, 0, 0, 0,
                                nullptr, nullptr, detail::ProgramInstance(), nullptr);
    if (!FHandle) throw EOutOfResources(L"Error creating window TApplication");
    ::SetWindowLongPtrW(FHandle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    // Synchronize calls wake this window; the destructor removes it again.
    SetSynchronizeWakeWindow(FHandle);
  }
  return FHandle;
}

void TApplication::WndProc(TMessage& Message) {
  // The hooks come first; the first that handles the message ends it.
  if (!FWindowHooks.empty()) {
    // Hooks run from a copy so that a hook may unhook itself or others. A hook removed meanwhile
    // is skipped by the find.
    std::vector<TWindowHook> hooks = FWindowHooks;
    for (const TWindowHook& h : hooks) {
      if (std::find(FWindowHooks.begin(), FWindowHooks.end(), h) == FWindowHooks.end()) continue;
      bool handled = false;
      h(Message, handled);
      if (handled) return;
    }
  }
  switch (Message.Msg) {
    case WM_NULL:
      // Woken for a Synchronize call.
      CheckSynchronize();
      return;
    case WM_CLOSE:
      // Closing the application window asks the main form to close, which runs its usual close
      // checks.
      if (FMainForm) FMainForm->Close();
      return;
    case CM_ACTIVATE:
      FActive = true;
      if (OnActivate) OnActivate(this);
      return;
    case CM_DEACTIVATE:
      FActive = false;
      if (OnDeactivate) OnDeactivate(this);
      return;
    case WM_ENDSESSION:
      // A nonzero WParam means the session really ends; the message still goes to DefWindowProc.
      if (Message.WParam) Terminate();
      break;
    default: break;
  }
  // Toolkit messages not handled above are not passed to DefWindowProc, and their result is left
  // as it is.
  if (IsToolkitMessage(Message.Msg)) return;
  Message.Result = ::DefWindowProcW(FHandle, Message.Msg, Message.WParam, Message.LParam);
}

void TApplication::SetTitle(const String& v) {
  FTitle = v;
  if (FHandle) ::SetWindowTextW(FHandle, v.c_str());
}

String TApplication::ExeName() const {
  std::vector<wchar_t> buf(MAX_PATH);
  for (;;) {
    DWORD n = ::GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
    // A result equal to the buffer size means the path was cut off, so the buffer doubles: 260,
    // then 520, and so on.
    if (n < buf.size()) return String(buf.data(), n);
    buf.resize(buf.size() * 2);
  }
}

void TApplication::Run() {
  FRunning = true;
  try {
    Handle();
    if (FMainForm) FMainForm->Show();
    // Failures while handling messages are reported and the loop goes on. The outer handler
    // catches a failing Handle or Show.
    while (!FTerminated) {
      try {
        HandleMessage();
      } catch (...) { HandleException(this); }
    }
  } catch (...) {
    FRunning = false;
    HandleException(this);
    return;
  }
  FRunning = false;
}

bool TApplication::IsShortCutMessage(void* Msg) {
  auto* msg = static_cast<MSG*>(Msg);
  if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN && msg->message != WM_KEYUP &&
      msg->message != WM_SYSKEYUP && msg->message != WM_CHAR && msg->message != WM_SYSCHAR)
    return false;
  HWND h = msg->hwnd;
  TWinControl* c = nullptr;
  while (h && !(c = TWinControl::FindControl(h))) h = ::GetParent(h);
  if (!c) return false;
  // The focused control sees the key first as a reflected message; a
  // popup-menu shortcut answers it and the key goes no further.
  return c->Perform(CN_BASE + msg->message, msg->wParam, msg->lParam) != 0;
}

bool TApplication::ProcessMessage() {
  MSG msg;
  if (!::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) return false;
  // WM_QUIT ends the Run loop; it is never dispatched.
  if (msg.message == WM_QUIT) {
    FTerminated = true;
    return true;
  }
  bool handled = false;
  try {
    handled = IsShortCutMessage(&msg);
  } catch (...) {
    HandleException(this);
    // A failing shortcut check swallows the message rather than dispatching it.
    handled = true;
  }
  if (!handled) {
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
  // Canvas handles are released after each message.
  detail::FreeControlCanvases(nullptr);
  return true;
}

void TApplication::ProcessMessages() {
  // Synchronize calls are run both before and after the queue is emptied.
  CheckSynchronize();
  while (ProcessMessage()) {}
  CheckSynchronize();
}

void TApplication::Idle() {
  try {
    if (OnIdle) OnIdle(this);
  } catch (...) { HandleException(this); }
  detail::FreeControlCanvases(nullptr);
  // When synchronised calls ran, no wait follows, so their effects are handled before the thread
  // sleeps.
  if (CheckSynchronize()) return;
  ::WaitMessage();
}

void TApplication::HandleMessage() {
  if (!ProcessMessage()) Idle();
}

void TApplication::Terminate() {
  // Only the first call posts WM_QUIT.
  if (FTerminated) return;
  FTerminated = true;
  ::PostQuitMessage(0);
}

bool TApplication::Minimized() const {
  // The main form's window decides; without it, the application window's state is used.
  if (FMainForm && FMainForm->HandleAllocated()) return ::IsIconic(FMainForm->Handle()) != FALSE;
  return FHandle && ::IsIconic(FHandle);
}

void TApplication::Minimize() {
  if (FMainForm && FMainForm->HandleAllocated()) ::ShowWindow(FMainForm->Handle(), SW_MINIMIZE);
}

void TApplication::Restore() {
  if (FMainForm && FMainForm->HandleAllocated() && ::IsIconic(FMainForm->Handle()))
    ::ShowWindow(FMainForm->Handle(), SW_RESTORE);
}

void TApplication::BringToFront() {
  if (FMainForm && FMainForm->HandleAllocated()) ::SetForegroundWindow(FMainForm->Handle());
}

void TApplication::HookMainWindow(const TWindowHook& Hook) {
  if (!Hook) return;
  if (std::find(FWindowHooks.begin(), FWindowHooks.end(), Hook) == FWindowHooks.end()) FWindowHooks.push_back(Hook);
}

void TApplication::UnhookMainWindow(const TWindowHook& Hook) {
  FWindowHooks.erase(std::remove(FWindowHooks.begin(), FWindowHooks.end(), Hook), FWindowHooks.end());
}

void TApplication::HandleException(TObject* Sender) {
  std::exception_ptr e = std::current_exception();
  if (!e) return;
  // A failure while reporting a failure is not reported again.
  if (FHandlingException) return;
  FHandlingException = true;
  try {
    try {
      // EAbort is silent by design: it is caught and not reported.
      std::rethrow_exception(e);
    } catch (const EAbort&) {
    } catch (const Exception& x) {
      if (OnException) OnException(Sender, x);
      else ShowException(x);
    } catch (const std::bad_alloc&) {
      Exception x(L"Out of memory");
      OnException ? OnException(Sender, x) : ShowException(x);
    } catch (const std::exception& x) {
      Exception ex(FromUtf8(x.what()));
      OnException ? OnException(Sender, ex) : ShowException(ex);
    } catch (...) {
      Exception ex(L"Unknown error");
      OnException ? OnException(Sender, ex) : ShowException(ex);
    }
  } catch (...) {}
  // The outer catch swallows failures of OnException or ShowException, so the flag is always
  // reset.
  FHandlingException = false;
}

void TApplication::ShowException(const Exception& E) { ShowMessageBox(E.Message(), FTitle, MB_OK | MB_ICONSTOP); }

int TApplication::ShowMessageBox(const String& Text, const String& Caption, unsigned Flags) {
  HWND owner = nullptr;
  // The message box is owned by the active form, then by the main form, and otherwise has no
  // owner.
  if (Screen && Screen->ActiveForm() && Screen->ActiveForm()->HandleAllocated()) owner = Screen->ActiveForm()->Handle();
  else if (FMainForm && FMainForm->HandleAllocated()) owner = FMainForm->Handle();
  // An empty caption falls back to the application title.
  const String caption = Caption.empty() ? FTitle : Caption;
  return ::MessageBoxW(owner, Text.c_str(), caption.c_str(), Flags);
}

// --- TScreen ----------------------------------------------------------------------------

TScreen::TScreen(TComponent* AOwner) : TComponent(AOwner) {}

TScreen::~TScreen() = default;

void TScreen::AddForm(TCustomForm* Form) {
  // A duplicate form is ignored.
  if (std::find(FForms.begin(), FForms.end(), Form) == FForms.end()) FForms.push_back(Form);
}

void TScreen::RemoveForm(TCustomForm* Form) {
  FForms.erase(std::remove(FForms.begin(), FForms.end(), Form), FForms.end());
  // The active form is cleared with its removal, so ActiveControl never reaches a freed form.
  if (FActiveForm == Form) FActiveForm = nullptr;
}

void TScreen::SetActiveForm(TCustomForm* Form) { FActiveForm = Form; }

TWinControl* TScreen::ActiveControl() const { return FActiveForm ? FActiveForm->ActiveControl() : nullptr; }

void TScreen::ReadFonts() {
  // The fonts are read once; later changes to the system settings are not picked up.
  if (FFontsRead) return;
  FFontsRead = true;
  NONCLIENTMETRICSW ncm{};
  ncm.cbSize = sizeof(ncm);
  auto take = [](TFont& f, const LOGFONTW& lf) {
    if (HFONT h = ::CreateFontIndirectW(&lf)) {
      // A font the system cannot create leaves the TFont as it was.
      f.SetHandle(h);
      ::DeleteObject(h);
    }
  };
  if (::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(ncm), &ncm, 0)) {
    take(FMenuFont, ncm.lfMenuFont);
    take(FHintFont, ncm.lfStatusFont);
  }
  LOGFONTW icon{};
  if (::SystemParametersInfoW(SPI_GETICONTITLELOGFONT, sizeof(icon), &icon, 0)) take(FIconFont, icon);
}

TFont* TScreen::MenuFont() {
  ReadFonts();
  return &FMenuFont;
}

TFont* TScreen::HintFont() {
  ReadFonts();
  return &FHintFont;
}

TFont* TScreen::IconFont() {
  ReadFonts();
  return &FIconFont;
}

int TScreen::Width() const { return ::GetSystemMetrics(SM_CXSCREEN); }

int TScreen::Height() const { return ::GetSystemMetrics(SM_CYSCREEN); }

int TScreen::PixelsPerInch() const { return ScreenPixelsPerInch(); }

namespace {
TRect WorkArea(HMONITOR mon) {
  MONITORINFO mi{};
  mi.cbSize = sizeof(mi);
  // Without monitor information the system work area is used instead.
  if (mon && ::GetMonitorInfoW(mon, &mi))
    return TRect{mi.rcWork.left, mi.rcWork.top, mi.rcWork.right, mi.rcWork.bottom};
  RECT r{};
  ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &r, 0);
  return TRect{r.left, r.top, r.right, r.bottom};
}
}  // namespace

TRect TScreen::MonitorWorkAreaOf(HWND Wnd) const {
  return WorkArea(::MonitorFromWindow(Wnd, MONITOR_DEFAULTTONEAREST));
}

TRect TScreen::MonitorWorkAreaAt(TPoint P) const {
  return WorkArea(::MonitorFromPoint(POINT{P.X, P.Y}, MONITOR_DEFAULTTONEAREST));
}

// The point (0, 0) with MONITOR_DEFAULTTOPRIMARY selects the primary monitor.
TRect TScreen::WorkAreaRect() const { return WorkArea(::MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY)); }

void TScreen::SetCursor(TCursor v) {
  if (v == FCursor) return;
  FCursor = v;
  POINT pt{};
  ::GetCursorPos(&pt);
  ::SetCursorPos(pt.x, pt.y);  // makes the window under the mouse ask again
}

void DoneApplication() {
  if (Application) {
    TApplication* a = Application;
    // Frees the application early; gGlobals then finds the pointer null and skips it.
    a->Free();
    Application = nullptr;
  }
}

}  // namespace tk
