/*
 * Feeds fixed values to the functions of window/ContrastRules.h and compares the answers, without
 * asking the running desktop for anything. The values from the portal and from Windows are first
 * turned into an answer about high contrast, and the system's answer is then combined with the
 * reader's setting. contrastRatio is checked against known numbers, and the palette test in turn
 * uses it as its measure, so when both fail, look at the ratio first.
 */
#include "GuiTestSupport.h"

#include "window/ContrastRules.h"

#include <QTest>

#include <optional>

// The optional has three states, yes, no and nothing said, and must be a metatype to travel
// through the test columns.
Q_DECLARE_METATYPE(std::optional<bool>)

// How high contrast is read from each system, and the palette it draws with; the same rules on
// every system, so Windows' part is tested here too.
class ContrastRulesTest : public QObject {
    Q_OBJECT
private slots:
    void portalValues_data();
    void portalValues();
    void windowsFlagsAndMessages();
    void systemAndReaderTogether_data();
    void systemAndReaderTogether();
    void contrastRatios_data();
    void contrastRatios();
    void everyTextOfTheHighContrastPaletteStandsOut_data();
    void everyTextOfTheHighContrastPaletteStandsOut();
};

void ContrastRulesTest::portalValues_data()
{
    // An empty optional does not equal one holding false, so the rows for 2 and 0xFFFFFFFF fail if
    // an unknown value is read as "no preference".
    QTest::addColumn<quint32>("value");
    QTest::addColumn<std::optional<bool>>("high");
    QTest::newRow("1 asks for high contrast") << 1u << std::optional<bool>(true);
    QTest::newRow("0 is no preference") << 0u << std::optional<bool>(false);
    QTest::newRow("an unknown value says nothing") << 2u << std::optional<bool>();
    QTest::newRow("the largest value says nothing") << 0xFFFFFFFFu << std::optional<bool>();
}

void ContrastRulesTest::portalValues()
{
    QFETCH(quint32, value);
    QFETCH(std::optional<bool>, high);
    QCOMPARE(window::highContrastFromPortal(value), high);
}

void ContrastRulesTest::windowsFlagsAndMessages()
{
    struct Row {
        const char* name;
        quint32 flags;
        bool high;
    };
    // Only the lowest bit decides. 0x1 | 0x2 | 0x4 is 0x7 and has it, so it reads as on; ~0x1u is
    // 0xFFFFFFFE, with each bit but that one, and must read as off. A mere test for non-zero would
    // fail on 0x2.
    const Row rows[] = {
        {"no flag", 0x0, false},
        {"HCF_HIGHCONTRASTON", 0x1, true},
        {"HCF_AVAILABLE alone (the feature exists, it is off)", 0x2, false},
        {"on, available and the hot key", 0x1 | 0x2 | 0x4, true},
        {"every other flag but on", ~0x1u, false},
    };
    // These rows are a plain loop and not test data, so the name is passed along to tell which one
    // failed; the first failure ends the whole function.
    for (const Row& row : rows)
        QVERIFY2(window::highContrastFromFlags(row.flags) == row.high, row.name);
    QVERIFY(window::isSettingChangeMessage(0x001A)); // WM_SETTINGCHANGE
    QVERIFY(!window::isSettingChangeMessage(0x0015)); // WM_SYSCOLORCHANGE comes with it, once is enough
    QVERIFY(!window::isSettingChangeMessage(0x0000));
}

void ContrastRulesTest::systemAndReaderTogether_data()
{
    QTest::addColumn<std::optional<bool>>("system");
    QTest::addColumn<bool>("reader");
    QTest::addColumn<bool>("high");
    // Either side is enough to turn it on, and a system that says nothing counts like one without
    // a preference: empty with true gives true, empty with false gives false.
    QTest::newRow("no portal, no setting") << std::optional<bool>() << false << false;
    QTest::newRow("no portal, the reader's setting") << std::optional<bool>() << true << true;
    QTest::newRow("the system asks") << std::optional<bool>(true) << false << true;
    QTest::newRow("the system has no preference, the reader asks") << std::optional<bool>(false) << true << true;
    QTest::newRow("neither") << std::optional<bool>(false) << false << false;
}

void ContrastRulesTest::systemAndReaderTogether()
{
    QFETCH(std::optional<bool>, system);
    QFETCH(bool, reader);
    QFETCH(bool, high);
    QCOMPARE(window::highContrastWanted(system, reader), high);
}

void ContrastRulesTest::contrastRatios_data()
{
    QTest::addColumn<QColor>("one");
    QTest::addColumn<QColor>("other");
    QTest::addColumn<double>("ratio");
    // The ratio is (lighter + 0.05) / (darker + 0.05) over relative luminance, so white on black
    // is 1.05 / 0.05 = 21, and a colour on itself is 1, the lowest possible.
    QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
    QTest::newRow("either order") << QColor(Qt::white) << QColor(Qt::black) << 21.0;
    QTest::newRow("a colour on itself") << QColor(128, 64, 0) << QColor(128, 64, 0) << 1.0;
    // Worked by hand from the guidelines' formula: #767676 is the palest grey at 4.5:1 on white.
    QTest::newRow("#767676 on white") << QColor(0x76, 0x76, 0x76) << QColor(Qt::white) << 4.54;
    // The luminance of this grey is about 0.0999, and 1.05 / 0.1499 is about 7.00.
    QTest::newRow("#595959 on white") << QColor(0x59, 0x59, 0x59) << QColor(Qt::white) << 7.0;
}

void ContrastRulesTest::contrastRatios()
{
    QFETCH(QColor, one);
    QFETCH(QColor, other);
    QFETCH(double, ratio);
    // The expected ratios are rounded to two decimals at most, hence the tolerance of 0.01.
    QVERIFY2(qAbs(window::contrastRatio(one, other) - ratio) < 0.01,
        qPrintable(QString::number(window::contrastRatio(one, other))));
}

void ContrastRulesTest::everyTextOfTheHighContrastPaletteStandsOut_data()
{
    QTest::addColumn<QPalette>("system");
    QTest::addColumn<bool>("textKept"); // the window's text already stood out and stays as it was

    // Grey 100 on grey 120 has a ratio of only about 1.3, so the window's text has to change here.
    QPalette weak(QColor(150, 150, 150), QColor(120, 120, 120));
    weak.setColor(QPalette::WindowText, QColor(100, 100, 100));
    weak.setColor(QPalette::Text, QColor(110, 110, 110));
    QPalette dark(QColor(30, 30, 30), QColor(20, 20, 20));
    dark.setColor(QPalette::WindowText, QColor(Qt::white));
    dark.setColor(QPalette::Text, QColor(Qt::white));
    dark.setColor(QPalette::Highlight, QColor(0x30, 0x8c, 0xc6));
    // On this blue white reaches about 3.7:1 and black about 5.7:1. No text colour gets to 7:1 on
    // it, so replacing the text alone cannot pass; the background has to move as well.
    QPalette midBlue(QColor(0x30, 0x8c, 0xc6));
    midBlue.setColor(QPalette::Window, QColor(0x30, 0x8c, 0xc6));
    midBlue.setColor(QPalette::WindowText, QColor(Qt::white));

    QTest::newRow("the toolkit's own palette") << QPalette(QColor(239, 239, 239)) << true;
    QTest::newRow("grey on grey") << weak << false;
    QTest::newRow("white on black with a mid-blue highlight") << dark << true;
    QTest::newRow("white on mid-blue: neither black nor white stands out enough") << midBlue << false;
}

void ContrastRulesTest::everyTextOfTheHighContrastPaletteStandsOut()
{
    QFETCH(QPalette, system);
    QFETCH(bool, textKept);
    const QPalette palette = window::highContrastPalette(system);
    const std::pair<QPalette::ColorRole, QPalette::ColorRole> pairs[] = {
        {QPalette::WindowText, QPalette::Window},
        {QPalette::Text, QPalette::Base},
        {QPalette::ButtonText, QPalette::Button},
        {QPalette::HighlightedText, QPalette::Highlight},
        {QPalette::ToolTipText, QPalette::ToolTipBase},
    };
    // The disabled group is held to the same minimum as the others, so greyed text may not fade
    // below it. The 0.001 leaves room for rounding where a colour lands right on the limit.
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        for (const auto& [text, background] : pairs) {
            const double ratio = window::contrastRatio(palette.color(group, text), palette.color(group, background));
            QVERIFY2(ratio >= window::MinimumContrast - 0.001,
                qPrintable(QStringLiteral("group %1 role %2: %3").arg(group).arg(text).arg(ratio)));
        }
    }
    for (const auto& [text, background] : pairs) {
        // Disabled text is told from enabled text: paler, yet above the minimum.
        const QColor under = palette.color(QPalette::Disabled, background);
        // Both texts are measured on the disabled background, so the difference comes from the
        // text alone; equal ratios pass too.
        QVERIFY(window::contrastRatio(palette.color(QPalette::Disabled, text), under)
            <= window::contrastRatio(palette.color(QPalette::Active, text), under));
    }
    // This checks both ways: text that stood out must stay untouched, and text that did not must
    // really have changed.
    QCOMPARE(palette.color(QPalette::WindowText) == system.color(QPalette::WindowText), textKept);
}

PALLAVIEW_GUI_TEST_MAIN(ContrastRulesTest)
#include "ContrastRulesTest.moc"
