#pragma once

#include <QString>

#include <string>

namespace window {

// The exact UTF-16 code units of text, nothing converted.
QString toQString(const std::u16string& text);
std::u16string toU16String(const QString& text);

// What a control draws for text: every line end breaks the line, and a lone surrogate
// (an undecodable byte kept by the file reader) draws as U+FFFD.
QString displayText(const std::u16string& text);

} // namespace window
