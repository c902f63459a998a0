#include "GuiTestSupport.h"

#include "window/TextBox.h"
#include "window/TextPieces.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QTextBlock>

namespace {

constexpr qsizetype Max = window::TextPieces::MaximumLength;

// The pieces of text, each written as its length with a '+' in front when it goes on with a line.
QStringList piecesOf(const QString& text)
{
    // The loop hands the same piece object to next each time; a false result means that the text
    // is used up.
    window::TextPieces pieces(text);
    window::TextPieces::Piece piece;
    QStringList result;
    while (pieces.next(piece))
        result << QString(piece.continuesLine ? "+%1" : "%1").arg(piece.length);
    return result;
}

// Joins the pieces back: a line end between two pieces unless the second goes on with the line.
QString joined(const QString& text)
{
    window::TextPieces pieces(text);
    window::TextPieces::Piece piece;
    QString result;
    bool first = true;
    while (pieces.next(piece)) {
        // A line end belongs to no piece, so it is put back here: "ab\ncde" comes as 2 and 3, and
        // the second piece brings the '\n' back.
        if (!first && !piece.continuesLine)
            result += u'\n';
        result += text.mid(piece.start, piece.length);
        first = false;
    }
    return result;
}

QString run(qsizetype length, QChar character = u'x')
{
    return QString(length, character);
}

} // namespace

class TextLayoutTest : public QObject {
    Q_OBJECT
private slots:
    void piecesCoverTheTextExactly_data();
    void piecesCoverTheTextExactly();
    void copyGivesTheTextWithoutPieceBreaks();
    void scrollsLineByLineThroughALongLine();
    void selectsAndMarksLinesAskedForInAnyOrder();
};

void TextLayoutTest::piecesCoverTheTextExactly_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("pieces");
    // One character in two UTF-16 units, so it counts as 2 in the lengths.
    const QString pair = QString(QChar(0xD83D)) + QChar(0xDE00);
    QTest::newRow("empty text is one empty line") << QString() << QStringList{"0"};
    QTest::newRow("lines") << QString("ab\ncde") << QStringList{"2", "3"};
    QTest::newRow("final line end opens an empty line") << QString("ab\n") << QStringList{"2", "0"};
    QTest::newRow("line of exactly the maximum") << run(Max) << QStringList{QString::number(Max)};
    QTest::newRow("line end right behind a full piece adds no empty piece")
        << run(Max) + "\nz" << QStringList{QString::number(Max), "1"};
    QTest::newRow("one longer than the maximum") << run(Max + 1) << QStringList{QString::number(Max), "+1"};
    // Max - 10 letters and the blank make a first piece of Max - 9: the blank stays in front of
    // the cut.
    QTest::newRow("cut behind a blank near the end")
        << run(Max - 10) + " " + run(20) << QStringList{QString::number(Max - 9), "+20"};
    QTest::newRow("an ideographic space counts as a blank")
        << run(Max - 10) + QChar(0x3000) + run(20) << QStringList{QString::number(Max - 9), "+20"};
    // The blank at index 10 is too far from the limit, so the cut falls at Max and leaves 11 of
    // the Max + 11 units.
    QTest::newRow("a blank early in the piece is not used")
        << run(10) + " " + run(Max) << QStringList{QString::number(Max), "+11"};
    // A cut at Max would fall between the two halves. The piece ends one unit early, and the pair
    // and the x make 3.
    QTest::newRow("a surrogate pair is never split")
        << run(Max - 1) + pair + "x" << QStringList{QString::number(Max - 1), "+3"};
    QTest::newRow("a very long line") << run(
        3 * Max + 5) << QStringList{QString::number(Max), "+" + QString::number(Max), "+" + QString::number(Max), "+5"};
}

void TextLayoutTest::piecesCoverTheTextExactly()
{
    QFETCH(QString, text);
    QFETCH(QStringList, pieces);
    QCOMPARE(piecesOf(text), pieces);
    // The lengths alone would not show a piece that starts in the wrong place.
    QCOMPARE(joined(text), text);
}

void TextLayoutTest::copyGivesTheTextWithoutPieceBreaks()
{
    window::TextBox box(nullptr);
    box.resize(273, 166);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    const std::u16string longLine(3 * Max + 7, u'y');
    box.setText(u"first\r\n" + longLine + u"\r\nlast");
    QCoreApplication::processEvents(); // the text is handed to Qt in the event loop
    box.selectAll();
    box.copy();
    QCOMPARE(QApplication::clipboard()->text(), "first\n" + QString::fromStdU16String(longLine) + "\nlast");
}

// Each step moves the view by one visual line, across the pieces of the line as inside them,
// while the rest of the line is still being handed over.
void TextLayoutTest::scrollsLineByLineThroughALongLine()
{
    window::TextBox box(nullptr);
    box.resize(273, 166);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    box.setText(std::u16string(300'000, u'z'));
    QCOMPARE(box.firstVisibleLine(), 0);
    for (int step = 1; step <= 400; ++step) {
        QVERIFY(box.scrollLines(1));
        QCOMPARE(box.firstVisibleLine(), step);
    }
    for (int step = 399; step >= 0; --step) {
        QVERIFY(box.scrollLines(-1));
        QCOMPARE(box.firstVisibleLine(), step);
    }
    // At the top a step back moves nothing, which scrollLines reports with false.
    QVERIFY(!box.scrollLines(-1));
    QVERIFY(box.text() == std::u16string(300'000, u'z'));
}

// Lines of "word<n>" with CR LF, lone CR and a long line among them: a selection asked for far
// down, then above, then in a new text, lands on its own line's word each time, and so do marks.
void TextLayoutTest::selectsAndMarksLinesAskedForInAnyOrder()
{
    window::TextBox box(nullptr);
    box.resize(273, 166);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    const auto textOf = [](int lines, const char16_t* prefix) {
        std::u16string text;
        for (int line = 0; line < lines; ++line) {
            if (line == 2500)
                text += std::u16string(3 * Max, u'-') + u" "; // a line Qt gets in pieces
            text += prefix + QString::number(line).toStdU16String() + (line % 7 == 3 ? u"\r" : u"\r\n");
        }
        return text;
    };
    const auto wordAt = [&](int line, const char16_t* prefix) {
        const qsizetype start = line == 2500 ? 3 * Max + 1 : 0;
        const qsizetype length = static_cast<qsizetype>(std::u16string_view(prefix).size()) + QString::number(line).size();
        QVERIFY(box.selectInLine(line, start, length) >= 0);
        QCOMPARE(box.textCursor().selectedText(), QString::fromStdU16String(prefix) + QString::number(line));
    };
    box.setText(textOf(5000, u"word"));
    for (const int line : {4999, 3, 2500, 1025, 4096, 0, 2049})
        wordAt(line, u"word");
    QCOMPARE(box.selectInLine(5000, 0, 1), -1); // the text has no such line

    box.setText(textOf(3000, u"other"));
    wordAt(2999, u"other");
    wordAt(1024, u"other");
    box.markSpans({{2998, 0, 5}, {10, 0, 5}}, Qt::yellow);
    QStringList marked;
    for (const QTextEdit::ExtraSelection& mark : box.extraSelections())
        marked << mark.cursor.selectedText();
    QCOMPARE(marked, QStringList({"other", "other"}));
    QCOMPARE(box.extraSelections().at(0).cursor.block().text(), u"other2998"_qs);
    QCOMPARE(box.extraSelections().at(1).cursor.block().text(), u"other10"_qs);
}

PALLAVIEW_GUI_TEST_MAIN(TextLayoutTest)
#include "TextLayoutTest.moc"
