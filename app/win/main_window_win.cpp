/*
 * Builds a fixed-size borderless window and its child controls, and carries events between them
 * and a controller. Input arrives through Handle, the controls' callbacks, the edit subclass and
 * PreTranslate, and goes on to controller_ once Attach has set it; answers come back through the
 * view methods, which write to the controls. The classes must be registered before the constructor
 * runs, and until a controller is attached the callbacks do nothing. FocusOf and ControlOf
 * translate between window handles and the controller's Focus values. Tables such as kImageButtons
 * fix the order of the stored controls, so an index means the same thing in both.
 */
#include "app/win/main_window_win.h"

// clang-format off
#include "platform/win/windows_lean.h"
#include <commctrl.h>
// clang-format on

#include "app/win/artwork_win.h"
#include "app/win/window_faults_win.h"
#include "platform/win/wide_text.h"
#include "workspace/workspace.h"

namespace tarvex {

namespace {

constexpr const char* kMainClass = MainWindow::kClassName;

// Child control ids for WM_COMMAND.
enum : int { kIdBootList = 100, kIdFrom, kIdTo, kIdNames, kIdSearch, kIdResults };

// WM_COPYGLOBALDATA, part of a drop; the SDK headers do not name it.
constexpr UINT kCopyGlobalData = 0x0049;

// The character WM_CHAR brings for Enter.
constexpr int kEnterChar = '\r';

// Subclass ids of the edit fields.
enum : UINT_PTR { kSubclassFromTo = 1, kSubclassSearch = 2 };

// COLORREF keeps red in the lowest byte, so an Rgb of 255, 128, 0 becomes 0x000080FF.
COLORREF ToColorRef(Rgb c) { return RGB(c.r, c.g, c.b); }

// 9.75 pt and 9 pt at 96 dots per inch; the slots' "in game" tag.
constexpr int kFontPixels = 13, kLinkFontPixels = 12, kTagFontPixels = 10;

constexpr const char* kSlotTooltip = "Click to load the texture";

}  // namespace

// Must run before a MainWindow is constructed, because CreateWindowExA looks the class up by name.
// No background brush is set: Handle claims the erase and paints the whole picture itself.
void MainWindow::RegisterClasses(HINSTANCE instance) {
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = WindowProcedure<MainWindow>::Proc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = kMainClass;
  RegisterClassExA(&wc);
  Control::Register(instance);
  AboutWindow::Register(instance);
}

// Pictures, fonts, brush and cursor are made before the window because CreateControls hands them
// to the controls. CreateWindowExA sends messages before it returns, while hwnd_, taskbar_ and
// controller_ are still null, so Handle has to cope with each of them missing.
MainWindow::MainWindow(HINSTANCE instance) : instance_(instance) {
  background_.Create(kMainWidth, kMainHeight);
  DrawMainBackground(background_);
  hand_ = MakeHandCursor(instance);
  iconBig_ = MakeProgramIcon(32);
  iconSmall_ = MakeProgramIcon(16);
  font_ = MakeFont(kFontPixels, false);
  boldFont_ = MakeFont(kFontPixels, true);
  linkFont_ = MakeFont(kLinkFontPixels, true);
  tagFont_ = MakeFont(kTagFontPixels, true);
  inputBrush_ = CreateSolidBrush(ToColorRef(kInputBackground));
  // Each strip keeps its own copy of the handle so that SetHandCursor can switch the cursor on and
  // off; this window still owns it.
  left_.handCursor = right_.handCursor = hand_;

  // Borderless, with a system menu and a minimise box so that the task bar
  // can minimise, restore and close it.
  hwnd_ = CreateWindowExA(WS_EX_APPWINDOW, kMainClass, kAppTitle,
                          WS_POPUP | WS_CLIPCHILDREN | WS_SYSMENU | WS_MINIMIZEBOX, 0, 0, kMainWidth, kMainHeight,
                          nullptr, nullptr, instance, this);
  SendMessageA(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(iconBig_));
  SendMessageA(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(iconSmall_));
  CreateControls();

  // Pictures dropped from the file browser. The window runs with
  // administrator rights, and Windows passes nothing from the ordinary
  // browser to it unless its message filter lets the drop's messages in.
  DragAcceptFiles(hwnd_, TRUE);
  // Needs the finished window handle. Messages that arrived during creation found taskbar_ null,
  // which is why Handle tests it.
  taskbar_ = std::make_unique<Win32Taskbar>(hwnd_);
  for (UINT message : {static_cast<UINT>(WM_DROPFILES), static_cast<UINT>(WM_COPYDATA), kCopyGlobalData})
    ChangeWindowMessageFilterEx(hwnd_, message, MSGFLT_ALLOW, nullptr);
}

// Cleared first so that focus changes and other messages sent while the controls are torn down no
// longer reach the controller.
MainWindow::~MainWindow() {
  controller_ = nullptr;
  // The window may be gone already, so its handle is checked before anything is sent to it or
  // destroyed through it.
  if (hwnd_ && IsWindow(hwnd_)) {
    DetachWindowObject(hwnd_);
    // Child objects destroy their own windows first.
    status_.reset();
    idLine_.reset();
    buttons_.clear();
    for (auto& l : links_) l.reset();
    for (auto& s : slots_) s.reset();
    for (auto& l : slotLabels_) l.reset();
    DestroyWindow(hwnd_);
  }
  // The fonts and the brush go after the windows that draw with them. The controls merely borrow
  // these handles, so this is the one place that frees them.
  for (HGDIOBJ o : {static_cast<HGDIOBJ>(font_), static_cast<HGDIOBJ>(boldFont_), static_cast<HGDIOBJ>(linkFont_),
                    static_cast<HGDIOBJ>(tagFont_),
                    static_cast<HGDIOBJ>(inputBrush_)})
    if (o) DeleteObject(o);
  if (iconBig_) DestroyIcon(iconBig_);
  if (iconSmall_) DestroyIcon(iconSmall_);
  if (hand_) DestroyCursor(hand_);
}

// For a child window the menu parameter carries the control id, which comes back in the low word
// of WM_COMMAND and is what OnCommand switches on. WM_SETFONT does not pass ownership: font_ must
// outlive the control.
HWND MainWindow::CreateChild(const char* cls, const char* text, DWORD style, const Rect& place, int id,
                             DWORD exStyle) {
  HWND h = CreateWindowExA(exStyle, cls, text, WS_CHILD | WS_VISIBLE | style, place.x, place.y, place.width,
                           place.height, hwnd_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance_, nullptr);
  SendMessageA(h, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  return h;
}

// TTF_IDISHWND makes uId a window handle, and TTF_SUBCLASS lets the tooltip watch that window's
// mouse messages without help from Handle. The pair of hwnd and uId names the tool from then on;
// SetSlotTooltip must use the same pair to find it.
void MainWindow::AddTooltip(HWND control, const char* text) {
  TOOLINFOA tool{};
  tool.cbSize = sizeof tool;
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = hwnd_;
  tool.uId = reinterpret_cast<UINT_PTR>(control);
  tool.lpszText = const_cast<char*>(text);
  SendMessageA(tooltip_, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
}

// The tooltip window comes first because the buttons and slots register with it as they are made.
// The callbacks read controller_ when they fire and not when they are set up, so the controls can
// exist before Attach.
void MainWindow::CreateControls() {
  tooltip_ = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0, hwnd_,
                             nullptr, instance_, nullptr);

  // The boot workspace: the boot list, FROM and TO.
  bootList_ = CreateChild("LISTBOX", "", WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, kBootListPlace, kIdBootList,
                          WS_EX_CLIENTEDGE);
  from_ = CreateChild("EDIT", "1", ES_AUTOHSCROLL, kFromPlace, kIdFrom, WS_EX_CLIENTEDGE);
  to_ = CreateChild("EDIT", "101", ES_AUTOHSCROLL, kToPlace, kIdTo, WS_EX_CLIENTEDGE);
  // FROM and TO share one subclass id and so one key filter; the search field gets another id. The
  // last argument comes back as `data` in EditProc, which has no other way to reach this object.
  SetWindowSubclass(from_, EditProc, kSubclassFromTo, reinterpret_cast<DWORD_PTR>(this));
  SetWindowSubclass(to_, EditProc, kSubclassFromTo, reinterpret_cast<DWORD_PTR>(this));

  // The status line.
  status_ = std::make_unique<Label>(&background_, boldFont_, ToColorRef(kStatusColour), DT_CENTER | DT_VCENTER);
  status_->Create(hwnd_, kStatusPlace);
  status_->SetText("Status");

  // The image buttons.
  for (const ImageButton& b : kImageButtons) {
    auto button = std::make_unique<PictureButton>();
    // The close and minimise buttons are recognised by id and drawn with fixed words; the other
    // buttons take theirs from the table.
    const std::string word = b.id == kCloseButton ? "close" : b.id == kMinimiseButton ? "minimise" : b.word;
    // Both looks are drawn once here, so hovering later just switches between two finished
    // pictures.
    button->normal.Create(b.place.width, b.place.height);
    DrawButtonPicture(button->normal, word, false);
    button->hover.Create(b.place.width, b.place.height);
    DrawButtonPicture(button->hover, word, true);
    button->Create(hwnd_, b.place);
    if (b.handCursor) button->cursor = hand_;
    // Copied so that the callbacks hold the number itself and not a reference into the loop.
    const int id = b.id;
    button->onMove = [this, id] {
      if (controller_) controller_->OnButtonHover(id);
    };
    button->onFocus = [this, focus = FocusOfCommand(id)] { OnFocused(focus); };
    button->onClick = [this, id] {
      if (controller_) controller_->OnButtonClick(id);
    };
    if (*b.tooltip) AddTooltip(button->hwnd(), b.tooltip);
    // Appended once per table entry, without skipping, so buttons_[i] belongs to kImageButtons[i].
    // ShowButtonPicture, FocusOf and ControlOf rely on this.
    buttons_.push_back(std::move(button));
  }

  // The player panel. A combo box's window reaches down over its list.
  Rect namesWithList = kNamesPlace;
  namesWithList.height += kNamesListHeight;
  names_ = CreateChild("COMBOBOX", "", CBS_DROPDOWNLIST | WS_VSCROLL, namesWithList, kIdNames);
  idLine_ = std::make_unique<Label>(&background_, boldFont_, ToColorRef(kIdLineColour), DT_CENTER | DT_VCENTER, true);
  idLine_->Create(hwnd_, kIdLinePlace);
  idLine_->SetText(kPlayerIdLineStart);
  search_ = CreateChild("EDIT", kPlayerSearchPrompt, ES_AUTOHSCROLL, kSearchPlace, kIdSearch, WS_EX_CLIENTEDGE);
  SetWindowSubclass(search_, EditProc, kSubclassSearch, reinterpret_cast<DWORD_PTR>(this));
  results_ = CreateChild("LISTBOX", "", WS_VSCROLL | WS_HSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, kResultsPlace,
                         kIdResults, WS_EX_CLIENTEDGE);

  // The texture slots and their number labels.
  for (int i = 0; i < kSlotCount; ++i) {
    const SlotPlace& place = kSlotPlaces[static_cast<std::size_t>(i)];
    auto label = std::make_unique<Label>(&background_, font_, ToColorRef(kSlotLabelEmpty), DT_LEFT | DT_TOP);
    label->Create(hwnd_, place.label);
    label->SetText("00");
    slotLabels_[static_cast<std::size_t>(i)] = std::move(label);

    // The slot index is captured by value in the callbacks and is also the position in slots_, so
    // the controller can use the number from OnSlotClick in ClearSlot or DrawSlot.
    auto slot = std::make_unique<Slot>();
    slot->Create(hwnd_, place.picture, WS_EX_CLIENTEDGE);
    slot->cursor = hand_;
    slot->onClick = [this, i] {
      if (controller_) controller_->OnSlotClick(i);
    };
    slot->onFocus = [this] { OnFocused(Focus::Slots); };
    slot->onRightClick = [this, i](int x, int y) {
      if (controller_) controller_->OnSlotMenu(i, WindowPoint{x, y});
    };
    AddTooltip(slot->hwnd(), kSlotTooltip);
    // The window text starts equal to the tooltip, as SetSlotTooltip keeps it later. slotInGame_
    // starts false, which matches this default text.
    SetWindowTextA(slot->hwnd(), kSlotTooltip);
    slot->Clear();
    slots_[static_cast<std::size_t>(i)] = std::move(slot);
  }

  // The link labels.
  for (const LinkLabel& l : kLinkLabels) {
    auto link = std::make_unique<Label>(&background_, linkFont_, ToColorRef(kLinkNormal), DT_LEFT | DT_TOP);
    link->Create(hwnd_, {l.x, kLinkY, l.width, kLinkHeight});
    link->SetText(l.caption);
    link->cursor = hand_;
    link->onMove = [this, n = l.link] {
      if (controller_) controller_->OnLinkHover(n);
    };
    link->onFocus = [this] { OnFocused(Focus::Links); };
    link->onClick = [this, n = l.link] {
      if (controller_) controller_->OnLinkClick(n);
    };
    // Stored under the link's own number, not its position in the table, since SetLinkColour and
    // ControlOf look it up by that number.
    links_[static_cast<std::size_t>(l.link)] = std::move(link);
  }

  // The banner strips; only the right one takes clicks.
  left_.control.Create(hwnd_, kLeftBannerPlace);
  right_.control.Create(hwnd_, kRightBannerPlace);
  right_.control.onClick = [this] {
    if (controller_) controller_->OnRightBannerClick();
  };
}

// This one object serves as the first four views, and the two strips as the banner views. They and
// the factory at the end point back into this window, so it must outlive whatever uses the result.
MainViews MainWindow::Views() {
  return MainViews{*this, *this, *this, *this, left_, right_, [this]() -> std::unique_ptr<AboutView> {
                      AboutWindow::Events events;
                      // The events go through this window and test controller_ when they happen,
                      // so a detached controller is not called from an About window that is still
                      // open.
                      events.logoClicked = [this](AboutLogo logo) {
                        if (controller_) controller_->OnAboutLogoClicked(logo);
                      };
                      events.closedByUser = [this] {
                        if (controller_) controller_->OnAboutClosed();
                      };
                      return std::make_unique<AboutWindow>(instance_, hwnd_, hand_, std::move(events));
                    }};
}

// Centres on the primary screen. With a 927 x 667 window on 1920 x 1080, x is 993 / 2 = 496 and y
// is 413 / 2 = 206, both rounded down. The window was created at 0, 0 and hidden, so it is not
// seen to move.
void MainWindow::Show() {
  const int x = (GetSystemMetrics(SM_CXSCREEN) - kMainWidth) / 2;
  const int y = (GetSystemMetrics(SM_CYSCREEN) - kMainHeight) / 2;
  SetWindowPos(hwnd_, nullptr, x, y, kMainWidth, kMainHeight, SWP_NOZORDER);
  ShowWindow(hwnd_, SW_SHOWNORMAL);
  UpdateWindow(hwnd_);
}

// ---- MainView

void MainWindow::ShowButtonPicture(int id, ButtonPicture picture) {
  // An id that is not in the table changes nothing.
  for (std::size_t i = 0; i < kImageButtons.size(); ++i)
    if (kImageButtons[i].id == id) buttons_[i]->Show(picture == ButtonPicture::Hover);
}

void MainWindow::SetLinkColour(int index, Rgb colour) {
  if (index >= 0 && index < kLinkCount) links_[static_cast<std::size_t>(index)]->SetColour(ToColorRef(colour));
}

// There is no title bar to drag, so Windows is told that the press was on one. The capture must be
// released first, or the system's move loop would not get the mouse. The message falls through
// Handle to DefWindowProcA, and the call returns when the drag ends.
void MainWindow::StartWindowDrag() {
  ReleaseCapture();
  SendMessageA(hwnd_, WM_NCLBUTTONDOWN, HTCAPTION, 0);
}

void MainWindow::Minimise() { ShowWindow(hwnd_, SW_MINIMIZE); }

void MainWindow::EndProgram() {
  // Can be reached from the controller and from WM_CLOSE, so a second call must do nothing. The
  // window is hidden, not destroyed; the destructor does that after the message loop has ended.
  if (ended_) return;
  ended_ = true;
  ShowWindow(hwnd_, SW_HIDE);
  PostQuitMessage(0);
}

// ---- WorkspaceView

void MainWindow::SetBootList(const std::vector<std::string>& entries) {
  // Drawing is held back while the list is refilled, so a long list does not repaint for each
  // entry. Nothing shows until redraw is on again and the list is invalidated.
  SendMessageA(bootList_, WM_SETREDRAW, FALSE, 0);
  SendMessageA(bootList_, LB_RESETCONTENT, 0, 0);
  // The list box was created without LBS_SORT, so entries keep the vector's order and a list
  // position is also an index into `entries`.
  for (const std::string& e : entries) SendMessageA(bootList_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(e.c_str()));
  SendMessageA(bootList_, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(bootList_, nullptr, TRUE);
}

// A position of -1 clears the selection.
void MainWindow::SelectBoot(int position) {
  // LB_SETCURSEL raises no LBN_SELCHANGE.
  SendMessageA(bootList_, LB_SETCURSEL, static_cast<WPARAM>(position), 0);
}

std::string MainWindow::TextOf(HWND control) const {
  // The length leaves out the terminator, but GetWindowTextA writes one. For "101", n is 3, the
  // buffer holds 4 bytes, and the resize drops the last.
  const int n = GetWindowTextLengthA(control);
  std::string text(static_cast<std::size_t>(n) + 1, '\0');
  GetWindowTextA(control, text.data(), n + 1);
  text.resize(static_cast<std::size_t>(n));
  return text;
}

std::string MainWindow::FromText() { return TextOf(from_); }
std::string MainWindow::ToText() { return TextOf(to_); }

void MainWindow::SetSlotTooltip(int slot, const std::string& text) {
  // The index is not checked here: callers test the range first.
  HWND control = slots_[static_cast<std::size_t>(slot)]->hwnd();
  TOOLINFOA tool{};
  tool.cbSize = sizeof tool;
  tool.hwnd = hwnd_;
  tool.uId = reinterpret_cast<UINT_PTR>(control);
  tool.lpszText = const_cast<char*>(text.c_str());
  SendMessageA(tooltip_, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&tool));
  SetWindowTextA(control, text.c_str());
}

void MainWindow::ClearSlot(int slot) {
  if (slot < 0 || slot >= kSlotCount) return;
  slots_[static_cast<std::size_t>(slot)]->Clear();
  // The flag records that the tooltip differs from the default, so a slot that still has the
  // default text is spared the update.
  if (slotInGame_[static_cast<std::size_t>(slot)]) {
    slotInGame_[static_cast<std::size_t>(slot)] = false;
    SetSlotTooltip(slot, kSlotTooltip);
  }
}

void MainWindow::DrawSlot(int slot, const PictureRef& picture) {
  // A null picture or a slot out of range is ignored. Tooltip and flag stay as they are; ClearSlot
  // is what sets them back.
  if (slot >= 0 && slot < kSlotCount && picture) slots_[static_cast<std::size_t>(slot)]->Draw(*picture);
}

void MainWindow::DrawGameTexture(int slot, const PictureRef& picture, const std::string& tooltip) {
  if (slot < 0 || slot >= kSlotCount || !picture) return;
  slots_[static_cast<std::size_t>(slot)]->DrawInGame(*picture, tagFont_);
  // Set together with the tooltip, so that the next ClearSlot knows it has to restore the default
  // text.
  slotInGame_[static_cast<std::size_t>(slot)] = true;
  SetSlotTooltip(slot, tooltip);
}

void MainWindow::DrawTaggedSlot(int slot, const PictureRef& picture, const std::string& tag, const std::string& tooltip) {
  if (slot < 0 || slot >= kSlotCount || !picture) return;
  slots_[static_cast<std::size_t>(slot)]->DrawTagged(*picture, tag, tagFont_);
  slotInGame_[static_cast<std::size_t>(slot)] = true;
  SetSlotTooltip(slot, tooltip);
}

void MainWindow::SetSlotLabel(int slot, const std::string& text) {
  if (slot < 0 || slot >= kSlotCount) return;
  Label& label = *slotLabels_[static_cast<std::size_t>(slot)];
  // The label was created in the plain font and the empty colour. The first text set here moves it
  // to the bold boot look, and ClearSlot does not undo that.
  label.SetFont(boldFont_);
  label.SetColour(ToColorRef(kSlotLabelBoot));
  label.SetText(text);
}

// ---- RunView

void MainWindow::SetStatus(const std::string& text) { status_->SetText(text); }

// A disabled window takes no mouse or keyboard input, and neither do its child controls.
// RestoreFocus checks for this state before it moves the focus.
void MainWindow::SetWindowEnabled(bool enabled) { EnableWindow(hwnd_, enabled ? TRUE : FALSE); }

// ---- PlayerPanelView

void MainWindow::SetNames(const std::vector<std::string>& names) {
  // Emptying the box also drops its selection. It has no CBS_SORT, so the index that
  // OnPlayerNameChosen reports is the position in `names`.
  SendMessageA(names_, CB_RESETCONTENT, 0, 0);
  for (const std::string& n : names) SendMessageA(names_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(n.c_str()));
}

// CB_SETCURSEL raises no CBN_SELCHANGE, so a choice made by the controller does not come back to
// it as one made by the user. An index of -1 clears the selection.
void MainWindow::SelectName(int index) { SendMessageA(names_, CB_SETCURSEL, static_cast<WPARAM>(index), 0); }

void MainWindow::SetIdLine(const std::string& text) { idLine_->SetText(text); }

void MainWindow::SetResults(const std::vector<std::string>& entries) {
  // As with the boot list, there is no sorting, so a result's index is its position in `entries`.
  SendMessageA(results_, LB_RESETCONTENT, 0, 0);
  for (const std::string& e : entries) SendMessageA(results_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(e.c_str()));
}

// A list box does not work out its scroll width by itself. The text is measured in font_, the font
// the list draws with; another font would give a wrong width. Entries wider than this text cannot
// be scrolled fully into view.
void MainWindow::SetResultExtentFor(const std::string& text) {
  HDC dc = GetDC(results_);
  HGDIOBJ old = SelectObject(dc, font_);
  SIZE size{};
  GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
  // The old font must be back in the device context before it is released.
  SelectObject(dc, old);
  ReleaseDC(results_, dc);
  SendMessageA(results_, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(size.cx), 0);
}

// Setting the text sends no WM_CHAR, so the controller gets no OnPlayerSearchKey for its own
// change.
void MainWindow::SetSearchText(const std::string& text) { SetWindowTextA(search_, text.c_str()); }

// ---- messages

LRESULT MainWindow::Handle(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  // Messages come before CreateWindowEx returns the handle.
  if (!hwnd_) hwnd_ = hwnd;
  // The shell made the taskbar button (again, after Explorer restarted).
  if (taskbar_ && msg && msg == Win32Taskbar::ButtonCreatedMessage()) {
    // This message's number is registered at run time, so it cannot be a case label below. Zero
    // would mean that registration failed, hence the test that msg is not zero.
    taskbar_->OnButtonCreated();
    return 0;
  }
  switch (msg) {
    case WM_ERASEBKGND:
      // Reports the background as erased. WM_PAINT covers it anyway, and erasing first would
      // flicker.
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd_, &ps);
      const RECT& r = ps.rcPaint;
      // Copies just the part that needs painting. The picture is as large as the window, so source
      // and target share coordinates: a dirty area from 10, 20 to 110, 70 copies 100 x 50 pixels
      // from 10, 20.
      BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, background_.dc(), r.left, r.top, SRCCOPY);
      EndPaint(hwnd_, &ps);
      return 0;
    }
    // Mouse messages of the window itself come from its free spots: the
    // controls take their own.
    case WM_MOUSEMOVE:
      if (controller_) controller_->OnBackgroundMove();
      return 0;
    case WM_LBUTTONDOWN:
      if (controller_) controller_->OnMouseDown(MouseButton::Left, true);
      return 0;
    case WM_RBUTTONDOWN:
      if (controller_) controller_->OnMouseDown(MouseButton::Right, true);
      return 0;
    case WM_MBUTTONDOWN:
      if (controller_) controller_->OnMouseDown(MouseButton::Middle, true);
      return 0;
    case WM_TIMER:
      if (controller_) controller_->OnTimer(static_cast<int>(wp));
      return 0;
    // Back from a message box or another program: the focus goes to the
    // control that had it, not to the window.
    case WM_ACTIVATE:
      // The high word is set while the window is minimised, when no control should get the focus.
      // Returning here skips DefWindowProcA, which would give the focus to the window itself.
      if (LOWORD(wp) != WA_INACTIVE && !HIWORD(wp)) {
        RestoreFocus();
        return 0;
      }
      break;
    case WM_SETFOCUS:
      RestoreFocus();
      return 0;
    case WM_DROPFILES:
      OnDropFiles(reinterpret_cast<HDROP>(wp));
      return 0;
    // A context menu asked for from the keyboard in a way PreTranslate does
    // not see (the controls pass it up); a mouse's comes to the slots.
    case WM_CONTEXTMENU:
      // Windows sends -1, -1 as the position when the keyboard asked for the menu. The words must
      // be read as signed: 0xFFFF becomes -1 only through the cast to short.
      if (controller_ && static_cast<short>(LOWORD(lp)) == -1 && static_cast<short>(HIWORD(lp)) == -1 &&
          controller_->OnContextMenuKey(FocusOf(reinterpret_cast<HWND>(wp))))
        return 0;
      break;
    case WM_COMMAND:
      OnCommand(LOWORD(wp), HIWORD(wp));
      return 0;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX: {
      HDC dc = reinterpret_cast<HDC>(wp);
      // The text background and the returned brush use the same colour, so no box shows around the
      // letters. The brush remains this window's property and must live as long as the controls.
      SetBkColor(dc, ToColorRef(kInputBackground));
      SetTextColor(dc, ToColorRef(kInputText));
      return reinterpret_cast<LRESULT>(inputBrush_);
    }
    case WM_CTLCOLORSTATIC:
      // Covers the name selector and its direct children; other static controls fall through to
      // the default colours.
      if (reinterpret_cast<HWND>(lp) == names_ || GetParent(reinterpret_cast<HWND>(lp)) == names_) {
        SetBkColor(reinterpret_cast<HDC>(wp), ToColorRef(kInputBackground));
        return reinterpret_cast<LRESULT>(inputBrush_);
      }
      break;
    case WM_CLOSE:
      // Closing from the task bar works like the close button.
      if (controller_ && !ended_)
        controller_->OnButtonClick(kCloseButton);
      else
        EndProgram();
      // Not passed on, because DefWindowProcA would destroy the window here, while the controller
      // may still be drawing to it.
      return 0;
    case WM_DESTROY:
      // Posts no quit message: EndProgram is what ends the message loop.
      return 0;
    default:
      break;
  }
  return DefWindowProcA(hwnd_, msg, wp, lp);
}

// Focus notices feed OnFocused, and selection changes fetch the current index from the control.
// The lists answer -1 when nothing is selected, and such an index is not passed on.
void MainWindow::OnCommand(int id, int code) {
  if (!controller_) return;
  switch (id) {
    case kIdBootList:
      if (code == LBN_SETFOCUS) OnFocused(Focus::BootList);
      if (code == LBN_SELCHANGE) {
        const int position = static_cast<int>(SendMessageA(bootList_, LB_GETCURSEL, 0, 0));
        if (position >= 0) controller_->OnBootSelected(position);
      }
      break;
    case kIdFrom:
      if (code == EN_SETFOCUS) OnFocused(Focus::From);
      break;
    case kIdTo:
      if (code == EN_SETFOCUS) OnFocused(Focus::To);
      break;
    case kIdNames:
      if (code == CBN_SETFOCUS) OnFocused(Focus::Names);
      if (code == CBN_SELCHANGE) {
        const int index = static_cast<int>(SendMessageA(names_, CB_GETCURSEL, 0, 0));
        if (index >= 0) controller_->OnPlayerNameChosen(index);
      }
      break;
    case kIdSearch:
      if (code == EN_SETFOCUS) OnFocused(Focus::Search);
      break;
    case kIdResults:
      if (code == LBN_SETFOCUS) OnFocused(Focus::Results);
      if (code == LBN_SELCHANGE) {
        const int index = static_cast<int>(SendMessageA(results_, LB_GETCURSEL, 0, 0));
        if (index >= 0) controller_->OnPlayerResultClicked(index);
      }
      break;
    default:
      break;
  }
}

// The subclass callback proper; the work is in HandleEdit, which runs inside CatchWindowFault.
LRESULT CALLBACK MainWindow::EditProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id, DWORD_PTR data) {
  return CatchWindowFault([&] { return HandleEdit(hwnd, msg, wp, lp, id, data); });
}

// One procedure serves three fields, told apart by `id`. Without a controller, typed characters go
// in unfiltered, but a paste into FROM or TO is filtered all the same.
LRESULT MainWindow::HandleEdit(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id, DWORD_PTR data) {
  auto* self = reinterpret_cast<MainWindow*>(data);
  // Ctrl+V, Shift+Insert and the context menu's Paste all come as WM_PASTE.
  if (msg == WM_PASTE && id == kSubclassFromTo) {
    PasteFiltered(hwnd);
    return 0;
  }
  if (msg == WM_CHAR && self->controller_) {
    const int code = static_cast<int>(wp);
    if (id == kSubclassFromTo) {
      // Ctrl with a letter also arrives as WM_CHAR, Ctrl+V for instance as code 22, so a verdict
      // can be an editing command as well as pass or refuse.
      switch (FilterKey(code)) {
        case KeyVerdict::Refuse:
          // Not inserted; the field's selection, if any, goes.
          SendMessageA(hwnd, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(""));
          return 0;
        case KeyVerdict::SelectAll: SendMessageA(hwnd, EM_SETSEL, 0, -1); return 0;
        case KeyVerdict::Copy: SendMessageA(hwnd, WM_COPY, 0, 0); return 0;
        case KeyVerdict::Cut: SendMessageA(hwnd, WM_CUT, 0, 0); return 0;
        // Sent to the same field, so it comes back through this procedure and ends in
        // PasteFiltered.
        case KeyVerdict::Paste: SendMessageA(hwnd, WM_PASTE, 0, 0); return 0;
        case KeyVerdict::Navigate: return 0;
        case KeyVerdict::Pass: break;
      }
      if (code == kEnterChar) return 0;  // Enter has no action of its own
    } else if (id == kSubclassSearch) {
      if (code == kEnterChar) {  // Enter searches; a single-line field would only beep
        self->controller_->OnPlayerSearchKey(code, self->TextOf(hwnd));
        return 0;
      }
      // The field handles the character first, so that TextOf includes it. With "ab" in the field
      // and "c" typed at the end, the controller gets "abc"; asked earlier, it would get "ab".
      LRESULT r = DefSubclassProc(hwnd, msg, wp, lp);
      if (self->controller_) self->controller_->OnPlayerSearchKey(code, self->TextOf(hwnd));
      return r;
    }
  }
  return DefSubclassProc(hwnd, msg, wp, lp);
}

// ---- keyboard, focus and drops

Focus MainWindow::FocusOf(HWND control) const {
  // For slots and links the answer names just the group; which one has the focus is kept by the
  // controller. The name selector also counts when a child window of it has the focus.
  if (!control) return Focus::None;
  if (control == bootList_) return Focus::BootList;
  if (control == from_) return Focus::From;
  if (control == to_) return Focus::To;
  if (control == names_ || GetParent(control) == names_) return Focus::Names;
  if (control == search_) return Focus::Search;
  if (control == results_) return Focus::Results;
  for (std::size_t i = 0; i < kImageButtons.size(); ++i)
    if (buttons_[i]->hwnd() == control) return FocusOfCommand(kImageButtons[i].id);
  for (const auto& slot : slots_)
    if (slot->hwnd() == control) return Focus::Slots;
  for (const auto& link : links_)
    if (link && link->hwnd() == control) return Focus::Links;
  return Focus::None;
}

// The reverse of FocusOf. A Focus value does not say which slot or link is meant, so the
// controller is asked, and an index out of range gives null.
HWND MainWindow::ControlOf(Focus focus) const {
  switch (focus) {
    case Focus::BootList: return bootList_;
    case Focus::From: return from_;
    case Focus::To: return to_;
    case Focus::Names: return names_;
    case Focus::Search: return search_;
    case Focus::Results: return results_;
    case Focus::Slots: {
      const int slot = controller_ ? controller_->focusedSlot() : 0;
      return slot >= 0 && slot < kSlotCount ? slots_[static_cast<std::size_t>(slot)]->hwnd() : nullptr;
    }
    case Focus::Links: {
      const int link = controller_ ? controller_->focusedLink() : 0;
      return link >= 0 && link < kLinkCount ? links_[static_cast<std::size_t>(link)]->hwnd() : nullptr;
    }
    case Focus::None: return nullptr;
    default: break;
  }
  // The remaining values belong to image buttons and are matched through the same FocusOfCommand
  // that set up their callbacks.
  for (std::size_t i = 0; i < kImageButtons.size(); ++i)
    if (FocusOfCommand(kImageButtons[i].id) == focus) return buttons_[i]->hwnd();
  return nullptr;
}

bool MainWindow::PreTranslate(const MSG& msg) {
  // Must be called before a message is translated and dispatched. When it returns true the caller
  // has to drop the message, or the control would act on the key as well.
  if (!controller_ || (msg.message != WM_KEYDOWN && msg.message != WM_KEYUP && msg.message != WM_SYSKEYDOWN))
    return false;
  if (msg.hwnd != hwnd_ && !IsChild(hwnd_, msg.hwnd)) return false;  // another window's keys
  // The context-menu key and Shift+F10 (a system key, as F10 is).
  if (msg.message != WM_KEYUP &&
      (msg.wParam == VK_APPS || (msg.wParam == VK_F10 && GetKeyState(VK_SHIFT) < 0)))
    return controller_->OnContextMenuKey(FocusOf(msg.hwnd));
  // Other system keys stay with Windows, such as Alt+F4, which arrives later as WM_CLOSE.
  if (msg.message == WM_SYSKEYDOWN) return false;
  Key key;
  switch (msg.wParam) {
    case VK_TAB: key = Key::Tab; break;
    case VK_SPACE: key = Key::Space; break;
    case VK_RETURN: key = Key::Enter; break;
    case VK_LEFT: key = Key::Left; break;
    case VK_RIGHT: key = Key::Right; break;
    case VK_UP: key = Key::Up; break;
    case VK_DOWN: key = Key::Down; break;
    case VK_F1: key = Key::Help; break;
    default: return false;
  }
  // Bit 30 of a key-down's lParam: the key was down already (the
  // keyboard's auto-repeat).
  const KeyStroke stroke = msg.message == WM_KEYUP      ? KeyStroke::Release
                           : (msg.lParam & (1L << 30)) ? KeyStroke::Repeat
                                                       : KeyStroke::Press;
  // An open drop-down list of the name selector keeps its keys.
  if (msg.hwnd != hwnd_ && FocusOf(msg.hwnd) == Focus::Names && SendMessageA(names_, CB_GETDROPPEDSTATE, 0, 0))
    return false;
  // A release is recognised by its message before bit 30 is looked at, because that bit is set in
  // every key-up too and would make it look like a repeat.
  const KeyOutcome outcome = controller_->OnKey(FocusOf(msg.hwnd), key, GetKeyState(VK_SHIFT) < 0, stroke);
  if (!outcome.handled) return false;
  // A moveTo of None gives a null handle and leaves the focus where it is; the key still counts as
  // handled.
  if (HWND target = ControlOf(outcome.moveTo)) SetFocus(target);
  return true;
}

// The flag tells the controller whether the focus is merely being put back or has really moved.
void MainWindow::OnFocused(Focus focus) {
  if (controller_) controller_->OnFocus(focus, restoringFocus_);
}

void MainWindow::RestoreFocus() {
  // SetFocus can bring further focus messages before it returns; the flag stops them from starting
  // a second restore.
  if (!controller_ || restoringFocus_) return;
  HWND target = ControlOf(controller_->FocusToRestore());
  if (!target || !IsWindowEnabled(hwnd_)) return;
  // The control reports its new focus while SetFocus is still running, so the flag has to be set
  // around exactly this call for OnFocused to see it.
  restoringFocus_ = true;
  SetFocus(target);
  restoringFocus_ = false;
}

void MainWindow::OnDropFiles(HDROP drop) {
  // The slot under the pointer: its position when the drop arrived, mapped
  // into this window's own coordinates by the system. The drop's own point
  // (DragQueryPoint) is in the units of whoever made the drop, which at 125
  // to 200 % scaling need not be this window's: a scaled window would take
  // the drop on another slot.
  const DWORD position = GetMessagePos();
  // Screen coordinates are negative on a monitor left of or above the primary one. The cast to
  // short keeps the sign: 0xFF38 becomes -200, not 65336.
  POINT at{static_cast<short>(LOWORD(position)), static_cast<short>(HIWORD(position))};
  ScreenToClient(hwnd_, &at);
  std::vector<std::string> paths;
  const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    // Wide, as UTF-8: a name outside the system's code page comes whole.
    const UINT length = DragQueryFileW(drop, i, nullptr, 0);
    // DragQueryFileW returns the length without the terminator but writes one, so the buffer is
    // one longer and is cut back afterwards. A name of 8 characters needs 9.
    std::wstring path(length + 1, L'\0');
    DragQueryFileW(drop, i, path.data(), length + 1);
    path.resize(length);
    paths.push_back(Utf8FromWide(path));
  }
  // Frees the drop's memory, so the names have to be copied out before this.
  DragFinish(drop);
  if (controller_) controller_->OnFilesDropped(SlotAt(at.x, at.y), paths);
}

void MainWindow::PasteFiltered(HWND field) {
  // Leaves the field untouched when there is no text or another program holds the clipboard open.
  if (!IsClipboardFormatAvailable(CF_TEXT) || !OpenClipboard(field)) return;
  std::string text;
  if (HANDLE data = GetClipboardData(CF_TEXT)) {
    if (const char* chars = static_cast<const char*>(GlobalLock(data))) {
      // The handle belongs to the clipboard: the text is copied while it is locked, up to the
      // first null character, and the handle is unlocked but not freed.
      text = chars;
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  const std::string kept = FilterPastedText(text);
  // Goes in at the caret or over the selection, and can be undone. It passes through neither
  // WM_CHAR nor WM_PASTE, so the text must have been filtered by now.
  SendMessageA(field, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(kept.c_str()));
}

}  // namespace tarvex
