// The about box: title, version and build labels, and three logo links.
//
// AboutBoxSlot keeps at most one about box: opening it again closes the open
// one and creates a fresh one from the main window's current values.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/shell.h"

namespace tarvex {

// The left logo opens the group's site, the middle and right ones the
// community site.
enum class AboutLogo { Left, Middle, Right };

// What the about box takes from the main window when it is created.
struct AboutSource {
  std::string mainCaption;  // "Tarvex"
  std::string version;      // "1.0"
  std::string build;        // "October 11th 2009"
  std::string toolFolder;   // working folder of the launches
};

// The about box's caption: the main caption up to its first " .::", then
// " | ABOUT".
std::string AboutTitle(const std::string& mainCaption);

class AboutView {
 public:
  virtual ~AboutView() = default;
  virtual void SetTitle(const std::string& text) = 0;
  virtual void SetVersion(const std::string& text) = 0;
  virtual void SetBuild(const std::string& text) = 0;
  // Shows the box centred on the screen, non-modal.
  virtual void Show() = 0;
  // Closes the box's window. The view object is destroyed afterwards.
  virtual void Close() = 0;
};

class AboutBox {
 public:
  // Fills the view's title and labels from `source`.
  AboutBox(std::unique_ptr<AboutView> view, Shell& shell, AboutSource source);

  // A click on a logo area.
  void OnLogoClicked(AboutLogo logo);

  AboutView& view() { return *view_; }

 private:
  std::unique_ptr<AboutView> view_;
  Shell& shell_;
  AboutSource source_;
};

class AboutBoxSlot {
 public:
  using ViewFactory = std::function<std::unique_ptr<AboutView>()>;

  AboutBoxSlot(Shell& shell, ViewFactory makeView);

  // The "> About" link: closes the open box, if any, then creates and shows
  // a fresh one.
  void Open(const AboutSource& source);
  // The main window's close button: closes the open box, if any.
  void Close();
  // The user closed the box with its close box: forget it without closing
  // its window again. The view object lives on until the next Open or
  // Close (or the slot's end), so the window code may call this from the
  // box's own window procedure.
  void Closed();

  AboutBox* current() { return box_.get(); }

 private:
  Shell& shell_;
  ViewFactory makeView_;
  std::unique_ptr<AboutBox> box_;
  std::unique_ptr<AboutBox> closed_;  // closed by the user, not yet destroyed
};

}  // namespace tarvex
