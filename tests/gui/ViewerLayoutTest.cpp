/*
 * Checks how the loaded form looks and is arranged: window flags, which control lies at a point,
 * captions, fonts, colours, Tab order and limits on settings. Every test starts from a new form
 * over a two-topic help file, built by init() and torn down by cleanup(). Points are resolved
 * through Qt's own child lookup, and colours are read from a grabbed image by counting pixels
 * close to the brown ink. Tests that need the text area hide the list first.
 */
#include "GuiTestSupport.h"

#include "viewer/Form1.h"
#include "window/Label.h"
#include "window/ListBox.h"
#include "window/Picture.h"
#include "window/ScrollBar.h"
#include "window/TextBox.h"

#include <QTest>

namespace {

QByteArray twoTopics()
{
    return crlfLines({Cp932::BlackCircle + "Guide", "Intro.", Cp932::BlackSquare + "First", "Body one.",
        Cp932::BlackSquare + "Second", "Body two."});
}

// The control of the window at a point, whatever inner part of it (a viewport) is hit.
QWidget* controlAt(Form1& form, const QPoint& point)
{
    // childAt() returns the innermost widget, or null where no child lies. A hit on the list's
    // viewport climbs one step to the list, because the loop stops at a direct child of the form.
    QWidget* hit = form.childAt(point);
    while (hit && hit->parentWidget() != &form)
        hit = hit->parentWidget();
    return hit;
}

bool isInk(const QColor& colour)
{
    // Each channel must lie less than 24 from (128, 64, 0): red 105 to 151, green 41 to 87, blue 0
    // to 23. Pixels blended further towards the paper are not counted.
    return qAbs(colour.red() - 128) < 24 && qAbs(colour.green() - 64) < 24 && qAbs(colour.blue()) < 24;
}

int inkPixels(const QImage& image, const QRect& area)
{
    int count = 0;
    // QRect::bottom() and right() are the last row and column inside the rectangle, hence the
    // inclusive bounds. The area is in image coordinates.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += isInk(image.pixelColor(x, y)) ? 1 : 0;
    return count;
}

} // namespace

class ViewerLayoutTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void windowIsBorderlessFixedAndTitled();
    void controlsUnderPoints_data();
    void controlsUnderPoints();
    void buttonsCarryTheirCaptionsTooltipsAndFonts();
    void coloursOfThePaperAndInk();
    void disabledButtonsDrawGreyed();
    void tabOrderVisitsTheReadingControls();
    void refusedSettingsChangeNothing();

private:
    std::unique_ptr<HelpFolder> m_folder;
    std::unique_ptr<Form1> m_form;
};

// Qt Test calls this before each test function, and before each row of a data-driven one, so a
// list hidden or a button disabled by one test does not carry over to the next.
void ViewerLayoutTest::init()
{
    m_folder = std::make_unique<HelpFolder>(twoTopics());
    m_form = std::make_unique<Form1>(m_folder->path());
    m_form->load();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
}

void ViewerLayoutTest::cleanup()
{
    // The form goes before the folder it was loaded from.
    m_form.reset();
    m_folder.reset();
}

void ViewerLayoutTest::windowIsBorderlessFixedAndTitled()
{
    QCOMPARE(m_form->size(), QSize(432, 337));
    // Equal minimum and maximum sizes are what keep the window from being resized.
    QCOMPARE(m_form->minimumSize(), m_form->maximumSize());
    QVERIFY(m_form->windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(m_form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(!m_form->isInTaskbar());
    QCOMPARE(m_form->windowTitle(), QStringLiteral("TENKO"));
    QTRY_VERIFY(!m_form->windowIcon().isNull()); // read once the window is first drawn
    QCOMPARE(m_form->Image1->geometry(), QRect(0, 0, 432, 337));
}

void ViewerLayoutTest::controlsUnderPoints_data()
{
    QTest::addColumn<bool>("listShown");
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<QString>("expected");
    QTest::newRow("list over the panel") << true << QPoint(100, 150) << "List1";
    // This row and the next share y 110: x 358 still hits the list and x 366 the arrow, so the
    // list's right edge must fall between them.
    QTest::newRow("list covers the left of the arrow buttons") << true << QPoint(358, 110) << "List1";
    QTest::newRow("uncovered right part of the up arrow") << true << QPoint(366, 110) << "Label1(4)";
    QTest::newRow("title") << true << QPoint(200, 72) << "Label3";
    QTest::newRow("title's bottom lies under the list") << true << QPoint(200, 90) << "List1";
    QTest::newRow("picture corner") << true << QPoint(5, 5) << "Image1";
    QTest::newRow("previous") << true << QPoint(60, 280) << "Label1(0)";
    QTest::newRow("contents") << true << QPoint(200, 270) << "Label1(1)";
    QTest::newRow("next") << true << QPoint(320, 262) << "Label1(2)";
    QTest::newRow("close") << true << QPoint(380, 300) << "Label1(3)";
    QTest::newRow("down arrow") << true << QPoint(366, 240) << "Label1(5)";
    QTest::newRow("about") << true << QPoint(40, 312) << "Label1(6)";
    QTest::newRow("text under the hidden list") << false << QPoint(100, 150) << "Text1";
    QTest::newRow("text covers the scroll bar") << false << QPoint(328, 135) << "Text1";
    // With the list hidden, x 344 belongs to the text and x 346 to the arrow, which pins the
    // text's right edge to within two pixels.
    QTest::newRow("text overlaps the arrows by one column") << false << QPoint(344, 110) << "Text1";
    QTest::newRow("whole up arrow once the list is hidden") << false << QPoint(346, 110) << "Label1(4)";
}

void ViewerLayoutTest::controlsUnderPoints()
{
    QFETCH(bool, listShown);
    QFETCH(QPoint, point);
    QFETCH(QString, expected);
    m_form->setListVisible(listShown);
    const std::map<QString, QWidget*> names{{"List1", m_form->List1}, {"Text1", m_form->Text1},
        {"Label3", m_form->Label3}, {"Image1", m_form->Image1}, {"Label1(0)", m_form->Label1[0]},
        {"Label1(1)", m_form->Label1[1]}, {"Label1(2)", m_form->Label1[2]}, {"Label1(3)", m_form->Label1[3]},
        {"Label1(4)", m_form->Label1[4]}, {"Label1(5)", m_form->Label1[5]}, {"Label1(6)", m_form->Label1[6]}};
    // Widgets are compared by pointer. An expected name missing from the map makes at() throw, and
    // a point with no control gives null, which matches no entry.
    QCOMPARE(controlAt(*m_form, point), names.at(expected));
}

void ViewerLayoutTest::buttonsCarryTheirCaptionsTooltipsAndFonts()
{
    struct Row {
        std::u16string caption;
        QString tooltip;
        int pixelSize;
        bool hand;
    };
    const Row rows[] = {
        {u"←前へ", "←", 15, true},
        {u"↑目次へ", "Enter", 15, true},
        {u"次へ→", "→", 15, true},
        {u"×", "Esc", 29, true},
        {u"↑", "上へスクロール", 29, false},
        {u"↓", "下へスクロール", 29, false},
        {u"？", "F1", 19, false},
    };
    // The hand pointer is given once the window has first been painted.
    QTRY_COMPARE(m_form->List1->cursor().shape(), Qt::BitmapCursor);
    // The pointer rests over the viewport, the inner widget that shows the rows, so the cursor has
    // to be right there as well as on the list.
    QCOMPARE(m_form->List1->viewport()->cursor().shape(), Qt::BitmapCursor);
    for (size_t index = 0; index < std::size(rows); ++index) {
        const window::Label* button = m_form->Label1[index];
        QCOMPARE(button->index(), int(index));
        QVERIFY(button->caption() == rows[index].caption);
        QCOMPARE(button->toolTip(), rows[index].tooltip);
        QCOMPARE(button->font().pixelSize(), rows[index].pixelSize);
        QVERIFY(button->font().bold());
        // The comparison works both ways: the first four buttons must have the bitmap cursor and
        // the last three must not.
        QCOMPARE(button->cursor().shape() == Qt::BitmapCursor, rows[index].hand);
    }
    QCOMPARE(m_form->Label3->font().pixelSize(), 15);
    QCOMPARE(m_form->Text1->font().pixelSize(), 15);
}

void ViewerLayoutTest::coloursOfThePaperAndInk()
{
    m_form->setListVisible(false);
    // Without text, the pixel sampled below can show nothing but the paper colour.
    m_form->Text1->setText(u"");
    const QImage shot = m_form->grab().toImage();
    QCOMPARE(shot.pixelColor(300, 240), QColor(250, 247, 220)); // the empty text area
    const QColor ground = shot.pixelColor(3, 3);
    QVERIFY2(ground.green() > 235 && ground.red() > 220 && ground.blue() > 205, qPrintable(ground.name()));
    QVERIFY(inkPixels(shot, m_form->Label1[3]->geometry()) > 20); // "×" in brown ink
    QVERIFY(inkPixels(shot, m_form->Label3->geometry()) > 20); // the title
}

void ViewerLayoutTest::disabledButtonsDrawGreyed()
{
    m_form->Label1[0]->setEnabled(false);
    const QImage shot = m_form->grab().toImage();
    // No ink may remain on the disabled button. The enabled one in the same image is the
    // counter-check: it shows that isInk() does find the drawing colour.
    QCOMPARE(inkPixels(shot, m_form->Label1[0]->geometry()), 0);
    QVERIFY(inkPixels(shot, m_form->Label1[2]->geometry()) > 20);
}

void ViewerLayoutTest::tabOrderVisitsTheReadingControls()
{
    // QApplication::focusWidget() is null while no window of the program is active, so activation
    // has to come first.
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    QCOMPARE(QApplication::focusWidget(), m_form->List1);
    // The text lies wholly under the list, and is hidden with it shown: no Tab stop nobody sees.
    QVERIFY(!m_form->Text1->isVisible());
    // Starting from the list, two Tabs must come back to it, so the scroll bar and the list are
    // the only stops.
    const QList<QWidget*> withList{m_form->VScroll1, m_form->List1};
    for (QWidget* expected : withList) {
        QTest::keyClick(m_form->windowHandle(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), expected);
    }
    m_form->setListVisible(false);
    const QList<QWidget*> withoutList{m_form->VScroll1, m_form->Text1, m_form->VScroll1};
    // Sets a known starting point, since the list that held the focus is now hidden. The third Tab
    // then proves that the cycle wraps.
    m_form->Text1->setFocus();
    for (QWidget* expected : withoutList) {
        QTest::keyClick(m_form->windowHandle(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), expected);
    }
}

void ViewerLayoutTest::refusedSettingsChangeNothing()
{
    QVERIFY(!m_form->setTextSize(0.0f));
    QVERIFY(!m_form->setTextSize(1000.0f));
    // The size in force before the refused calls: 11.25 points are 15 pixels at 96 dots per inch.
    QCOMPARE(m_form->Text1->fontPoints(), 11.25f);
    // Accepted positions are set first, so the refused ones that follow have known values to leave
    // untouched. At 15 twips a pixel they are 100 and -20 pixels.
    QVERIFY(m_form->setWindowLeft(1500.0f));
    QVERIFY(m_form->setWindowTop(-300.0f));
    QVERIFY(!m_form->setWindowLeft(1e12f));
    QVERIFY(!m_form->setWindowTop(-1e12f));
    QCOMPARE(m_form->windowLeft(), 1500.0);
    QCOMPARE(m_form->windowTop(), -300.0);
}

PALLAVIEW_GUI_TEST_MAIN(ViewerLayoutTest)
#include "ViewerLayoutTest.moc"
