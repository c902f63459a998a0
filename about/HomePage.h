#pragma once

// The maker's home page, opened from the About window.
inline constexpr char HomePageUrl[] = "https://pallaview.org/";
