/*
 * Registers a folder's font files with the toolkit's font database and gathers the families each
 * one brought; the bundled faces are looked for beside the executable.
 */
#include "window/BundledFaces.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontDatabase>

namespace window {

QStringList addFacesIn(const QString& folder)
{
    const QDir faces(folder);
    QStringList families;
    for (const QString& file : faces.entryList(
             {QStringLiteral("*.ttf"), QStringLiteral("*.otf"), QStringLiteral("*.ttc")}, QDir::Files, QDir::Name)) {
        const int id = QFontDatabase::addApplicationFont(faces.filePath(file));
        if (id != -1)
            families += QFontDatabase::applicationFontFamilies(id);
    }
    return families;
}

bool addBundledFaces()
{
    // A missing or empty folder lists no files, so the answer is then false.
    return !addFacesIn(QCoreApplication::applicationDirPath() + QStringLiteral("/fonts")).isEmpty();
}

} // namespace window
