#include "banners/banner_name.h"

#include <algorithm>
#include <vector>

#include "base/path_text.h"
#include "layout/game_files.h"

namespace tarvex {

namespace {

// The largest strip side taken from a name; a larger number is read as no
// number, so that no name can ask the window for an absurd bitmap.
constexpr int kMaxStripSide = 32767;

std::optional<int> StripSide(std::string_view field) {
  if (field.empty()) return std::nullopt;
  int value = 0;
  for (char c : field) {
    if (c < '0' || c > '9') return std::nullopt;
    if (value <= kMaxStripSide) value = value * 10 + (c - '0');
  }
  if (value > kMaxStripSide) return std::nullopt;
  return value;
}

std::vector<std::string_view> SplitFields(std::string_view text, char separator) {
  std::vector<std::string_view> fields;
  std::size_t pos = 0;
  for (;;) {
    std::size_t end = text.find(separator, pos);
    fields.push_back(text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos));
    if (end == std::string_view::npos) return fields;
    pos = end + 1;
  }
}

// A character a field of a banner's file name can carry as it is; the
// backtick separates the fields.
bool NameCharacter(char c) { return IsFileNameCharacter(c) && c != '`'; }

// A family tool's name is used as a folder name and a file name below
// QUOR\: it must stay one plain name component there.
bool IsPlainToolName(std::string_view name) {
  if (name.empty() || name.back() == '.' || name.back() == ' ') return false;  // Windows drops these
  return std::all_of(name.begin(), name.end(), NameCharacter);
}

}  // namespace

std::string DecodeBannerLink(std::string_view field) {
  std::string out(field);
  for (char& c : out) {
    if (c == '!') c = '/';
    else if (c == '$') c = '?';
    else if (c == '@') c = '&';
  }
  return out;
}

BannerName ParseBannerName(std::string_view fileName) {
  BannerName b;
  auto fields = SplitFields(fileName, '`');
  b.width = StripSide(fields[0]);
  if (fields.size() > 1) b.height = StripSide(fields[1]);
  if (fields.size() > 3) b.link = DecodeBannerLink(fields[3]);
  return b;
}

bool IsWebAddressWithHost(std::string_view rest) {
  // The host runs to the first "/", "?" or "#"; it may end in a port.
  const std::size_t end = std::min(rest.find_first_of("/?#"), rest.size());
  std::string_view host = rest.substr(0, end);
  if (const std::size_t colon = host.find(':'); colon != std::string_view::npos) {
    const std::string_view port = host.substr(colon + 1);
    if (port.empty() || port.size() > 5) return false;
    for (char c : port)
      if (c < '0' || c > '9') return false;
    host = host.substr(0, colon);
  }
  if (host.empty() || host.front() == '.' || host.front() == '-') return false;
  for (char c : host)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.'))
      return false;
  return true;
}

BannerLinkKind ClassifyBannerLink(std::string_view link) {
  if (link.empty()) return BannerLinkKind::None;
  if (link.size() < 8) return BannerLinkKind::Inert;
  if (link.size() == 8) return BannerLinkKind::FamilyTool;
  return BannerLinkKind::WebPage;
}

std::optional<BannerLaunch> BannerLinkTarget(std::string_view link, const std::string& gameRoot,
                                             const std::string& toolFolder) {
  switch (ClassifyBannerLink(link)) {
    case BannerLinkKind::FamilyTool: {
      std::string name(link.substr(0, 4));
      if (!IsPlainToolName(name)) return std::nullopt;
      const GameFiles files(gameRoot, toolFolder);
      return BannerLaunch{files.BannerToolPath(name), files.BannerToolFolder(name)};
    }
    case BannerLinkKind::WebPage: {
      // Parsed, not only prefixed: "http:////host/share/a.exe" names no
      // host, and the shell would take it for a file share.
      const std::string_view rest = link.substr(0, link.size() - 4);
      if (!IsWebAddressWithHost(rest)) return std::nullopt;
      return BannerLaunch{"http://" + std::string(rest), toolFolder};
    }
    case BannerLinkKind::None:
    case BannerLinkKind::Inert:
      break;
  }
  return std::nullopt;
}

std::optional<std::string> BannerFileName(int width, int height, std::string_view text, std::string_view address) {
  if (width < 0 || height < 0) return std::nullopt;
  for (char c : text)
    if (!NameCharacter(c)) return std::nullopt;
  std::string name = std::to_string(width) + "`" + std::to_string(height) + "`" + std::string(text);
  if (address.empty()) return name + ".jpg";
  for (std::string_view scheme : {"http://", "https://"})
    if (address.substr(0, scheme.size()) == scheme) address.remove_prefix(scheme.size());
  std::string field;
  for (char c : address) {
    if (c == '/') field += '!';
    else if (c == '?') field += '$';
    else if (c == '&') field += '@';
    else if (c == '!' || c == '$' || c == '@' || !NameCharacter(c)) return std::nullopt;
    else field += c;
  }
  field += ".jpg";
  if (ClassifyBannerLink(DecodeBannerLink(field)) != BannerLinkKind::WebPage || !IsWebAddressWithHost(address))
    return std::nullopt;
  return name + "`" + field;
}

}  // namespace tarvex
