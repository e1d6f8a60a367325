// The two banner strips along the bottom of the main window. Each shows the
// JPEG pictures of its folder one after another, every 3000 ms, in random
// order without repeats within a cycle, cross-fading in 17 steps. The
// right strip's pictures carry links in their file names (banner_name.h).
//
// The window code forwards the four timers' ticks (OnTimer) and clicks on
// the right strip (OnRightClick), and draws each strip through its
// BannerStripView.
#pragma once

#include <cstddef>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/pictures.h"
#include "platform/shell.h"
#include "platform/timers.h"

namespace tarvex {

// Timer ids: rotation and fade of the left strip (TCOM, TA) and of the
// right strip (TADV, TA2).
inline constexpr int kTimerTCOM = 701;
inline constexpr int kTimerTADV = 702;
inline constexpr int kTimerTA = 703;
inline constexpr int kTimerTA2 = 704;
inline constexpr unsigned kBannerRotationMs = 3000;
inline constexpr unsigned kBannerFadeMs = 1;
inline constexpr int kBannerFadeStep = 15;  // opacity added per fade step; 17 steps reach 255

// Where the strips sit in the main window and their size before the first
// banner.
struct StripGeometry {
  int x, y, width, height;
};
inline constexpr StripGeometry kLeftStripGeometry{8, 640, 200, 20};
inline constexpr StripGeometry kRightStripGeometry{563, 641, 350, 20};

class BannerStripView {
 public:
  virtual ~BannerStripView() = default;
  // The strip's new size; its top-left corner stays where it is.
  virtual void SetSize(int width, int height) = 0;
  // The pointing-hand cursor (true) or the ordinary arrow (false).
  virtual void SetHandCursor(bool hand) = 0;
  // Paints the strip: the background colour, `outgoing` at the top-left
  // corner, then a strip-sized area holding `incoming` at its top-left
  // corner on the background colour, blended over it with the constant
  // opacity `opacity`/255 (no per-pixel alpha). Either picture may be
  // null (nothing drawn for it); pictures larger than the strip are cut
  // off. The view keeps the latest call to repaint from.
  virtual void DrawFade(const PictureRef& outgoing, const PictureRef& incoming, int opacity) = 0;
};

// Chooses a position among n (n > 0), each equally likely.
class RandomSource {
 public:
  virtual ~RandomSource() = default;
  virtual std::size_t Below(std::size_t n) = 0;
};

// The program's random source, seeded from the clock.
class ClockSeededRandom final : public RandomSource {
 public:
  explicit ClockSeededRandom(Clock& clock);
  std::size_t Below(std::size_t n) override;

 private:
  std::mt19937 engine_;
};

struct BannerStripSetup {
  std::string folder;  // ends in a backslash, e.g. GameFiles::LeftBannerFolder()
  bool clickable = false;
  int rotationTimer = 0;
  int fadeTimer = 0;
  int width = 0;  // size before the first banner
  int height = 0;
};

// The "*.jpg" files of a folder, hidden and system ones included, folders
// excluded, in listing order; nothing for a missing folder.
std::vector<std::string> ListBanners(FileSystem& files, const std::string& folder);

class BannerStrip {
 public:
  BannerStrip(BannerStripSetup setup, BannerStripView& view, FileSystem& files, PictureDecoder& decoder,
              Timers& timers, RandomSource& random);

  // Start-up: the fade on from opacity 0, the folder listed and its first
  // banner selected, the rotation timer on.
  void Start();
  // Every 3000 ms: a random banner not yet shown in this cycle.
  void Rotate();
  // One step of the cross-fade; nothing when the fade is off.
  void FadeStep();

  const std::string& link() const { return link_; }  // the fading-in banner's link
  const std::vector<std::string>& remaining() const { return remaining_; }
  const PictureRef& incoming() const { return incoming_; }
  const PictureRef& outgoing() const { return outgoing_; }
  bool fading() const { return fading_; }
  int opacity() const { return opacity_; }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  void Select(std::size_t index);
  void StartFade();

  BannerStripSetup setup_;
  BannerStripView& view_;
  FileSystem& files_;
  PictureDecoder& decoder_;
  Timers& timers_;
  RandomSource& random_;
  std::vector<std::string> remaining_;
  PictureRef incoming_;
  PictureRef outgoing_;
  std::string link_;
  int opacity_ = 0;
  bool fading_ = false;
  int width_ = 0;
  int height_ = 0;
};

// Both strips, as the main window owns them.
class BannerStrips {
 public:
  // `gameRoot` ends in a backslash, `toolFolder` does not.
  BannerStrips(BannerStripView& leftView, BannerStripView& rightView, FileSystem& files, PictureDecoder& decoder,
               Timers& timers, Shell& shell, RandomSource& random, const std::string& gameRoot,
               std::string toolFolder);

  // Start-up: fills both strips and starts their four timers.
  void Start();
  // A timer tick; false when the id is not one of the banner timers.
  bool OnTimer(int id);
  // A click on the right strip: follows the link of the banner fading in.
  void OnRightClick();

  BannerStrip& left() { return left_; }
  BannerStrip& right() { return right_; }

 private:
  Shell& shell_;
  std::string gameRoot_;
  std::string toolFolder_;
  BannerStrip left_;
  BannerStrip right_;
};

}  // namespace tarvex
