#include "GuiTestSupport.h"

#include "window/Cursors.h"

#include <QGuiApplication>
#include <QTest>

#include <chrono>
#include <optional>

using namespace std::chrono_literals;

namespace {

// The pointer the program shows over its windows while work runs, none when it is the usual one.
std::optional<Qt::CursorShape> pointerDuring(window::BusyPointer& busy, const std::function<void()>& more = {})
{
    std::optional<Qt::CursorShape> shape;
    busy.run([&] {
        if (const QCursor* cursor = QGuiApplication::overrideCursor())
            shape = cursor->shape();
        if (more)
            more();
    });
    return shape;
}

} // namespace

class PicturesAndPointersTest : public QObject {
    Q_OBJECT
private slots:
    void busyPointerFollowsSlowWork();
};

// Quick work leaves the pointer alone; after work that took longer than a moment the next run
// shows the busy pointer until it ends, and after quick work again it does not.
void PicturesAndPointersTest::busyPointerFollowsSlowWork()
{
    window::BusyPointer slowAfterOneMillisecond(1ms);
    QCOMPARE(pointerDuring(slowAfterOneMillisecond, [] { QTest::qSleep(20); }), std::nullopt);
    QVERIFY(slowAfterOneMillisecond.showsNextTime());
    QCOMPARE(pointerDuring(slowAfterOneMillisecond), std::optional(Qt::WaitCursor));
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);

    window::BusyPointer slowAfterAMinute(std::chrono::minutes(1));
    slowAfterAMinute.run([] { QTest::qSleep(20); });
    QVERIFY(!slowAfterAMinute.showsNextTime());
    QCOMPARE(pointerDuring(slowAfterAMinute), std::nullopt);
}

PALLAVIEW_GUI_TEST_MAIN(PicturesAndPointersTest)
#include "PicturesAndPointersTest.moc"
