/*
 * Shows the about box as a popup window whose face is one picture, painted once in the constructor
 * and copied to the screen at each WM_PAINT. Register has to run before the first AboutWindow is
 * made, since CreateWindowExA finds the class by its name. The labels and click areas are child
 * windows laid over the picture. A close by the user goes through WM_CLOSE to Close and then to
 * closedByUser, while a direct call of Close does not call back.
 */
#include "app/win/about_window_win.h"

// clang-format off
#include "platform/win/windows_lean.h"
#include <commctrl.h>
// clang-format on

#include "app/win/artwork_win.h"

namespace tarvex {

namespace {
constexpr const char* kAboutClass = "TarvexAbout";
constexpr int kClientWidth = 369, kClientHeight = 286;
constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD kExStyle = WS_EX_TOOLWINDOW;

struct Logo {
  AboutLogo logo;
  Rect place;
  const char* tooltip;
};
// The places are written again as plain coordinates in DrawAboutPicture, so a logo has to be moved
// in both. The left one covers x 7 to 170 and y 3 to 93, the crest's rectangle there.
constexpr Logo kLogos[3] = {
    {AboutLogo::Left, {7, 3, 163, 90}, "Visit the QUOR modding group's web site"},
    {AboutLogo::Middle, {174, 2, 79, 86}, "Visit the Tarvex mod web site"},
    {AboutLogo::Right, {267, 6, 88, 83}, "Visit the community web site"},
};
}  // namespace

void AboutWindow::Register(HINSTANCE instance) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = WindowProcedure<AboutWindow>::Proc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = CreateSolidBrush(RGB(224, 224, 224));
  wc.lpszClassName = kAboutClass;
  RegisterClassA(&wc);
}

AboutWindow::AboutWindow(HINSTANCE instance, HWND mainWindow, HCURSOR hand, Events events)
    : events_(std::move(events)) {
  picture_.Create(kClientWidth, kClientHeight);
  DrawAboutPicture(picture_);
  font_ = MakeFont(13, true);

  RECT frame{0, 0, kClientWidth, kClientHeight};
  // Grows the client rectangle to the outer one; its left and top turn negative, so the size is
  // taken as right - left and bottom - top.
  AdjustWindowRectEx(&frame, kStyle, FALSE, kExStyle);
  // Owned by nobody: an owned window would stay above the main window and
  // go with it when the main window is minimised.
  (void)mainWindow;
  hwnd_ = CreateWindowExA(kExStyle, kAboutClass, "", kStyle, CW_USEDEFAULT, CW_USEDEFAULT, frame.right - frame.left,
                          frame.bottom - frame.top, nullptr, nullptr, instance, nullptr);
  AttachWindowObject(hwnd_, this);
  SendMessageA(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);

  const COLORREF yellow = RGB(255, 255, 128);
  version_ = std::make_unique<Label>(&picture_, font_, yellow, DT_LEFT | DT_TOP);
  version_->Create(hwnd_, {64, 263, 89, 17});
  build_ = std::make_unique<Label>(&picture_, font_, yellow, DT_LEFT | DT_TOP);
  build_->Create(hwnd_, {192, 263, 170, 17});

  tooltip_ = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0, hwnd_,
                             nullptr, instance, nullptr);
  for (int i = 0; i < 3; ++i) {
    auto area = std::make_unique<ClickArea>(&picture_);
    area->Create(hwnd_, kLogos[i].place);
    area->cursor = hand;
    const AboutLogo logo = kLogos[i].logo;
    // Captures logo by value, because the loop's variable is gone by the time of a click.
    area->onClick = [this, logo] {
      if (events_.logoClicked) events_.logoClicked(logo);
    };
    TOOLINFOA tool{};
    tool.cbSize = sizeof tool;
    // TTF_IDISHWND makes uId a window handle, and TTF_SUBCLASS lets the tooltip watch that
    // window's mouse messages without any relaying here.
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = hwnd_;
    tool.uId = reinterpret_cast<UINT_PTR>(area->hwnd());
    tool.lpszText = const_cast<char*>(kLogos[i].tooltip);
    SendMessageA(tooltip_, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
    logos_[i] = std::move(area);
  }
}

AboutWindow::~AboutWindow() {
  Close();
  if (font_) DeleteObject(font_);
}

void AboutWindow::SetTitle(const std::string& text) { SetWindowTextA(hwnd_, text.c_str()); }
void AboutWindow::SetVersion(const std::string& text) { version_->SetText(text); }
void AboutWindow::SetBuild(const std::string& text) { build_->SetText(text); }

// Centres the outer frame on the primary screen: a width of 380 on a screen of 1280 gives x = 450.
void AboutWindow::Show() {
  RECT r;
  GetWindowRect(hwnd_, &r);
  const int w = r.right - r.left, h = r.bottom - r.top;
  SetWindowPos(hwnd_, nullptr, (GetSystemMetrics(SM_CXSCREEN) - w) / 2, (GetSystemMetrics(SM_CYSCREEN) - h) / 2, 0,
               0, SWP_NOSIZE | SWP_NOZORDER);
  ShowWindow(hwnd_, SW_SHOWNORMAL);
  SetForegroundWindow(hwnd_);
}

// May be called repeatedly: a null hwnd_ marks the box as closed. The link to this object is cut
// before DestroyWindow, which sends further messages. The tooltip is owned by the window and is
// destroyed with it. SetVersion and SetBuild must not be called afterwards, as their labels are
// gone.
void AboutWindow::Close() {
  if (!hwnd_) return;
  HWND h = hwnd_;
  // The child controls go with the window; forget them first.
  version_.reset();
  build_.reset();
  for (auto& l : logos_) l.reset();
  hwnd_ = nullptr;
  DetachWindowObject(h);
  DestroyWindow(h);
}

LRESULT AboutWindow::Handle(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_ERASEBKGND:
      // Claims the background as erased, which avoids flicker; WM_PAINT covers the whole client
      // area.
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      BitBlt(dc, 0, 0, kClientWidth, kClientHeight, picture_.dc(), 0, 0, SRCCOPY);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_KEYDOWN:
      // Escape and Enter close the box as its close box does.
      if (wp == VK_ESCAPE || wp == VK_RETURN) {
        PostMessageA(hwnd, WM_CLOSE, 0, 0);
        return 0;
      }
      break;
    case WM_CLOSE: {
      // Copied first, so that the function outlives this object if the call destroys it; no member
      // is touched after the call.
      auto closed = events_.closedByUser;
      Close();
      if (closed) closed();
      return 0;
    }
    default:
      break;
  }
  return DefWindowProcA(hwnd, msg, wp, lp);
}

}  // namespace tarvex
