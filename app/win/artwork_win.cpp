/*
 * Paints the program's pictures with GDI at run time, so their looks are changed here in code. The
 * helpers at the top draw one fill, frame, line or text each and delete the GDI objects they make.
 * The Draw functions build a picture from back to front on the caller's canvas and end with
 * MakeOpaque. MakeFont, MakeHandCursor and MakeProgramIcon return handles that the caller has to
 * free.
 */
#include "app/win/artwork_win.h"

#include <array>
#include <cstring>
#include <vector>

#include "app/layout.h"
#include "app/program_icon.h"

namespace tarvex {

namespace {

// The palette: dark slate surfaces, lime accents (the links' colour) and an
// amber hover accent.
constexpr COLORREF kInk = RGB(16, 20, 27);
constexpr COLORREF kSurface = RGB(30, 36, 46);
constexpr COLORREF kSurfaceLight = RGB(44, 52, 66);
constexpr COLORREF kEdge = RGB(70, 82, 100);
constexpr COLORREF kLime = RGB(200, 255, 0);
constexpr COLORREF kAmber = RGB(255, 190, 0);
constexpr COLORREF kText = RGB(226, 232, 240);
constexpr COLORREF kMuted = RGB(140, 152, 170);

// Blends from top to bottom, or from left to right when vertical is false; top is then the colour
// at the left edge.
void Gradient(HDC dc, RECT r, COLORREF top, COLORREF bottom, bool vertical = true) {
  TRIVERTEX v[2] = {};
  v[0].x = r.left;
  v[0].y = r.top;
  // TRIVERTEX channels have 16 bits, so the 8-bit value goes in the high byte: 30 becomes 7680.
  v[0].Red = static_cast<COLOR16>(GetRValue(top) << 8);
  v[0].Green = static_cast<COLOR16>(GetGValue(top) << 8);
  v[0].Blue = static_cast<COLOR16>(GetBValue(top) << 8);
  v[1].x = r.right;
  v[1].y = r.bottom;
  v[1].Red = static_cast<COLOR16>(GetRValue(bottom) << 8);
  v[1].Green = static_cast<COLOR16>(GetGValue(bottom) << 8);
  v[1].Blue = static_cast<COLOR16>(GetBValue(bottom) << 8);
  GRADIENT_RECT g{0, 1};
  GradientFill(dc, v, 2, &g, 1, vertical ? GRADIENT_FILL_RECT_V : GRADIENT_FILL_RECT_H);
}

void Fill(HDC dc, RECT r, COLORREF c) {
  HBRUSH b = CreateSolidBrush(c);
  FillRect(dc, &r, b);
  DeleteObject(b);
}

void Frame(HDC dc, RECT r, COLORREF c) {
  HBRUSH b = CreateSolidBrush(c);
  FrameRect(dc, &r, b);
  DeleteObject(b);
}

// RoundRect takes the width and height of the corner's ellipse, so the visible corner radius is
// half of radius: 8 gives a curve of 4 pixels.
void RoundBox(HDC dc, RECT r, int radius, COLORREF fill, COLORREF edge) {
  HBRUSH b = CreateSolidBrush(fill);
  HPEN p = CreatePen(PS_SOLID, 1, edge);
  HGDIOBJ ob = SelectObject(dc, b), op = SelectObject(dc, p);
  RoundRect(dc, r.left, r.top, r.right, r.bottom, radius, radius);
  // The old objects go back first, because GDI does not delete a brush or pen properly while it is
  // selected.
  SelectObject(dc, ob);
  SelectObject(dc, op);
  DeleteObject(b);
  DeleteObject(p);
}

// LineTo leaves out the end point, so a thin line from 1 to w - 1 stops at w - 2, just inside a
// one pixel frame.
void Line(HDC dc, int x0, int y0, int x1, int y1, COLORREF c, int width = 1) {
  HPEN p = CreatePen(PS_SOLID, width, c);
  HGDIOBJ op = SelectObject(dc, p);
  MoveToEx(dc, x0, y0, nullptr);
  LineTo(dc, x1, y1);
  SelectObject(dc, op);
  DeleteObject(p);
}

// DT_NOPREFIX draws an ampersand as it is. The text colour and background mode stay set on the DC,
// which is harmless here as each call sets its own.
void Text(HDC dc, const char* text, RECT r, HFONT font, COLORREF c, UINT format) {
  HGDIOBJ of = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, c);
  DrawTextA(dc, text, -1, &r, format | DT_NOPREFIX);
  SelectObject(dc, of);
}

void TextAt(HDC dc, const char* text, int x, int y, HFONT font, COLORREF c) {
  // The box only bounds the clipping: text beyond 600 x 100 pixels from the point is cut off.
  RECT r{x, y, x + 600, y + 100};
  Text(dc, text, r, font, c, DT_LEFT | DT_TOP | DT_SINGLELINE);
}

// A panel: a raised dark box with a heading bar of the given height.
void Panel(HDC dc, RECT r, const char* heading, HFONT font, int barHeight = 22) {
  RoundBox(dc, r, 8, kSurface, kEdge);
  RECT bar{r.left + 1, r.top + 1, r.right - 1, r.top + barHeight};
  Gradient(dc, bar, kSurfaceLight, kSurface);
  Line(dc, r.left + 8, r.top + barHeight, r.right - 8, r.top + barHeight, kEdge);
  // With the top at 44 and a bar of 22, mid is 55 and the lime mark runs from y 51 to 59.
  const int mid = r.top + barHeight / 2;
  Fill(dc, {r.left + 8, mid - 4, r.left + 11, mid + 4}, kLime);
  RECT text{r.left + 16, r.top + 1, r.right - 8, r.top + barHeight};
  Text(dc, heading, text, font, kText, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
}

// The sunken frame drawn around a control's place.
void Well(HDC dc, RECT r) {
  // FrameRect draws inside its rectangle, so these two lie 2 and 3 pixels out, and a ring of one
  // pixel next to the control keeps the panel's colour.
  Frame(dc, {r.left - 2, r.top - 2, r.right + 2, r.bottom + 2}, kInk);
  Frame(dc, {r.left - 3, r.top - 3, r.right + 3, r.bottom + 3}, kEdge);
}

// Turns position and size into edges, with right and bottom exclusive as GDI wants them: {7, 3,
// 163, 90} becomes {7, 3, 170, 93}.
RECT R(const Rect& p) { return {p.x, p.y, p.x + p.width, p.y + p.height}; }

// A football seen from above: the mark used in the title and the icon.
void Ball(HDC dc, int cx, int cy, int radius, COLORREF body, COLORREF patch) {
  HBRUSH b = CreateSolidBrush(body);
  HPEN p = CreatePen(PS_SOLID, 1, patch);
  HGDIOBJ ob = SelectObject(dc, b), op = SelectObject(dc, p);
  // The right and bottom edges are exclusive, so the + 1 keeps the ball even around its centre.
  Ellipse(dc, cx - radius, cy - radius, cx + radius + 1, cy + radius + 1);
  SelectObject(dc, ob);
  DeleteObject(b);
  HBRUSH pb = CreateSolidBrush(patch);
  // The return value is dropped on purpose: ob still holds the DC's first brush, which is put back
  // at the end.
  SelectObject(dc, pb);
  // The patch reaches two fifths of the radius, rounded down: 4 pixels for a radius of 10, 5 for
  // 14.
  const int k = radius * 2 / 5;
  POINT pent[5];
  // Unit vectors to the corners of a pentagon, 72 degrees apart and clockwise from the top; y
  // grows downwards, so -1.0 points up. For k = 4 the second corner is (3, -1) from the centre, as
  // the casts cut towards zero.
  static const double kCos[5] = {0.0, 0.951, 0.588, -0.588, -0.951};
  static const double kSin[5] = {-1.0, -0.309, 0.809, 0.809, -0.309};
  for (int i = 0; i < 5; ++i) pent[i] = {cx + static_cast<int>(kCos[i] * k), cy + static_cast<int>(kSin[i] * k)};
  Polygon(dc, pent, 5);
  for (int i = 0; i < 5; ++i) {
    // Each seam runs from a corner of the patch to the rim in the same direction.
    int ex = cx + static_cast<int>(kCos[i] * radius), ey = cy + static_cast<int>(kSin[i] * radius);
    MoveToEx(dc, pent[i].x, pent[i].y, nullptr);
    LineTo(dc, ex, ey);
  }
  SelectObject(dc, op);
  SelectObject(dc, ob);
  DeleteObject(pb);
  DeleteObject(p);
}

}  // namespace

// The negative height asks for the height of the characters rather than of the whole cell. The
// caller deletes the font.
HFONT MakeFont(int pixelHeight, bool bold, const char* face) {
  return CreateFontA(-pixelHeight, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET,
                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH | FF_SWISS, face);
}

// Paints all that lies still behind the main window's controls. Frames take their places from
// app/layout.h, while panels, captions and dividing lines have fixed coordinates, so moving a
// control there can mean moving its caption or panel here.
void DrawMainBackground(Dib& canvas) {
  HDC dc = canvas.dc();
  const int w = canvas.width(), h = canvas.height();
  HFONT heading = MakeFont(12, true);
  HFONT small = MakeFont(11, false);
  HFONT title = MakeFont(22, true);
  HFONT tiny = MakeFont(10, true);

  // Base and outer edge.
  Gradient(dc, {0, 0, w, h}, RGB(22, 27, 35), RGB(12, 15, 20));
  Frame(dc, {0, 0, w, h}, kEdge);

  // Title strip.
  Gradient(dc, {1, 1, w - 1, 36}, RGB(40, 48, 60), RGB(24, 29, 37));
  Line(dc, 1, 36, w - 1, 36, kLime);
  Ball(dc, 22, 18, 10, RGB(240, 244, 248), kInk);
  TextAt(dc, "TARVEX", 40, 6, title, kLime);
  TextAt(dc, "boot texture importer for FIFA 10", 146, 15, small, kMuted);

  // Left column: the boot list panel and the player boot-ID panel.
  Panel(dc, {6, 44, 234, 352}, "BOOT LIST", heading);
  Well(dc, R(kBootListPlace));
  TextAt(dc, "FROM", 167, 78, tiny, kLime);
  Well(dc, R(kFromPlace));
  TextAt(dc, "TO", 167, 129, tiny, kLime);
  Well(dc, R(kToPlace));
  // The status line sits on its own inset.
  RECT status = R(kStatusPlace);
  // The inset reaches 6 pixels past the status text at the sides and 3 above and below.
  RoundBox(dc, {status.left - 6, status.top - 3, status.right + 6, status.bottom + 3}, 6, kInk, kEdge);
  Line(dc, 18, 280, 222, 280, kSurfaceLight);

  // The BOOT ID button (117, 370) sits in this panel's heading bar.
  Panel(dc, {6, 362, 234, 612}, "PLAYERS", heading, 30);

  // Working area for the texture slots.
  RECT work{238, 40, w - 6, 612};
  RoundBox(dc, work, 8, RGB(14, 17, 22), kEdge);
  for (const SlotPlace& s : kSlotPlaces) {
    RECT p = R(s.picture);
    Fill(dc, {p.left - 4, p.top - 4, p.right + 4, p.bottom + 4}, kSurface);
    Frame(dc, {p.left - 4, p.top - 4, p.right + 4, p.bottom + 4}, kEdge);
    // A tab under the number label.
    RECT l = R(s.label);
    // The tab takes its height from the label but its width from the picture: from the border's
    // left edge, 4 pixels out, to 34 pixels in, 38 in all.
    Fill(dc, {p.left - 4, l.top, p.left + 34, l.bottom + 0}, kSurfaceLight);
    Line(dc, p.left - 4, l.bottom, p.right + 4, l.bottom, kEdge);
  }

  // Bottom strip under the link row and the banners.
  Gradient(dc, {1, 613, w - 1, h - 1}, RGB(32, 38, 48), RGB(18, 22, 28));
  Line(dc, 1, 613, w - 1, 613, kLime);
  Line(dc, 300, 627, 552, 627, kEdge);
  RECT left = R(kLeftBannerPlace), right = R(kRightBannerPlace);
  // One pixel outside the banner's place, so the banner does not cover its own frame.
  Frame(dc, {left.left - 1, left.top - 1, left.right + 1, left.bottom + 1}, kEdge);
  Frame(dc, {right.left - 1, right.top - 1, right.right + 1, right.bottom + 1}, kEdge);
  RECT note{214, 640, 557, 660};
  Text(dc, "256 x 256 PNG or BMP textures, then IMPORT", note, small, kMuted,
       DT_CENTER | DT_VCENTER | DT_SINGLELINE);

  // Text has put the DC's former font back after each call, so none of these is still selected.
  for (HFONT f : {heading, small, title, tiny}) DeleteObject(f);
  // GDI drawing does not maintain the alpha byte of 32-bit pixels, so this has to follow the last
  // drawing call.
  canvas.MakeOpaque();
}

// The exact words "close" and "minimise" get a drawn mark; any other word is itself the button's
// caption. The hover picture differs in colours only, so swapping the two moves nothing.
void DrawButtonPicture(Dib& canvas, const std::string& word, bool hover) {
  HDC dc = canvas.dc();
  const int w = canvas.width(), h = canvas.height();
  // Shows at the corners that the round box leaves free; it is the top colour of the main window's
  // base gradient.
  Fill(dc, {0, 0, w, h}, RGB(22, 27, 35));
  if (word == "close" || word == "minimise") {
    RoundBox(dc, {0, 0, w, h}, 5, hover ? (word == "close" ? RGB(200, 50, 40) : kSurfaceLight) : kSurface, kEdge);
    COLORREF mark = hover ? RGB(255, 255, 255) : kText;
    if (word == "close") {
      // The marks have fixed coordinates and do not scale: the cross is centred on 9.5, 8.5, which
      // suits a canvas of about 19 x 17.
      Line(dc, 6, 5, 13, 12, mark, 2);
      Line(dc, 13, 5, 6, 12, mark, 2);
    } else {
      Fill(dc, {5, 11, 14, 13}, mark);
    }
    canvas.MakeOpaque();
    return;
  }
  RoundBox(dc, {0, 0, w, h}, 6, hover ? kAmber : kLime, hover ? kAmber : kLime);
  // Leaves a rim of two pixels in the accent colour around the gradient.
  RECT inner{2, 2, w - 2, h - 2};
  if (hover)
    Gradient(dc, inner, RGB(255, 214, 90), RGB(235, 160, 0));
  else
    Gradient(dc, inner, RGB(60, 70, 86), RGB(30, 36, 46));
  HFONT font = MakeFont(12, true);
  RECT r{0, 0, w, h};
  Text(dc, word.c_str(), r, font, hover ? kInk : RGB(236, 255, 190), DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  DeleteObject(font);
  canvas.MakeOpaque();
}

// Most coordinates are fixed for the about box's client area of 369 x 286, and only some widths
// follow the canvas. The three logos have to stay under the click areas that AboutWindow lays over
// them.
void DrawAboutPicture(Dib& canvas) {
  HDC dc = canvas.dc();
  const int w = canvas.width(), h = canvas.height();
  HFONT big = MakeFont(20, true);
  HFONT mid = MakeFont(12, true);
  HFONT small = MakeFont(10, false);
  HFONT caption = MakeFont(13, true);
  Gradient(dc, {0, 0, w, h}, RGB(30, 36, 46), RGB(14, 17, 22));

  // Left: the group's crest.
  RECT group{7, 3, 170, 93};
  RoundBox(dc, {group.left + 6, group.top + 6, group.right - 6, group.bottom - 6}, 14, kSurface, kLime);
  POINT shield[] = {{30, 18}, {58, 18}, {58, 50}, {44, 66}, {30, 50}};
  HBRUSH sb = CreateSolidBrush(kLime);
  HGDIOBJ ob = SelectObject(dc, sb);
  Polygon(dc, shield, 5);
  SelectObject(dc, ob);
  DeleteObject(sb);
  TextAt(dc, "Q", 37, 24, big, kInk);
  TextAt(dc, "QUOR", 70, 26, big, kText);
  TextAt(dc, "modding group", 70, 50, small, kMuted);

  // Middle: the maker's mark.
  RoundBox(dc, {180, 8, 247, 82}, 34, kLime, kLime);
  Ball(dc, 213, 34, 14, RGB(240, 244, 248), kInk);
  RECT mark{174, 52, 253, 80};
  Text(dc, "TX", mark, big, kInk, DT_CENTER | DT_VCENTER | DT_SINGLELINE);

  // Right: the community site's speech bubble.
  RoundBox(dc, {272, 12, 350, 64}, 16, kAmber, kAmber);
  // The tail starts at y 62, two pixels above the bubble's lower edge, and its pen has the fill's
  // colour, so no seam shows between them.
  POINT tail[] = {{290, 62}, {302, 62}, {286, 78}};
  HBRUSH tb = CreateSolidBrush(kAmber);
  ob = SelectObject(dc, tb);
  HPEN np = CreatePen(PS_SOLID, 1, kAmber);
  HGDIOBJ op = SelectObject(dc, np);
  Polygon(dc, tail, 3);
  SelectObject(dc, ob);
  SelectObject(dc, op);
  DeleteObject(tb);
  DeleteObject(np);
  RECT bubble{272, 12, 350, 64};
  Text(dc, "FORUM", bubble, mid, kInk, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  TextAt(dc, "community", 288, 76, small, kMuted);

  // The title strip: a pitch with its lines.
  RECT pitch{0, 98, w, 150};
  Gradient(dc, pitch, RGB(40, 120, 50), RGB(24, 84, 34));
  // Stripes of 23 pixels with gaps of 23. At a width of 369 the ninth starts at 368, and GDI clips
  // what runs past the canvas.
  for (int x = 0; x < w; x += 46) Fill(dc, {x, 98, x + 23, 150}, RGB(36, 110, 46));
  Line(dc, w / 2, 98, w / 2, 150, RGB(220, 240, 220));
  HPEN cp = CreatePen(PS_SOLID, 1, RGB(220, 240, 220));
  op = SelectObject(dc, cp);
  // The empty brush keeps the grass visible inside the centre circle. It is a stock object, so it
  // is not deleted.
  HGDIOBJ nb = SelectObject(dc, GetStockObject(NULL_BRUSH));
  Ellipse(dc, w / 2 - 18, 106, w / 2 + 18, 142);
  SelectObject(dc, nb);
  SelectObject(dc, op);
  DeleteObject(cp);
  RECT titleText{0, 98, w, 150};
  // \xB7 is a middle dot in the ANSI character set that MakeFont asks for. The space after it also
  // ends the escape: an F directly behind it would be read as another hex digit.
  Text(dc, "TARVEX  \xB7  FIFA 10 BOOTS", titleText, big, RGB(255, 255, 255), DT_CENTER | DT_VCENTER | DT_SINGLELINE);

  // The rights notice and disclaimer on a light panel.
  RECT panel{8, 158, w - 8, 252};
  RoundBox(dc, panel, 8, RGB(236, 240, 244), RGB(200, 206, 214));
  RECT notice{18, 164, w - 18, 182};
  Text(dc, "Tarvex \xA9 2009 the Tarvex authors. All rights reserved.", notice, mid, kInk,
       DT_LEFT | DT_TOP | DT_SINGLELINE);
  RECT disclaimer{18, 184, w - 34, 250};
  Text(dc,
       "This software comes as is, without warranty of any kind. The authors accept no liability for a "
       "misconfigured game or for any damage from its use. Back up your game files first. All trademarks "
       "belong to their respective owners.",
       disclaimer, small, RGB(60, 66, 76), DT_LEFT | DT_TOP | DT_WORDBREAK);

  // Captions of the version and build labels.
  TextAt(dc, "Version:", 8, 264, caption, kText);
  // The values are separate labels that AboutWindow places at x 64 and 192, so each caption has to
  // end before its label starts.
  TextAt(dc, "Build:", 148, 264, caption, kText);

  for (HFONT f : {big, mid, small, caption}) DeleteObject(f);
  canvas.MakeOpaque();
}

// Builds the cursor from two masks of one bit per pixel. An AND bit of 0 with XOR 0 gives black, 0
// with 1 gives white, and 1 with 0 leaves the screen as it is.
HCURSOR MakeHandCursor(HINSTANCE instance) {
  // '#' black, '.' white, ' ' transparent; the fingertip is the hot spot.
  static const char* const kShape[] = {
      "    ##",
      "   #..#",
      "   #..#",
      "   #..#",
      "   #..#",
      "   #..###",
      "   #..#..###",
      "   #..#..#..##",
      "   #..#..#..#.#",
      "####..#..#..#..#",
      "#..#...........#",
      "#..............#",
      " #.............#",
      " #.............#",
      "  #............#",
      "  #...........#",
      "   #..........#",
      "   #.........#",
      "    #........#",
      "    #........#",
      "    ##########",
  };
  // The hot spot is 5, 0: shift the shape so its tip (column 4-5) sits there.
  constexpr int kSize = 32, kBytesPerRow = kSize / 8;
  std::array<BYTE, kSize * kBytesPerRow> andMask{}, xorMask{};
  // Starts fully transparent, so blanks and the area outside the shape need no work.
  andMask.fill(0xFF);
  for (int y = 0; y < static_cast<int>(sizeof kShape / sizeof kShape[0]); ++y) {
    const char* row = kShape[y];
    for (int x = 0; row[x] && x < kSize; ++x) {
      int px = x + 1;  // tip columns 4-5 move to 5-6; the hot spot 5 is on the tip
      if (px >= kSize || row[x] == ' ') continue;
      // The leftmost pixel is the highest bit of its byte. The top row's marks in columns 4 and 5
      // go to px 5 and 6, bits 0x04 and 0x02 of byte 0, which leaves 0xF9 in the AND mask.
      const int byte = y * kBytesPerRow + px / 8;
      const BYTE bit = static_cast<BYTE>(0x80 >> (px % 8));
      andMask[static_cast<std::size_t>(byte)] &= static_cast<BYTE>(~bit);
      if (row[x] == '.') xorMask[static_cast<std::size_t>(byte)] |= bit;
    }
  }
  return CreateCursor(instance, 5, 0, kSize, kSize, andMask.data(), xorMask.data());
}

// Returns null when the colour bitmap can't be made. The copy goes by the length of pixels, so
// ProgramIconPixels must give no more than size x size values.
HICON MakeProgramIcon(int size) {
  const std::vector<std::uint32_t> pixels = ProgramIconPixels(size);
  Dib colour(size, size);
  if (!colour.valid()) return nullptr;
  std::memcpy(colour.bits(), pixels.data(), pixels.size() * sizeof(std::uint32_t));
  HBITMAP mask = CreateBitmap(size, size, 1, 1, nullptr);
  HDC mdc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(mdc, mask);
  // CreateBitmap without data leaves the bits undefined. Clearing them to 0 masks nothing out, so
  // the colour bitmap decides each pixel.
  PatBlt(mdc, 0, 0, size, size, BLACKNESS);
  SelectObject(mdc, old);
  DeleteDC(mdc);
  ICONINFO info{};
  info.fIcon = TRUE;
  info.hbmColor = colour.bitmap();
  info.hbmMask = mask;
  HICON icon = CreateIconIndirect(&info);
  // CreateIconIndirect makes its own copies of both bitmaps, so the mask can go now and colour at
  // the end of the function.
  DeleteObject(mask);
  return icon;
}

}  // namespace tarvex
