/*
 * Fills an about view from the main window's values, and keeps in one slot both the open box and
 * one the user closed that is not yet destroyed.
 */
#include "about/about_box.h"

#include <utility>

#include "base/link_settings.h"

namespace tarvex {

std::string AboutTitle(const std::string& mainCaption) {
  // Without the marker, find gives npos and substr keeps the whole caption.
  return mainCaption.substr(0, mainCaption.find(" .::")) + " | ABOUT";
}

AboutBox::AboutBox(std::unique_ptr<AboutView> view, Shell& shell, AboutSource source)
    : view_(std::move(view)), shell_(shell), source_(std::move(source)) {
  view_->SetTitle(AboutTitle(source_.mainCaption));
  view_->SetVersion(source_.version);
  view_->SetBuild(source_.build);
}

void AboutBox::OnLogoClicked(AboutLogo logo) {
  const char* address = logo == AboutLogo::Left ? GroupSiteAddress : CommunitySiteAddress;
  shell_.Open(address, "", source_.toolFolder, ShowMode::Normal);
}

AboutBoxSlot::AboutBoxSlot(Shell& shell, ViewFactory makeView) : shell_(shell), makeView_(std::move(makeView)) {}

void AboutBoxSlot::Open(const AboutSource& source) {
  Close();
  auto view = makeView_ ? makeView_() : nullptr;
  if (!view) return;
  box_ = std::make_unique<AboutBox>(std::move(view), shell_, source);
  box_->view().Show();
}

void AboutBoxSlot::Close() {
  closed_.reset();
  if (!box_) return;
  // box_ is emptied before the view closes, so a Closed() arriving during that call moves only
  // null. The local pointer destroys the box on return.
  auto box = std::move(box_);
  box->view().Close();
}

void AboutBoxSlot::Closed() { closed_ = std::move(box_); }

}  // namespace tarvex
