/*
 * Shrinks or enlarges a picture by weighting source pixels along each axis separately and
 * combining the two weights per target pixel. Spans works out the weights once per column and once
 * per row, and SmoothScalePremultiplied multiplies them while it sums alpha and colour. The sums
 * stay in floating point until each finished pixel is rounded and packed.
 */
#include "app/win/scale.h"

#include <algorithm>
#include <cmath>

namespace tarvex {

namespace {

// For each target index, the source indexes it covers and their weights
// (summing to 1).
struct Span {
  int first = 0;
  std::vector<double> weights;
};

std::vector<Span> Spans(int source, int target) {
  std::vector<Span> spans(static_cast<std::size_t>(target));
  const double step = static_cast<double>(source) / target;
  for (int t = 0; t < target; ++t) {
    Span& s = spans[static_cast<std::size_t>(t)];
    double from = t * step, to = (t + 1) * step;
    // Taking the pixel under the target's centre repeats source pixels without blending: 2 to 4
    // gives sources 0, 0, 1, 1.
    if (step < 1.0) {  // enlarging: one source pixel per target pixel
      from = std::floor((t + 0.5) * step);
      to = from + 1.0;
    }
    s.first = static_cast<int>(std::floor(from));
    // The cap at source - 1 matters when rounding pushes the last `to` just past the source's end.
    int last = std::min(source - 1, static_cast<int>(std::ceil(to)) - 1);
    double total = 0;
    for (int i = s.first; i <= last; ++i) {
      // The overlap of [from, to) with pixel i. For 3 to 2, target 0 covers 0 to 1.5: overlaps 1
      // and 0.5, which become 2/3 and 1/3.
      double w = std::min<double>(to, i + 1) - std::max<double>(from, i);
      if (w < 0) w = 0;
      s.weights.push_back(w);
      total += w;
    }
    for (double& w : s.weights) w /= total;
  }
  return spans;
}

}  // namespace

std::vector<std::uint32_t> SmoothScalePremultiplied(const Picture& picture, int width, int height) {
  // Checked before Spans, which divides by the target size, and before the loops, which index
  // pixels unchecked.
  if (width <= 0 || height <= 0 || picture.width <= 0 || picture.height <= 0 ||
      picture.pixels.size() < static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height))
    return {};
  const auto xs = Spans(picture.width, width);
  const auto ys = Spans(picture.height, height);
  std::vector<std::uint32_t> out(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    const Span& sy = ys[static_cast<std::size_t>(y)];
    for (int x = 0; x < width; ++x) {
      const Span& sx = xs[static_cast<std::size_t>(x)];
      double a = 0, r = 0, g = 0, b = 0;
      for (std::size_t j = 0; j < sy.weights.size(); ++j) {
        const std::uint32_t* row =
            &picture.pixels[static_cast<std::size_t>(sy.first + static_cast<int>(j)) * static_cast<std::size_t>(picture.width)];
        for (std::size_t i = 0; i < sx.weights.size(); ++i) {
          const std::uint32_t p = row[sx.first + static_cast<int>(i)];
          const double w = sy.weights[j] * sx.weights[i];
          const double pa = (p >> 24) / 255.0;
          a += w * pa;
          // Colour is weighted by alpha too, so a fully transparent pixel's hidden colour cannot
          // bleed into the result.
          r += w * pa * ((p >> 16) & 0xFF);
          g += w * pa * ((p >> 8) & 0xFF);
          b += w * pa * (p & 0xFF);
        }
      }
      // Here `a` runs from 0 to 1 but the colours to 255, so only alpha is scaled: 0.5 gives
      // 127.5, rounded to 128.
      auto byte = [](double v) { return static_cast<std::uint32_t>(std::clamp(std::lround(v), 0L, 255L)); };
      out[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] =
          (byte(a * 255.0) << 24) | (byte(r) << 16) | (byte(g) << 8) | byte(b);
    }
  }
  return out;
}

}  // namespace tarvex
