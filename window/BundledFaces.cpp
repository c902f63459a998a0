#include "window/BundledFaces.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontDatabase>
#include <QString>
#include <QStringList>

namespace window {

bool addBundledFaces()
{
    const QDir folder(QCoreApplication::applicationDirPath() + QStringLiteral("/fonts"));
    const QStringList faceFiles = folder.entryList(
        {QStringLiteral("*.ttf"), QStringLiteral("*.otf"), QStringLiteral("*.ttc")}, QDir::Files, QDir::Name);
    bool added = false;
    for (const QString& file : faceFiles)
        added = QFontDatabase::addApplicationFont(folder.filePath(file)) != -1 || added;
    return added;
}

} // namespace window
