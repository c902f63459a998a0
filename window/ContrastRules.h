#pragma once

#include <QColor>
#include <QPalette>

#include <optional>

namespace window {

// What the systems say about contrast, read the same way on every system so it can be tested on
// any of them.

// The desktop settings portal's org.freedesktop.appearance "contrast": 1 asks for high contrast,
// 0 says the reader has no preference; other values are not known and say nothing.
std::optional<bool> highContrastFromPortal(quint32 value);
// Windows' HIGHCONTRAST flags: the HCF_HIGHCONTRASTON bit.
bool highContrastFromFlags(quint32 flags);
// Whether a Windows message is the one that tells a window a system setting changed
// (WM_SETTINGCHANGE), after which high contrast is read again.
bool isSettingChangeMessage(quint32 message);
// High contrast when the system asks for it or the reader's own setting does; a reader's "no"
// never overrules a system that asks.
bool highContrastWanted(std::optional<bool> system, bool readerSetting);

// The contrast ratio of two colours as the accessibility guidelines define it: (L1 + 0.05) /
// (L2 + 0.05) of their relative luminances, from 1 to 21.
double contrastRatio(const QColor& one, const QColor& other);
// The system's palette with every text at least MinimumContrast against what lies under it: a
// text colour too weak becomes black or white, whichever stands out more, and where neither
// does, the background moves away from it. Disabled text stays paler than enabled text but keeps
// the minimum too.
QPalette highContrastPalette(const QPalette& system);
inline constexpr double MinimumContrast = 7.0;

} // namespace window
