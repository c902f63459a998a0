/*
 * Checks that a heading too wide for its place is cut at the end, in the title as in the contents
 * list, while the tooltip and the accessible name keep all of it. A table crosses the two places
 * with short, exactly fitting and too long headings; each row writes a help file around its
 * heading, opens a viewer on it and reads back what is shown. For an exact fit a first viewer only
 * lends its font and width, from which the heading is built for a second one. The last test
 * follows the title into an open topic and back.
 */
#include "ViewerFixture.h"

#include "window/Accessibility.h"
#include "window/Label.h"
#include "window/ListBox.h"
#include "window/Text.h"

#include <QAccessible>
#include <QFontMetrics>
#include <QStyle>
#include <QTest>
#include <QTextDocument>

#include <optional>

namespace {

// Short and Exact must appear whole, TooLong cut. Exact also tells the test to lengthen the row's
// heading until it fills the width.
enum class Fit { Short, Exact, TooLong };
enum class Place { Title, ListEntry };

// The ellipsis is a single UTF-16 unit, so chopped(1) takes off just that and leaves the start of
// the heading.
const QString Ellipsis(QChar(0x2026));
const QString A = QStringLiteral("あ");
// The same character as A in the file's encoding; a heading's bytes and text grow by the two in
// step.
const QByteArray ACp932("\x82\xa0");

// A heading in code page 932 and as the viewer should read it.
struct Heading {
    // The bytes go without the marker, which documentWith puts before them, while the text already
    // starts with it, since the marker takes up width on the screen.
    QByteArray bytes;
    QString text;
};

// The heading after its marker filled up to exactly width pixels where the font allows it: "あ"
// first, then two or three ASCII characters that make up the rest.
std::optional<Heading> headingOfWidth(const Heading& start, const QFontMetrics& metrics, int width)
{
    Heading heading = start;
    // Stopping 24 pixels early leaves room for the tail. With an "あ" 12 pixels wide, 24 to 35
    // pixels remain to be filled.
    while (metrics.horizontalAdvance(heading.text + A) <= width - 24) {
        heading.text += A;
        heading.bytes += ACp932;
    }
    // From '!' to '~' are 94 characters, the space left out, so up to 94 * 94 * 2 = 17672 tails
    // are tried. The whole string is measured each time, because widths of parts need not add up.
    for (char a = '!'; a <= '~'; ++a)
        for (char b = '!'; b <= '~'; ++b)
            for (const QByteArray& tail : {QByteArray() + a + b, QByteArray() + a + b + b})
                if (metrics.horizontalAdvance(heading.text + QString::fromLatin1(tail)) == width)
                    return Heading{heading.bytes + tail, heading.text + QString::fromLatin1(tail)};
    return std::nullopt;
}

// What a tooltip shows once the toolkit has read it.
QString tooltipShows(const QString& tooltip)
{
    // A tooltip that looks like markup is read as HTML. A heading "<b>..." handed over unescaped
    // would come back without its "<b>" and fail the comparison with the heading.
    QTextDocument document;
    if (Qt::mightBeRichText(tooltip))
        document.setHtml(tooltip);
    else
        document.setPlainText(tooltip);
    return document.toPlainText();
}

// The pixels the title's text has, and what an entry's text may take in its row.
int shownWidth(Form1& form, Place place)
{
    if (place == Place::Title)
        return form.Label3->contentsRect().width();
    const QWidget& list = *form.List1;
    // The margin is taken off on both sides: with a frame margin of 2 it is 3, and a viewport of
    // 300 pixels leaves 294 for the text.
    const int margin = list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1;
    return form.List1->viewport()->width() - 2 * margin;
}

// There is one topic at either place, so the list has a single entry and the heading under test is
// entry 0 when it is not the title.
QByteArray documentWith(Place place, const QByteArray& heading)
{
    if (place == Place::Title)
        return crlfLines({Cp932::BlackCircle + heading, Cp932::BlackSquare + "Entry", "Body."});
    return crlfLines({Cp932::BlackCircle + "Title", Cp932::BlackSquare + heading, "Body."});
}

struct Shown {
    QString text;
    QString tooltip;
    QString spoken;
};

// Reads the text on the screen, the tooltip and the accessible name from the title or from the
// list's first row, so that the checks are the same for both.
Shown shownHeading(Form1& form, Place place)
{
    if (place == Place::Title) {
        return {form.Label3->text(), form.Label3->toolTip(),
            QAccessible::queryAccessibleInterface(form.Label3)->text(QAccessible::Name)};
    }
    return {form.List1->shownEntryText(0), form.List1->model()->index(0, 0).data(Qt::ToolTipRole).toString(),
        QAccessible::queryAccessibleInterface(form.List1)->child(0)->text(QAccessible::Name)};
}

} // namespace

class LongHeadingTest : public QObject {
    Q_OBJECT
private slots:
    void headingsKeepTheirStart_data();
    void headingsKeepTheirStart();
    void openTopicTitleKeepsItsStart();
};

void LongHeadingTest::headingsKeepTheirStart_data()
{
    const QByteArray realisticBytes = QByteArray::fromHex("82cb82b193fa8b4c208386815b8355815b8359834b83438368816983"
                                                          "6f815b83578387839320322e352091ce899e81458aae915394c5816a");
    const QString realistic = QStringLiteral("ねこ日記 ユーザーズガイド（バージョン 2.5 対応・完全版）");
    QTest::addColumn<Place>("place");
    QTest::addColumn<Fit>("fit");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    for (const Place place : {Place::Title, Place::ListEntry}) {
        const char* where = place == Place::Title ? "title: " : "list entry: ";
        // The place goes before the name, so the six rows of each place keep names of their own.
        auto row = [&](const char* name) -> QTestData& {
            return QTest::newRow(qPrintable(where + QString::fromLatin1(name)));
        };
        row("short") << place << Fit::Short << QByteArray("Guide") << QStringLiteral("Guide");
        // This is only the start of the heading; the test fills it up once it knows the font and
        // the width.
        row("exact fit") << place << Fit::Exact << QByteArray("Guide ") << QStringLiteral("Guide ");
        row("realistic, too long") << place << Fit::TooLong << realisticBytes << realistic;
        // Without a space there is no word boundary to cut at, so the cut must fall inside the
        // word.
        row("too long, all one word") << place << Fit::TooLong << ACp932.repeated(30) << A.repeated(30);
        row("short, looks like markup") << place << Fit::Short << QByteArray("<img src=\"x.png\"><b>&amp;</b>")
                                        << QStringLiteral("<img src=\"x.png\"><b>&amp;</b>");
        row("too long, looks like markup") << place << Fit::TooLong << "<b>" + ACp932.repeated(30)
                                           << "<b>" + A.repeated(30);
    }
}

// The visible text starts with the heading's start and ends in "…" only when it does not fit; the
// tooltip and the accessible name hold the whole heading as written.
void LongHeadingTest::headingsKeepTheirStart()
{
    QFETCH(Place, place);
    QFETCH(Fit, fit);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    const QString marker = place == Place::Title ? QStringLiteral("●") : QStringLiteral("■");
    Heading heading{bytes, marker + text};
    if (fit == Fit::Exact) {
        // The font and the width are known only from a window that exists, so a viewer with a
        // heading of one letter is measured first.
        ViewerFixture probe(documentWith(place, "x"));
        const std::optional<Heading> exact
            = headingOfWidth(heading, probe.form().Label3->fontMetrics(), shownWidth(probe.form(), place));
        QVERIFY2(exact, "no heading of exactly the shown width could be built in this font");
        heading = *exact;
    }
    ViewerFixture viewer(documentWith(place, heading.bytes));
    Form1& form = viewer.form();
    QCOMPARE(form.List1->entryCount(), 1);
    const Shown shown = shownHeading(form, place);
    const int width = shownWidth(form, place);
    // The title's font measures the list's entries too, which holds as long as both use the same
    // one.
    const QFontMetrics metrics = form.Label3->fontMetrics();

    QVERIFY2(metrics.horizontalAdvance(shown.text) <= width, qPrintable(shown.text));
    if (fit == Fit::TooLong) {
        QVERIFY2(shown.text.endsWith(Ellipsis), qPrintable(shown.text));
        QVERIFY2(heading.text.startsWith(shown.text.chopped(1)), qPrintable(shown.text));
        // Guards against a cut that is far too early: the marker and 30 "あ" are 31 units, so at
        // least 16 must be shown, the ellipsis among them.
        QVERIFY2(shown.text.size() > heading.text.size() / 2, qPrintable(shown.text));
    } else {
        QCOMPARE(shown.text, heading.text);
    }
    // Confirms that the second viewer gives the heading the very width the first one had;
    // otherwise the row would test no exact fit.
    if (fit == Fit::Exact)
        QCOMPARE(metrics.horizontalAdvance(heading.text), width);
    // A cut title stands at the left, where its start is; one that fits is centred.
    if (place == Place::Title) {
        const Qt::Alignment side = form.Label3->alignment() & Qt::AlignHorizontal_Mask;
        QCOMPARE(side, fit == Fit::TooLong ? Qt::AlignLeft : Qt::AlignHCenter);
    }
    QCOMPARE(tooltipShows(shown.tooltip), heading.text);
    // The whole heading is spoken, without its marker (the screen shows that).
    QCOMPARE(shown.spoken, window::spokenText(heading.text.toStdU16String()));
    QVERIFY(!shown.spoken.endsWith(Ellipsis));
}

// An open topic's heading is the title with a line end after it: the cut keeps its start, and the
// contents' short title is centred again afterwards.
void LongHeadingTest::openTopicTitleKeepsItsStart()
{
    const QString heading = "■" + A.repeated(30);
    ViewerFixture viewer(crlfLines({Cp932::BlackCircle + "Guide", Cp932::BlackSquare + ACp932.repeated(30), "Body."}));
    Form1& form = viewer.form();
    viewer.type(Qt::Key_Return);
    // The caption keeps the whole heading with its line end, even though the label's text is cut.
    QTRY_COMPARE(window::toQString(form.Label3->caption()), heading + "\r\n");
    const QString firstLine = form.Label3->text().section(QChar(u'\n'), 0, 0);
    QVERIFY2(firstLine.endsWith(Ellipsis) && heading.startsWith(firstLine.chopped(1)), qPrintable(firstLine));
    QCOMPARE(tooltipShows(form.Label3->toolTip()), heading);
    QCOMPARE(form.Label3->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);

    // Return leads back from the topic to the contents, whose short title must not keep the left
    // alignment.
    viewer.type(Qt::Key_Return);
    QTRY_COMPARE(form.Label3->text(), QStringLiteral("●Guide"));
    QCOMPARE(form.Label3->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
}

PALLAVIEW_GUI_TEST_MAIN(LongHeadingTest)
#include "LongHeadingTest.moc"
