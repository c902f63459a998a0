/*
 * Each function opens the settings file for itself, so no value is held here between calls. A zoom
 * is checked when it is read, not when it is written.
 */
#include "window/ReaderSettings.h"

#include "window/ZoomSteps.h"

#include <QSettings>

namespace window::ReaderSettings {

static constexpr auto ZoomKey = "zoom";
static constexpr auto HighContrastKey = "highContrast";

// <configuration folder>/Pallaview/pallaview.ini; tests point the user scope elsewhere with
// QSettings::setPath.
static QSettings readerFile()
{
    return QSettings(
        QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Pallaview"), QStringLiteral("pallaview"));
}

int zoomPercent()
{
    bool number = false;
    const int percent = readerFile().value(ZoomKey).toInt(&number);
    // Both tests are needed: text that is no number fails the first, a number between steps the
    // second.
    return number && isZoomStep(percent) ? percent : UnzoomedPercent;
}

void setZoomPercent(int percent)
{
    QSettings file = readerFile();
    // toInt() gives 0 for a missing key too, so contains() tells that apart from a kept 0. An
    // equal value is not written again.
    if (file.value(ZoomKey).toInt() != percent || !file.contains(ZoomKey))
        file.setValue(ZoomKey, percent);
}

bool highContrast()
{
    return readerFile().value(HighContrastKey, false).toBool();
}

} // namespace window::ReaderSettings
