#pragma once

#include "window/KeyedControl.h"
#include "window/QueuedCall.h"
#include "window/TextPieces.h"

#include <QPlainTextEdit>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace window {

// A read-only multi-line text box without scroll bars that gives back exactly the text written
// to it. The caret, selection and copy work as usual; Space does nothing, and a right release
// reports its mouse-up before the text's menu (Copy, Select All) opens. Writing is cheap: the text
// is laid out only when it is shown or scrolled, so a text that is replaced at once costs no
// layout. Qt gets the text in paragraphs of bounded length (see TextPieces), the first screenful
// at once and the rest in slices between other events, so no text of any length stalls the window.
class TextBox : public KeyedControl<QPlainTextEdit> {
    Q_OBJECT
public:
    explicit TextBox(QWidget* parent);

    // Replaces the whole text; the new text shows from its first line.
    void setText(const std::u16string& text);
    const std::u16string& text() const { return m_text; }

    // Font size in points; false (and nothing changed) outside 1 to 200 points.
    bool setFontPoints(float points);
    float fontPoints() const { return m_points; }
    void setBold(bool bold);
    bool isBold() const;

    // Moves the view by whole visual (wrapped) lines, stopping at the first and last lines;
    // returns whether the view moved.
    bool scrollLines(int lines);
    // The index of the visual line at the top of the view.
    int firstVisibleLine();
    // Selects length characters from character start of the text's line `line` (lines end at CR LF
    // or a lone CR), leaving the view where it is; returns the visual line where the selection
    // starts, -1 (nothing selected) when the text has no such line.
    int selectInLine(int line, qsizetype start, qsizetype length);
    // Marks spans (line, start, length, as selectInLine counts them) with background, besides the
    // selection; an empty list clears the marks, as does a new text.
    struct LineSpan {
        int line;
        qsizetype start;
        qsizetype length;
    };
    void markSpans(const std::vector<LineSpan>& spans, const QColor& background);
    // How many whole visual lines the view shows.
    int visibleLineCount() const;

signals:
    void mouseUp(int button);
    // A new text was written (it may be laid out later).
    void textReplaced();
    void wheelScrolled(int lines);

protected:
    bool event(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    QMimeData* createMimeDataFromSelection() const override;
    bool ignoresKey(const QKeyEvent& event) const override;

private:
    void layOutText();
    void feedPieces();
    void stopFeeding();
    void applyFont();
    // Finds where lines start in the text, from the last line found or the nearest line passed on
    // the way before it, so the lines of one text are read through once whatever is asked.
    class LineStarts {
    public:
        explicit LineStarts(const std::u16string& text)
            : m_text(&text)
        {
        }
        std::optional<qsizetype> shownStart(int line);

    private:
        struct Place {
            int line = 0;
            size_t at = 0; // in the text
            qsizetype shown = 0; // in the text as drawn
        };
        static constexpr int LinesBetweenKept = 1024;

        const std::u16string* m_text;
        Place m_place;
        std::vector<Place> m_kept{Place()}; // every LinesBetweenKept-th line's start passed so far
    };
    enum class SpanEdge { Start, End };
    int documentPosition(qsizetype shownOffset, SpanEdge edge);
    std::optional<std::pair<int, int>> documentSpan(LineStarts& lines, const LineSpan& span);
    int visualLineOf(int position);

    std::u16string m_text;
    LineStarts m_lineStarts{m_text};
    QString m_shown; // the text as drawn, while it is handed to Qt
    std::optional<TextPieces> m_pieces; // the pieces not yet handed to Qt
    std::vector<qsizetype> m_continuations; // where pieces that go on with a line start, as drawn
    qsizetype m_fedUpTo = 0; // the end of the pieces handed to Qt, as drawn
    QueuedCall m_layout; // several writes in one handler cost one layout
    QueuedCall m_feeding; // the next slice of pieces
    float m_points = 11.25f;
    bool m_textLaidOut = true;
    int m_wheelRemainder = 0;
};

} // namespace window
