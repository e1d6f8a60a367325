// What a banner's file name says: the strip's size and, on the clickable
// strip, the link. The name's fields are separated by "`":
//   width ` height ` free text ` link.jpg
// The link stores "/" as "!", "?" as "$" and "&" as "@", and no scheme.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tarvex {

struct BannerName {
  std::optional<int> width;   // none when field 1 is not a number
  std::optional<int> height;  // none when field 2 is not a number
  std::string link;           // field 4 decoded, extension attached; empty when absent
};

BannerName ParseBannerName(std::string_view fileName);

// "!" -> "/", "$" -> "?", "@" -> "&", every occurrence; nothing else changes.
std::string DecodeBannerLink(std::string_view field);

enum class BannerLinkKind {
  None,        // no link: arrow cursor, a click does nothing
  Inert,       // 1 to 7 characters: hand cursor, a click does nothing
  FamilyTool,  // exactly 8: "abcd.jpg" starts the family tool abcd
  WebPage,     // more than 8: "http://" + the link less its extension
};

BannerLinkKind ClassifyBannerLink(std::string_view link);

// What a click on a banner with this link opens: a program or web address
// and its working folder. Nothing for links that do nothing, and nothing
// for a family tool whose name could leave its own folder (a "/" decoded
// from "!", a name that Windows would shorten, or characters no file name
// holds), nor for a web page whose address names no host.
struct BannerLaunch {
  std::string target;
  std::string folder;
  bool operator==(const BannerLaunch&) const = default;
};

// Whether an address less its "http://" begins with a host: letters,
// digits, "-" and "." (not first), then perhaps ":" and a port, up to the
// first "/", "?" or "#".
bool IsWebAddressWithHost(std::string_view rest);

std::optional<BannerLaunch> BannerLinkTarget(std::string_view link, const std::string& gameRoot,
                                             const std::string& toolFolder);

// The file name of a banner of that size whose click opens the web page
// `address` ("https://example.org/a?b=1&c=2", the scheme is dropped: a
// click opens it with "http://"), or a banner without a link when `address`
// is empty. Nothing when the text or the address holds a character the
// name cannot carry ("`", the characters a file name cannot hold, and the
// "!", "$" and "@" that stand for others), or when the link would be too
// short to be read as a web page.
std::optional<std::string> BannerFileName(int width, int height, std::string_view text, std::string_view address);

}  // namespace tarvex
