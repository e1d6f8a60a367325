// The about box: a fixed tool window of 369 x 286 client pixels over
// its picture, with the version and build labels and three logo links.
#pragma once

#include <functional>
#include <memory>

#include "about/about_box.h"
#include "app/win/controls_win.h"
#include "app/win/window_procedure_win.h"

namespace tarvex {

class AboutWindow final : public AboutView {
 public:
  struct Events {
    std::function<void(AboutLogo)> logoClicked;
    std::function<void()> closedByUser;  // the close box
  };
  AboutWindow(HINSTANCE instance, HWND mainWindow, HCURSOR hand, Events events);
  ~AboutWindow() override;

  void SetTitle(const std::string& text) override;
  void SetVersion(const std::string& text) override;
  void SetBuild(const std::string& text) override;
  void Show() override;
  void Close() override;

  HWND hwnd() const { return hwnd_; }
  static void Register(HINSTANCE instance);

 private:
  friend struct WindowProcedure<AboutWindow>;
  LRESULT Handle(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  HWND hwnd_ = nullptr;
  HFONT font_ = nullptr;
  HWND tooltip_ = nullptr;
  Dib picture_;
  std::unique_ptr<Label> version_, build_;
  std::unique_ptr<ClickArea> logos_[3];
  Events events_;
};

}  // namespace tarvex
