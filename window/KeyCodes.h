#pragma once

class QKeyEvent;

namespace window {

// The virtual-key numbers that key handlers receive.
namespace VirtualKey {
inline constexpr int Enter = 13;
inline constexpr int Shift = 16;
inline constexpr int Control = 17;
inline constexpr int Alt = 18;
inline constexpr int Escape = 27;
inline constexpr int Space = 32;
inline constexpr int PageUp = 33;
inline constexpr int PageDown = 34;
inline constexpr int End = 35;
inline constexpr int Home = 36;
inline constexpr int Left = 37;
inline constexpr int Up = 38;
inline constexpr int Right = 39;
inline constexpr int Down = 40;
inline constexpr int Tab = 9;
inline constexpr int Numpad0 = 96;
inline constexpr int Numpad4 = 100;
inline constexpr int Numpad6 = 102;
inline constexpr int F1 = 112;
inline constexpr int F3 = 114;
inline constexpr int LetterF = 70;
} // namespace VirtualKey

// The virtual-key number of a key event, 0 for a key without one. The shift state never
// changes the number; keypad digits count as keypad keys only while NumLock makes them digits.
int virtualKeyCode(const QKeyEvent& event);

} // namespace window
