/*
 * Copies text between UTF-16 strings and QString and shapes it for drawing. The two conversions
 * keep every code unit, while displayText rewrites line ends and lone surrogates, so its result
 * can be shorter than the source and suits showing only. plainToolTip builds on displayText;
 * elidedLines splits at '\n' alone.
 */
#include "window/Text.h"

#include <QFontMetrics>
#include <QStringList>
#include <QTextDocument>

namespace window {

QString toQString(const std::u16string& text)
{
    return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

std::u16string toU16String(const QString& text)
{
    return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size()));
}

static bool isHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}
static bool isLowSurrogate(char16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

QString displayText(const std::u16string& text)
{
    QString shown;
    shown.reserve(static_cast<qsizetype>(text.size()));
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        // CR LF and a lone CR each become one '\n', so "a\r\nb\rc" gives "a\nb\nc"; a lone LF
        // passes through the last branch.
        if (unit == u'\r') {
            shown.append(QChar(u'\n'));
            if (i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
        } else if (isHighSurrogate(unit) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
            shown.append(QChar(unit));
            // Steps over the low half too, or the next turn would take it for a lone surrogate.
            shown.append(QChar(text[++i]));
        } else if (isHighSurrogate(unit) || isLowSurrogate(unit)) {
            shown.append(QChar(QChar::ReplacementCharacter));
        } else {
            shown.append(QChar(unit));
        }
    }
    return shown;
}

QString elidedLines(const QString& text, const QFontMetrics& metrics, int width)
{
    QStringList lines = text.split(QChar(u'\n'));
    for (QString& line : lines)
        line = metrics.elidedText(line, Qt::ElideRight, width);
    return lines.join(QChar(u'\n'));
}

QString plainToolTip(const std::u16string& text)
{
    QString shown = displayText(text);
    // Carriage returns are already '\n' here, so text of nothing but line ends shrinks to empty
    // and gives no tooltip.
    while (shown.endsWith(QChar(u'\n')))
        shown.chop(1);
    return shown.isEmpty() ? QString() : Qt::convertFromPlainText(shown, Qt::WhiteSpaceNormal);
}

} // namespace window
