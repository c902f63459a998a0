#pragma once

// Where the pictures compiled into the program are found (the resource object files that
// qt_add_resources links into every program register themselves). The backgrounds and the
// pointer are the pictures at the size they are shown; "name@2x.ext" and "name@3x.ext" beside
// them are the same drawn at two and three times that size.
namespace assets {
inline constexpr char ViewerBackground[] = ":/assets/viewer_background.bmp";
inline constexpr char AboutBackground[] = ":/assets/about_background.jpg";
inline constexpr char FindBackground[] = ":/assets/find_background.jpg";
inline constexpr char HandCursor[] = ":/assets/hand_cursor.png";
inline constexpr char Icon16[] = ":/assets/icon16.png";
inline constexpr char Icon32[] = ":/assets/icon32.png";
inline constexpr char Icon48[] = ":/assets/icon48.png";
inline constexpr char Icon256[] = ":/assets/icon256.png";
} // namespace assets
