/*
 * Turns window messages into a call of the virtual Paint and into the owner's callbacks, for small
 * child windows of one shared class. Register has to run before the first Create, and Create
 * before a text is set or a slot or banner is drawn, since that work needs hwnd(). Slots and
 * banners draw into bitmaps they keep, so their Paint copies finished pixels, while a label
 * composes its picture anew at each paint. Keyboard focus is not stored: painting asks GetFocus,
 * and the focus messages trigger the repaint.
 */
#include "app/win/controls_win.h"

#include <algorithm>
#include <cstring>

#include "app/win/scale.h"

namespace tarvex {

namespace {
constexpr const char* kControlClass = "TarvexControl";
}

// A parent that was destroyed first took this window with it, hence IsWindow. Detaching precedes
// DestroyWindow, which sends messages at once, when the derived object and its Paint are already
// gone.
Control::~Control() {
  if (hwnd_ && IsWindow(hwnd_)) {
    DetachWindowObject(hwnd_);
    DestroyWindow(hwnd_);
  }
}

void Control::Register(HINSTANCE instance) {
  WNDCLASSA wc{};
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = WindowProcedure<Control>::Proc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = kControlClass;
  RegisterClassA(&wc);
}

void Control::Create(HWND parent, const Rect& place, DWORD exStyle) {
  hwnd_ = CreateWindowExA(exStyle, kControlClass, "", WS_CHILD | WS_VISIBLE, place.x, place.y, place.width,
                          place.height, parent, nullptr, reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(parent, GWLP_HINSTANCE)),
                          nullptr);
  // The object is tied to the window only now, so messages sent during CreateWindowExA, such as
  // WM_CREATE, do not reach Handle.
  AttachWindowObject(hwnd_, this);
}

void Control::Redraw() {
  if (hwnd_) InvalidateRect(hwnd_, nullptr, FALSE);
}

LRESULT Control::Handle(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_ERASEBKGND:
      // Reporting the background as erased avoids a flash before each paint; a Paint override
      // therefore has to cover the area itself.
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      RECT client;
      GetClientRect(hwnd, &client);
      Paint(dc, client);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_SETCURSOR:
      if (LOWORD(lp) == HTCLIENT) {
        SetCursor(cursor ? cursor : LoadCursor(nullptr, IDC_ARROW));
        return TRUE;
      }
      break;
    case WM_MOUSEMOVE:
      if (onMove) onMove();
      return 0;
    case WM_SETFOCUS:
      Redraw();
      if (onFocus) onFocus();
      return 0;
    case WM_KILLFOCUS:
      Redraw();
      return 0;
    case WM_LBUTTONDOWN:
      pressed_ = true;
      // With the capture, the button-up arrives here even when the pointer has left the control.
      SetCapture(hwnd);
      return 0;
    case WM_LBUTTONUP: {
      // Read before ReleaseCapture, which sends WM_CAPTURECHANGED straight back into Handle and so
      // clears pressed_.
      const bool wasPressed = pressed_;
      pressed_ = false;
      if (GetCapture() == hwnd) ReleaseCapture();
      RECT client;
      GetClientRect(hwnd, &client);
      // Captured coordinates can be negative: 3 pixels left of the control arrives as 65533, and
      // the cast to short makes it -3, which PtInRect rejects.
      POINT at{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
      if (wasPressed && PtInRect(&client, at) && onClick) onClick();
      return 0;
    }
    case WM_CAPTURECHANGED:
      // Losing the capture to another window cancels the press, so a later button-up does not
      // click.
      pressed_ = false;
      return 0;
    case WM_RBUTTONUP:
      if (onRightClick) {
        POINT at{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
        MapWindowPoints(hwnd, GetParent(hwnd), &at, 1);
        onRightClick(at.x, at.y);
        return 0;
      }
      // Without a handler, DefWindowProcA turns the button-up into WM_CONTEXTMENU.
      break;
    default:
      break;
  }
  return DefWindowProcA(hwnd, msg, wp, lp);
}

void PictureButton::Show(bool hovered) {
  // Repeated calls with the same state, as pointer moves can cause, must not repaint.
  if (hovered_ == hovered) return;
  hovered_ = hovered;
  Redraw();
}

void PictureButton::Paint(HDC dc, const RECT& client) {
  const Dib& picture = hovered_ ? hover : normal;
  if (picture.valid())
    BitBlt(dc, 0, 0, client.right, client.bottom, picture.dc(), 0, 0, SRCCOPY);
  if (GetFocus() == hwnd()) {
    RECT frame = client;
    InflateRect(&frame, -2, -2);
    DrawFocusRect(dc, &frame);
  }
}

// The picture's origin has to match the parent's client origin: a control at 150, 176 in its
// parent copies from 150, 176 of the picture.
void PaintBackgroundUnder(HWND hwnd, const Dib* picture, HDC dc, const RECT& client) {
  if (!picture || !picture->valid()) {
    FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
    return;
  }
  RECT place;
  GetWindowRect(hwnd, &place);
  MapWindowPoints(HWND_DESKTOP, GetParent(hwnd), reinterpret_cast<POINT*>(&place), 2);
  BitBlt(dc, 0, 0, client.right, client.bottom, picture->dc(), place.left, place.top, SRCCOPY);
}

// The text lives in the window itself, where Paint reads it back. Storing it does not repaint this
// window class, hence the Redraw.
void Label::SetText(const std::string& text) {
  SetWindowTextA(hwnd(), text.c_str());
  Redraw();
}

void Label::SetColour(COLORREF colour) {
  if (colour_ == colour) return;
  colour_ = colour;
  Redraw();
}

// The label never deletes the font, so the owner has to keep it alive while the label can paint.
void Label::SetFont(HFONT font) {
  font_ = font;
  Redraw();
}

void Label::Paint(HDC dc, const RECT& client) {
  // Draw off screen so that changing texts do not flicker.
  Dib buffer(client.right, client.bottom);
  if (!buffer.valid()) return;
  PaintBackgroundUnder(hwnd(), background_, buffer.dc(), client);
  char text[512] = {};
  GetWindowTextA(hwnd(), text, sizeof text);
  HGDIOBJ old = SelectObject(buffer.dc(), font_);
  SetBkMode(buffer.dc(), TRANSPARENT);
  SetTextColor(buffer.dc(), colour_);
  RECT r = client;
  if (border_) InflateRect(&r, -2, 0);
  DrawTextA(buffer.dc(), text, -1, &r, format_ | DT_NOPREFIX | DT_SINGLELINE);
  SelectObject(buffer.dc(), old);
  if (border_) FrameRect(buffer.dc(), &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  // A label with the keyboard focus (a link of the row) in a white frame.
  if (GetFocus() == hwnd()) FrameRect(buffer.dc(), &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  BitBlt(dc, 0, 0, client.right, client.bottom, buffer.dc(), 0, 0, SRCCOPY);
}

// A change of size discards the drawn picture and leaves the window colour until the next Draw.
void Slot::EnsureKept() {
  RECT client;
  GetClientRect(hwnd(), &client);
  if (kept_.width() != client.right || kept_.height() != client.bottom) {
    kept_.Create(client.right, client.bottom);
    FillRect(kept_.dc(), &client, GetSysColorBrush(COLOR_WINDOW));
  }
}

void Slot::Clear() {
  EnsureKept();
  RECT all{0, 0, kept_.width(), kept_.height()};
  FillRect(kept_.dc(), &all, GetSysColorBrush(COLOR_WINDOW));
  Redraw();
}

// Blends over whatever kept_ holds, so Clear has to come first if an earlier picture must not show
// through transparent parts.
void Slot::Draw(const Picture& picture) {
  EnsureKept();
  if (!kept_.valid()) return;
  const int w = kept_.width(), h = kept_.height();
  std::vector<std::uint32_t> scaled = SmoothScalePremultiplied(picture, w, h);
  if (scaled.empty()) return;
  Dib layer(w, h);
  if (!layer.valid()) return;
  std::memcpy(layer.bits(), scaled.data(), scaled.size() * sizeof(std::uint32_t));
  // AC_SRC_ALPHA expects colours already multiplied by their alpha, as the scaler delivers them;
  // the constant 255 adds no further fading.
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  AlphaBlend(kept_.dc(), 0, 0, w, h, layer.dc(), 0, 0, w, h, blend);
  Redraw();
}

void Slot::DrawInGame(const Picture& picture, HFONT tagFont) {
  Draw(picture);
  if (!kept_.valid()) return;
  const int w = kept_.width(), h = kept_.height();
  // Dimmed: a black layer over it at 45 % opacity.
  Dib shade(w, h);
  if (!shade.valid()) return;
  // The new bitmap is all zeros, thus black, and without AC_SRC_ALPHA its zero alpha is ignored.
  // 115 of 255 is about 45 %, so a channel of 200 drops to about 110. Frame and tag follow later
  // and stay undimmed.
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 115, 0};
  AlphaBlend(kept_.dc(), 0, 0, w, h, shade.dc(), 0, 0, w, h, blend);
  // The frame and the tag, in the grey of the slots' inactive labels.
  const COLORREF muted = RGB(150, 160, 175);
  HBRUSH frame = CreateSolidBrush(muted);
  RECT all{0, 0, w, h};
  FrameRect(kept_.dc(), &all, frame);
  DeleteObject(frame);
  DrawTag("in game", tagFont);
}

void Slot::DrawTagged(const Picture& picture, const std::string& text, HFONT tagFont) {
  Draw(picture);
  if (!kept_.valid()) return;
  DrawTag(text, tagFont);
}

void Slot::DrawTag(const std::string& text, HFONT tagFont) {
  const int h = kept_.height();
  HGDIOBJ oldFont = SelectObject(kept_.dc(), tagFont);
  SIZE extent{};
  GetTextExtentPoint32A(kept_.dc(), text.c_str(), static_cast<int>(text.size()), &extent);
  // For a text of 40 x 12 in a slot 100 high this gives 2, 84 to 48, 98: 3 pixels of margin at
  // each side, 1 above and below, and 2 to the slot's edges.
  RECT tag{2, h - extent.cy - 4, 2 + extent.cx + 6, h - 2};
  HBRUSH back = CreateSolidBrush(RGB(12, 15, 20));
  FillRect(kept_.dc(), &tag, back);
  DeleteObject(back);
  SetBkMode(kept_.dc(), TRANSPARENT);
  SetTextColor(kept_.dc(), RGB(200, 255, 0));
  DrawTextA(kept_.dc(), text.c_str(), -1, &tag, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(kept_.dc(), oldFont);
  GdiFlush();
  kept_.MakeOpaque();
  Redraw();
}

void Slot::Paint(HDC dc, const RECT& client) {
  // Lets a slot that was never drawn show the window colour. The focus frame below goes to the
  // window only, not into kept_, so a repaint removes it.
  EnsureKept();
  BitBlt(dc, 0, 0, client.right, client.bottom, kept_.dc(), 0, 0, SRCCOPY);
  // The keyboard's slot: a frame that shows on any picture, two pixels of
  // white outside, a black line inside them for light pictures, then the
  // dotted focus rectangle.
  if (GetFocus() == hwnd()) {
    RECT frame = client;
    FrameRect(dc, &frame, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    InflateRect(&frame, -1, -1);
    FrameRect(dc, &frame, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    InflateRect(&frame, -1, -1);
    FrameRect(dc, &frame, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    InflateRect(&frame, -1, -1);
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkColor(dc, RGB(255, 255, 255));
    DrawFocusRect(dc, &frame);
  }
}

void CopyPicture(Dib& target, const Picture& picture) {
  if (!target.valid()) return;
  // GDI may still hold back drawing such as Render's FillRect, which would otherwise land on top
  // of the pixels written here.
  GdiFlush();
  // A 200 x 60 picture on a 150 x 80 target copies 150 x 60; the lower 20 rows keep what they had.
  const int w = std::min(target.width(), picture.width), h = std::min(target.height(), picture.height);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      target.bits()[y * target.width() + x] =
          picture.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width) + static_cast<std::size_t>(x)] |
          0xFF000000u;
}

void BannerControl::Resize(int width, int height) {
  RECT r;
  GetWindowRect(hwnd(), &r);
  if (r.right - r.left == width && r.bottom - r.top == height) return;
  SetWindowPos(hwnd(), nullptr, 0, 0, std::max(width, 0), std::max(height, 0),
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  Render();
}

// At 0 only the outgoing picture shows, at 255 only the incoming one. Both stay in members so that
// Resize can render the same step again; a null one counts as plain window colour.
void BannerControl::Fade(const PictureRef& outgoing, const PictureRef& incoming, int opacity) {
  outgoing_ = outgoing;
  incoming_ = incoming;
  opacity_ = std::clamp(opacity, 0, 255);
  Render();
}

// Draws to the window directly instead of waiting for WM_PAINT, which comes only when the queue
// holds nothing else; frame_ then serves later paints.
void BannerControl::Render() {
  RECT client;
  GetClientRect(hwnd(), &client);
  if (client.right <= 0 || client.bottom <= 0) return;
  if (frame_.width() != client.right || frame_.height() != client.bottom) {
    frame_.Create(client.right, client.bottom);
    layer_.Create(client.right, client.bottom);
  }
  if (!frame_.valid() || !layer_.valid()) return;
  HBRUSH window = GetSysColorBrush(COLOR_WINDOW);
  // The outgoing picture alone, then the incoming one over it with one
  // constant opacity (no per-pixel alpha).
  FillRect(frame_.dc(), &client, window);
  if (outgoing_) CopyPicture(frame_, *outgoing_);
  FillRect(layer_.dc(), &client, window);
  if (incoming_) CopyPicture(layer_, *incoming_);
  // With opacity 64, a channel of 200 going to 100 becomes about 175. Where the incoming picture
  // does not reach, the layer's window colour fades in.
  BLENDFUNCTION blend{AC_SRC_OVER, 0, static_cast<BYTE>(opacity_), 0};
  AlphaBlend(frame_.dc(), 0, 0, client.right, client.bottom, layer_.dc(), 0, 0, client.right, client.bottom, blend);
  HDC dc = GetDC(hwnd());
  BitBlt(dc, 0, 0, client.right, client.bottom, frame_.dc(), 0, 0, SRCCOPY);
  ReleaseDC(hwnd(), dc);
}

void BannerControl::Paint(HDC dc, const RECT& client) {
  if (!frame_.valid()) {
    FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
    return;
  }
  BitBlt(dc, 0, 0, client.right, client.bottom, frame_.dc(), 0, 0, SRCCOPY);
}

// Repainting the parent's picture makes the area look invisible, while Control still delivers its
// clicks and cursor.
void ClickArea::Paint(HDC dc, const RECT& client) { PaintBackgroundUnder(hwnd(), background_, dc, client); }

}  // namespace tarvex
