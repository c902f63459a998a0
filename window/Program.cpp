/*
 * Ends the program through finish(), which announces ended() and then leaves the event loop. The
 * checks for open windows run from zero timers on the single instance, so the handler that asked
 * for them has returned first. Only visible top-level windows of the BorderlessWindow type count
 * as open.
 */
#include "window/Program.h"

#include "window/BorderlessWindow.h"

#include <QApplication>
#include <QDesktopServices>
#include <QLibraryInfo>
#include <QTimer>
#include <QTranslator>
#include <QUrl>

namespace window {

Program& Program::instance()
{
    static Program program;
    return program;
}

void Program::choosePlatform()
{
    const bool userChose = qEnvironmentVariableIsSet("QT_QPA_PLATFORM");
    // XWayland needs an X display as well: with WAYLAND_DISPLAY alone, forcing xcb would leave the
    // toolkit no server to connect to, so its own choice stands.
    if (!userChose && qEnvironmentVariableIsSet("WAYLAND_DISPLAY") && qEnvironmentVariableIsSet("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
}

static QList<QWidget*> shownWindows()
{
    QList<QWidget*> shown;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<BorderlessWindow*>(widget) && widget->isVisible())
            shown.append(widget);
    }
    return shown;
}

static void closeAllWindows()
{
    for (QWidget* window : shownWindows())
        window->close();
}

void Program::closeWindowsThenEnd()
{
    closeAllWindows();
    endWhenNoWindowOpen();
}

void Program::useJapaneseToolkitTexts()
{
    // The application object owns the translator, so it must exist before this call. The folder
    // beside the executable is tried only when the toolkit's own folder has no loadable file.
    auto* translator = new QTranslator(QCoreApplication::instance());
    const QString name = QStringLiteral("qtbase_ja");
    if (translator->load(name, QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        || translator->load(name, QCoreApplication::applicationDirPath() + QStringLiteral("/translations")))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

void Program::useClassicControls()
{
    if (QGuiApplication::platformName() == QLatin1String("windows"))
        QApplication::setStyle(QStringLiteral("windows"));
}

bool Program::anyWindowOpen()
{
    return !shownWindows().isEmpty();
}

void Program::endWhenNoWindowOpen()
{
    // Counting waits for the timer, so a window opened later in the same handler still keeps the
    // program running.
    QTimer::singleShot(0, &instance(), [] {
        if (!anyWindowOpen())
            instance().finish();
    });
}

void Program::activateShownWindow()
{
    QTimer::singleShot(0, &instance(), [] {
        const QWidget* active = QApplication::activeWindow();
        const QList<QWidget*> shown = shownWindows();
        if ((active && active->isVisible()) || shown.isEmpty())
            return;
        shown.first()->activateWindow();
    });
}

void Program::end()
{
    // Unlike closeWindowsThenEnd(), this goes on to finish() even if a window refused to close.
    closeAllWindows();
    instance().finish();
}

void Program::finish()
{
    // "×" ends the program and its closing windows ask for the same end once more.
    if (m_finishing)
        return;
    // Set before ended() is emitted, so a slot that asks for the end again returns at once.
    m_finishing = true;
    emit ended();
    QCoreApplication::exit(0);
    // The flag drops in a later turn of an event loop, so a loop started afterwards can be ended
    // too.
    QTimer::singleShot(0, this, [this] { m_finishing = false; });
}

void Program::openUrl(const QString& address)
{
    QDesktopServices::openUrl(QUrl(address));
}

} // namespace window
