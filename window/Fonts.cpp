#include "window/Fonts.h"

#include "window/BundledFaces.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QStringList>

#include <cmath>

namespace window {

static QStringList preferredFamilies()
{
    return {
        QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("MS PGothic"), QStringLiteral("IPAPGothic"),
        QStringLiteral("Noto Sans CJK JP"), QStringLiteral("IPAGothic"), QStringLiteral("VL PGothic"),
        QStringLiteral("TakaoPGothic"),
    };
}

static QString firstInstalledFamily()
{
    const QStringList installedFamilies = QFontDatabase::families();
    for (const QString& family : preferredFamilies()) {
        if (installedFamilies.contains(family, Qt::CaseInsensitive))
            return family;
    }
    return {};
}

// The design's face under its own names, or the face its layout is measured with on Linux.
static bool isDesignFace(const QString& family)
{
    const qsizetype rank = preferredFamilies().indexOf(family);
    return rank >= 0 && rank <= preferredFamilies().indexOf(QStringLiteral("IPAPGothic"));
}

// Only the first installed face is named: a family that is not installed sends the toolkit on a
// costly search for substitutes, once for every size and script, before it tries the next name,
// and naming more than one has it ask the system for its fallback fonts at once, for every size
// and weight, where with one it asks only when a character is missing from the face. The
// names are looked up in the list of installed families: asking the toolkit about each name has
// it resolve the name as an alias through the system's font configuration first, which cost more
// than the rest of the window's start-up together. Where the system has none of the design's faces,
// the one the program's folder brings is added, so the text looks and breaks alike everywhere.
static const QStringList& faceFamilies()
{
    static const QStringList families = [] {
        QString family = firstInstalledFamily();
        if (!isDesignFace(family) && addBundledFaces())
            family = firstInstalledFamily();
        return family.isEmpty() ? preferredFamilies() : QStringList{family};
    }();
    return families;
}

QFont designFont(double points, bool bold)
{
    QFont font;
    font.setFamilies(faceFamilies());
    font.setPixelSize(qMax(1, static_cast<int>(std::lround(points * 96.0 / 72.0))));
    font.setBold(bold);
    font.setStyleStrategy(QFont::PreferAntialias);
#ifndef Q_OS_WIN
    // The system's usual light hinting runs FreeType's auto-hinter, which studies the strokes of
    // every glyph before it draws it; for Japanese glyphs that was the largest single share of the
    // window's own start-up. At these sizes it moves strokes by less than a pixel and no glyph's
    // advance, so the outlines are drawn as they are. (On Windows this would trade the system's
    // rendering of the design's face for another one.)
    font.setHintingPreference(QFont::PreferNoHinting);
#endif
    return font;
}

void useDesignFaceForToolkitTexts()
{
    QGuiApplication::setFont(designFont(9.0, false));
}

void keepBoldAtScale(qreal largestScale)
{
#ifdef Q_OS_WIN
    Q_UNUSED(largestScale); // Windows thickens its fonts at the size of the pixels drawn
#else
    // Glyphs larger than this many pixels are drawn from their outlines, not from pictures of them.
    // The toolkit reads the setting once, at the first glyph it draws: it is set only around one
    // glyph drawn here, so no program started later (the browser for the home page) inherits it,
    // and a value the user set is left as it is.
    constexpr char Setting[] = "QT_MAX_CACHED_GLYPH_SIZE";
    if (largestScale == 1.0 || qEnvironmentVariableIsSet(Setting))
        return;
    qputenv(Setting, "1");
    QImage page(16, 16, QImage::Format_ARGB32_Premultiplied);
    page.fill(Qt::transparent);
    QPainter painter(&page);
    painter.setFont(designFont(9.0));
    painter.drawText(0, 12, QStringLiteral("a"));
    painter.end();
    qunsetenv(Setting);
#endif
}

qreal largestScreenScale()
{
    qreal largest = 1.0;
    for (const QScreen* screen : QGuiApplication::screens())
        largest = qMax(largest, screen->devicePixelRatio());
    return largest;
}

} // namespace window
