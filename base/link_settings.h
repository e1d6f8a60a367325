// The program's link targets and the caption of the community link. These
// are the only settings; change them here.
#pragma once

namespace tarvex {

inline constexpr char HomePageAddress[] = "https://example.org/tarvex/";
inline constexpr char CommunitySiteAddress[] = "https://community.example.org/tarvex/";
inline constexpr char GroupSiteAddress[] = "https://group.example.org/";
inline constexpr char CommunityLinkCaption[] = "> Forum";

}  // namespace tarvex
