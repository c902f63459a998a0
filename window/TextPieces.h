#pragma once

#include <QString>

namespace window {

// Cuts shown text into the paragraphs that Qt lays out: one per line, and a line longer than
// MaximumLength in pieces of at most that length, cut behind a blank near the piece's end where
// there is one, never inside a surrogate pair. Qt lays out a paragraph as a whole, in time that
// grows with the square of a long run without blanks; bounded pieces keep it linear.
class TextPieces {
public:
    static constexpr qsizetype MaximumLength = 2048;

    struct Piece {
        qsizetype start = 0;
        qsizetype length = 0;
        bool continuesLine = false; // the piece goes on with the line of the piece before
    };

    // Walks text, which must outlive the walk; lines are separated by '\n'.
    explicit TextPieces(const QString& text)
        : m_text(text)
    {
    }

    // Sets piece to the next piece; false when every piece has been given.
    bool next(Piece& piece);
    bool atEnd() const { return m_done; }

private:
    qsizetype cutInside(QStringView window) const;

    const QString& m_text;
    qsizetype m_at = 0;
    bool m_continues = false;
    bool m_done = false;
};

} // namespace window
