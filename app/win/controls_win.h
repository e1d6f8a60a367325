// The program's own child controls: one window class whose windows hand
// their painting and mouse input to a small C++ object. Used for the image
// buttons, transparent labels, texture slots, banner strips and the about
// box's logo areas.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/layout.h"
#include "app/win/dib_win.h"
#include "app/win/window_procedure_win.h"
#include "platform/pictures.h"

namespace tarvex {

class Control {
 public:
  virtual ~Control();
  // Creates the window as a child of `parent` at `place`.
  void Create(HWND parent, const Rect& place, DWORD exStyle = 0);
  HWND hwnd() const { return hwnd_; }

  // Input, for the owner to fill in.
  std::function<void()> onMove;   // the pointer moved over the control
  std::function<void()> onClick;  // left button pressed and released on it
  std::function<void()> onFocus;  // it took the keyboard focus
  // Right button released on it, at a point of the parent's client area.
  std::function<void(int x, int y)> onRightClick;
  HCURSOR cursor = nullptr;       // null: the arrow

  static void Register(HINSTANCE instance);

 protected:
  virtual void Paint(HDC dc, const RECT& client) = 0;
  void Redraw();

 private:
  friend struct WindowProcedure<Control>;
  LRESULT Handle(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  HWND hwnd_ = nullptr;
  bool pressed_ = false;
};

// Shows one of two kept pictures; with the keyboard focus, a dotted frame
// inside.
class PictureButton final : public Control {
 public:
  Dib normal, hover;
  void Show(bool hovered);

 protected:
  void Paint(HDC dc, const RECT& client) override;

 private:
  bool hovered_ = false;
};

// A text over the part of a background picture it covers (a transparent
// label). The text is the window's own text, so other programs can read it.
class Label final : public Control {
 public:
  // `background` and its offset (the label's place on it) must outlive it.
  Label(const Dib* background, HFONT font, COLORREF colour, UINT format, bool border = false)
      : background_(background), font_(font), colour_(colour), format_(format), border_(border) {}
  void SetText(const std::string& text);
  void SetColour(COLORREF colour);
  void SetFont(HFONT font);

 protected:
  void Paint(HDC dc, const RECT& client) override;

 private:
  const Dib* background_;
  HFONT font_;
  COLORREF colour_;
  UINT format_;
  bool border_;
};

// A texture slot: a sunken picture area that keeps what was drawn into it;
// with the keyboard focus, a frame inside.
class Slot final : public Control {
 public:
  // Clears the kept picture to the window colour.
  void Clear();
  // Draws the picture scaled to the whole inner area, smoothly, alpha
  // blended over the window colour.
  void Draw(const Picture& picture);
  // Draws the game's own texture as Draw does, then marks it: dimmed, with
  // a thin frame and a small "in game" tag in `tagFont`.
  void DrawInGame(const Picture& picture, HFONT tagFont);
  // Draws a picture as Draw does with the small tag `text` in the corner,
  // in the "in game" tag's style.
  void DrawTagged(const Picture& picture, const std::string& text, HFONT tagFont);

 protected:
  void Paint(HDC dc, const RECT& client) override;

 private:
  void EnsureKept();
  void DrawTag(const std::string& text, HFONT tagFont);
  Dib kept_;
};

// A banner strip: the cross-fade of two pictures with one constant opacity.
class BannerControl final : public Control {
 public:
  void Resize(int width, int height);
  void Fade(const PictureRef& outgoing, const PictureRef& incoming, int opacity);

 protected:
  void Paint(HDC dc, const RECT& client) override;

 private:
  void Render();
  PictureRef outgoing_, incoming_;
  int opacity_ = 0;
  Dib frame_, layer_;
};

// An invisible click area over part of a background picture.
class ClickArea final : public Control {
 public:
  explicit ClickArea(const Dib* background) : background_(background) {}

 protected:
  void Paint(HDC dc, const RECT& client) override;

 private:
  const Dib* background_;
};

// Copies the part of `picture` at the window's place to `dc` (for controls
// that look transparent).
void PaintBackgroundUnder(HWND hwnd, const Dib* picture, HDC dc, const RECT& client);

// Draws a picture 1:1 at the top-left of `target` (cut off at its edges),
// ignoring the picture's alpha.
void CopyPicture(Dib& target, const Picture& picture);

}  // namespace tarvex
