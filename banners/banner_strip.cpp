/*
 * Runs two banner strips from timer ticks: one timer per strip picks the next picture, another
 * blends it in. Each strip keeps the names not yet shown in this cycle; selecting one removes it
 * and sets the incoming picture, the size and, on a clickable strip, the link. Fade steps draw
 * incoming over outgoing with rising opacity, and a finished fade makes the incoming picture the
 * outgoing one. BannerStrips maps timer ids to these calls and opens the right strip's link on a
 * click.
 */
#include "banners/banner_strip.h"

#include <utility>

#include "banners/banner_name.h"
#include "base/text_match.h"
#include "layout/game_files.h"

namespace tarvex {

ClockSeededRandom::ClockSeededRandom(Clock& clock)
    : engine_(static_cast<std::mt19937::result_type>(clock.NowMs())) {}

// The distribution's bounds are inclusive, hence n - 1; with n = 0 that would wrap to the largest
// value, so callers must pass at least 1.
std::size_t ClockSeededRandom::Below(std::size_t n) {
  return std::uniform_int_distribution<std::size_t>(0, n - 1)(engine_);
}

std::vector<std::string> ListBanners(FileSystem& files, const std::string& folder) {
  std::vector<std::string> names;
  for (auto& entry : files.List(folder, "*.jpg")) {
    // The listing's pattern may also take names whose short form ends in
    // .jpg ("a.jpgx"); only names that really end in ".jpg" count.
    const auto& n = entry.name;
    // The length test must come first: for a shorter name, size() - 4 would wrap and substr would
    // throw.
    if (!entry.isFolder && n.size() >= 4 && AnsiEqualNoCase(std::string_view(n).substr(n.size() - 4), ".jpg"))
      names.push_back(std::move(entry.name));
  }
  return names;
}

BannerStrip::BannerStrip(BannerStripSetup setup, BannerStripView& view, FileSystem& files, PictureDecoder& decoder,
                         Timers& timers, RandomSource& random)
    : setup_(std::move(setup)),
      view_(view),
      files_(files),
      decoder_(decoder),
      timers_(timers),
      random_(random),
      width_(setup_.width),
      height_(setup_.height) {}

// The fade starts even when the folder is empty; it then draws null pictures, and later rotations
// list the folder again.
void BannerStrip::Start() {
  StartFade();
  remaining_ = ListBanners(files_, setup_.folder);
  if (!remaining_.empty()) Select(0);
  timers_.Start(setup_.rotationTimer, kBannerRotationMs);
}

void BannerStrip::Rotate() {
  if (!remaining_.empty()) {
    std::size_t pick = random_.Below(remaining_.size());
    // Keeps the index valid for Select even if a random source answers n or more.
    if (pick >= remaining_.size()) pick = remaining_.size() - 1;
    Select(pick);
  }
  // A finished cycle (or an empty folder) lists the folder again; the next
  // tick chooses from the new list, so the banner just shown may come first.
  if (remaining_.empty()) remaining_ = ListBanners(files_, setup_.folder);
  StartFade();
}

void BannerStrip::Select(std::size_t index) {
  const std::string name = remaining_[index];
  // If decoding fails, the earlier picture stays, but the size and link below still come from the
  // new name.
  if (auto picture = decoder_.Decode(setup_.folder + name)) incoming_ = std::move(*picture);

  BannerName fields = ParseBannerName(name);
  // A missing number keeps the current value, not the initial one: "300`abc`x.jpg" after a 100 by
  // 20 banner gives 300 by 20.
  if (fields.width) width_ = *fields.width;
  if (fields.height) height_ = *fields.height;
  view_.SetSize(width_, height_);

  if (setup_.clickable) {
    link_ = fields.link;
    view_.SetHandCursor(!link_.empty());
  }
  remaining_.erase(remaining_.begin() + static_cast<std::ptrdiff_t>(index));
}

// Leaves outgoing_ alone, so a fade cut short by a rotation starts over from the last picture that
// was fully shown.
void BannerStrip::StartFade() {
  opacity_ = 0;
  fading_ = true;
  timers_.Start(setup_.fadeTimer, kBannerFadeMs);
}

void BannerStrip::FadeStep() {
  if (!fading_) return;  // a tick that was already queued when the fade ended
  opacity_ += kBannerFadeStep;
  if (opacity_ > 255) opacity_ = 255;
  view_.DrawFade(outgoing_, incoming_, opacity_);
  if (opacity_ < 255) return;
  opacity_ = 0;
  fading_ = false;
  timers_.Stop(setup_.fadeTimer);
  outgoing_ = incoming_;
}

// toolFolder has been moved from by the time the strips are built, so they read the member
// toolFolder_, which is declared, and thus initialised, before them.
BannerStrips::BannerStrips(BannerStripView& leftView, BannerStripView& rightView, FileSystem& files,
                           PictureDecoder& decoder, Timers& timers, Shell& shell, RandomSource& random,
                           const std::string& gameRoot, std::string toolFolder)
    : shell_(shell),
      gameRoot_(gameRoot),
      toolFolder_(std::move(toolFolder)),
      left_({GameFiles(gameRoot, toolFolder_).LeftBannerFolder(), false, kTimerTCOM, kTimerTA, kLeftStripGeometry.width,
             kLeftStripGeometry.height},
            leftView, files, decoder, timers, random),
      right_({GameFiles(gameRoot, toolFolder_).RightBannerFolder(), true, kTimerTADV, kTimerTA2, kRightStripGeometry.width,
              kRightStripGeometry.height},
             rightView, files, decoder, timers, random) {}

void BannerStrips::Start() {
  left_.Start();
  right_.Start();
}

bool BannerStrips::OnTimer(int id) {
  switch (id) {
    case kTimerTCOM: left_.Rotate(); return true;
    case kTimerTADV: right_.Rotate(); return true;
    case kTimerTA: left_.FadeStep(); return true;
    case kTimerTA2: right_.FadeStep(); return true;
    default: return false;
  }
}

void BannerStrips::OnRightClick() {
  // An empty, inert or refused link yields no launch, and the click does nothing.
  if (auto launch = BannerLinkTarget(right_.link(), gameRoot_, toolFolder_))
    shell_.Open(launch->target, "", launch->folder, ShowMode::Normal);
}

}  // namespace tarvex
