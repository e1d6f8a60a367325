// The four settings of the program's link targets, in one place.
#pragma once

namespace tarvex {

// The tool's home page ("> Home" link label and the about box).
inline constexpr const char* HomePageAddress = "https://example.com/tarvex";
// The community site ("> Forum" link label and the about box).
inline constexpr const char* CommunitySiteAddress = "https://example.org/community";
// The modding group's site (about box).
inline constexpr const char* GroupSiteAddress = "https://example.net/group";
// The caption of the community link label: "> " and the site's short name.
inline constexpr const char* CommunityLinkCaption = "> Forum";

}  // namespace tarvex
