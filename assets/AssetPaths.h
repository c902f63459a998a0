#pragma once

// Where the pictures compiled into the program are found (the resource object files that
// qt_add_resources links into every program register themselves).
namespace assets {
inline constexpr char ViewerBackground[] = ":/assets/viewer_background.jpg";
inline constexpr char AboutBackground[] = ":/assets/about_background.jpg";
inline constexpr char FindBackground[] = ":/assets/find_background.jpg";
inline constexpr char HandCursor[] = ":/assets/hand_cursor.png";
inline constexpr char Icon16[] = ":/assets/icon16.png";
inline constexpr char Icon32[] = ":/assets/icon32.png";
inline constexpr char Icon256[] = ":/assets/icon256.png";
} // namespace assets
