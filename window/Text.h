#pragma once

#include <QString>

class QFontMetrics;

#include <string>

namespace window {

// The exact UTF-16 code units of text, nothing converted.
QString toQString(const std::u16string& text);
std::u16string toU16String(const QString& text);

// What a control draws for text: every line end breaks the line, and a lone surrogate
// (an undecodable byte kept by the file reader) draws as U+FFFD.
QString displayText(const std::u16string& text);

// Each line of a text as it fits in width pixels: whole when it fits, else its start and "…".
QString elidedLines(const QString& text, const QFontMetrics& metrics, int width);

// A tooltip that shows text exactly as written, without the line ends that close it: the toolkit
// takes a tooltip that looks like markup as rich text, so the text is escaped into rich text of
// its own. Empty text gives no tooltip.
QString plainToolTip(const std::u16string& text);

} // namespace window
