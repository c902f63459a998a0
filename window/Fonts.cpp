#include "window/Fonts.h"

#include <QStringList>

#include <cmath>

namespace window {

static const QStringList& faceFamilies()
{
    static const QStringList families{
        QStringLiteral("ＭＳ Ｐゴシック"),
        QStringLiteral("MS PGothic"),
        QStringLiteral("IPAPGothic"),
        QStringLiteral("Noto Sans CJK JP"),
        QStringLiteral("IPAGothic"),
        QStringLiteral("VL PGothic"),
        QStringLiteral("TakaoPGothic"),
        QStringLiteral("sans-serif"),
    };
    return families;
}

QFont designFont(double points, bool bold)
{
    QFont font;
    font.setFamilies(faceFamilies());
    font.setPixelSize(qMax(1, static_cast<int>(std::lround(points * 96.0 / 72.0))));
    font.setBold(bold);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

} // namespace window
