#include "GuiTestSupport.h"

#include "window/Fonts.h"
#include "window/Label.h"
#include "window/ListBox.h"
#include "window/TextBox.h"

#include <QAbstractItemView>
#include <QImage>
#include <QPalette>
#include <QTest>

#include <functional>
#include <memory>

namespace {

// How much ink a control lays down, black text on white, drawn at a screen scale, in shown pixels:
// the same for text of the same weight at every scale.
double inkAtScale(QWidget& control, qreal scale)
{
    QImage picture(control.size() * scale, QImage::Format_RGB32);
    picture.setDevicePixelRatio(scale);
    picture.fill(Qt::white);
    control.render(&picture);
    double ink = 0;
    for (int y = 0; y < picture.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            ink += (255 - qGray(row[x])) / 255.0;
    }
    return ink / (scale * scale);
}

void blackOnWhite(QWidget& control)
{
    QPalette palette = control.palette();
    for (const QPalette::ColorRole ink : {QPalette::Text, QPalette::WindowText})
        palette.setColor(ink, Qt::black);
    for (const QPalette::ColorRole paper : {QPalette::Base, QPalette::Window})
        palette.setColor(paper, Qt::white);
    control.setPalette(palette);
    control.setAutoFillBackground(true);
}

using MakeControl = std::function<std::unique_ptr<QWidget>(bool bold)>;

} // namespace

Q_DECLARE_METATYPE(MakeControl)

class TextWeightTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void weightIsTheSameAtEveryScale_data();
    void weightIsTheSameAtEveryScale();
    void aValueTheUserSetStays();
};

// As the program does on a scaled screen, before any text is drawn.
void TextWeightTest::initTestCase()
{
#ifdef Q_OS_WIN
    QSKIP("Windows draws the bold of these faces itself, at the size of the pixels drawn (under Wine, "
          "its small text is not even smoothed), so there is nothing of ours to hold");
#endif
    window::keepBoldAtScale(3.0);
    // Read by the toolkit at once and gone again: no program started later inherits it.
    QVERIFY(!qEnvironmentVariableIsSet("QT_MAX_CACHED_GLYPH_SIZE"));
}

// A value the user set is the user's: it is neither replaced nor removed.
void TextWeightTest::aValueTheUserSetStays()
{
    qputenv("QT_MAX_CACHED_GLYPH_SIZE", "64");
    window::keepBoldAtScale(2.0);
    QCOMPARE(qgetenv("QT_MAX_CACHED_GLYPH_SIZE"), QByteArray("64"));
    qunsetenv("QT_MAX_CACHED_GLYPH_SIZE");
}

void TextWeightTest::weightIsTheSameAtEveryScale_data()
{
    QTest::addColumn<MakeControl>("make");
    QTest::addColumn<bool>("bold");
    const MakeControl text = [](bool bold) {
        auto box = std::make_unique<window::TextBox>(nullptr);
        box->setBold(bold);
        box->setText(u"■目次の使い方\r\nウィンドウの位置を保存します。\r\nhelp.txt の書き方 Abc");
        return std::unique_ptr<QWidget>(std::move(box));
    };
    const MakeControl label = [](bool bold) {
        auto caption = std::make_unique<window::Label>(nullptr);
        caption->setFont(window::designFont(11.25, bold));
        caption->setCaption(u"●Pallaview ヘルプ ↑目次へ");
        return std::unique_ptr<QWidget>(std::move(caption));
    };
    const MakeControl list = [](bool bold) {
        auto entries = std::make_unique<window::ListBox>(nullptr);
        entries->setFont(window::designFont(11.25, bold));
        entries->setFrameStyle(QFrame::NoFrame); // its text alone
        entries->resize(273, 80);
        entries->fitWholeRows(80);
        entries->writeEntries({u"■はじめに", u"■目次の使い方", u"★キーボード操作"});
        return std::unique_ptr<QWidget>(std::move(entries));
    };
    for (const bool bold : {true, false}) {
        const char* weight = bold ? "bold" : "regular";
        QTest::addRow("text, %s", weight) << text << bold;
        QTest::addRow("label, %s", weight) << label << bold;
        QTest::addRow("list, %s", weight) << list << bold;
    }
}

// The faces the program prefers have no bold of their own; their bold must not fade on a scaled
// screen, nor the regular text grow heavier.
void TextWeightTest::weightIsTheSameAtEveryScale()
{
    QFETCH(MakeControl, make);
    QFETCH(bool, bold);
    const std::unique_ptr<QWidget> control = make(bold);
    control->resize(273, 80);
    blackOnWhite(*control);
    control->show();
    QVERIFY(QTest::qWaitForWindowExposed(control.get()));
    QCoreApplication::processEvents(); // the text box hands its text over in the event loop
    if (auto* list = qobject_cast<QAbstractItemView*>(control.get()))
        list->doItemsLayout(); // the rows are laid out in the event loop, too

    const double atOne = inkAtScale(*control, 1);
    QVERIFY(atOne > 100);
    for (const qreal scale : {1.25, 1.5, 2.0, 3.0}) {
        const double atScale = inkAtScale(*control, scale);
        QVERIFY2(qAbs(atScale / atOne - 1) < 0.06,
            qPrintable(QString("ink %1 at %2x against %3 at 1x").arg(atScale).arg(scale).arg(atOne)));
    }
}

PALLAVIEW_GUI_TEST_MAIN(TextWeightTest)
#include "TextWeightTest.moc"
