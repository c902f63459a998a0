#include "window/TextPieces.h"

namespace window {

static bool isBlank(QChar character)
{
    return character == u' ' || character == u'\t' || character == QChar(0x3000);
}

// Behind the last blank of the piece's last quarter, where a wrapped line would end anyway;
// else the full length, one short when that would split a surrogate pair.
qsizetype TextPieces::cutInside(QStringView window) const
{
    for (qsizetype i = window.size() - 1; i >= window.size() * 3 / 4; --i)
        if (isBlank(window[i]))
            return i + 1;
    return window.back().isHighSurrogate() ? window.size() - 1 : window.size();
}

bool TextPieces::next(Piece& piece)
{
    if (m_done)
        return false;
    // Only a bounded window is searched, so a line of any length costs linear time in all; one
    // character more than a piece shows whether a line end follows a piece of full length.
    const QStringView ahead = QStringView(m_text).mid(m_at, MaximumLength + 1);
    piece.start = m_at;
    piece.continuesLine = m_continues;
    if (const qsizetype newline = ahead.indexOf(u'\n'); newline >= 0) {
        piece.length = newline;
        m_at += newline + 1;
        m_continues = false;
    } else if (ahead.size() <= MaximumLength) {
        piece.length = ahead.size();
        m_at += ahead.size();
        m_done = true;
    } else {
        piece.length = cutInside(ahead.first(MaximumLength));
        m_at += piece.length;
        m_continues = true;
    }
    return true;
}

} // namespace window
