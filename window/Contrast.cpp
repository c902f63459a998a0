#include "window/Contrast.h"

#include "window/ContrastRules.h"
#include "window/ReaderSettings.h"
#include "window/SystemContrast.h"

#include <QApplication>
#include <QPainter>
#include <QWidget>

namespace window {

static constexpr auto DesignPaletteProperty = "pallaviewDesignPalette";

Contrast& Contrast::instance()
{
    static Contrast* contrast = new Contrast(); // lives as long as the program, as the system's news
    return *contrast;
}

Contrast::Contrast()
    : m_system(SystemContrast::create(this))
{
    connect(m_system, &SystemContrast::changed, this, &Contrast::decide);
    readReaderSetting();
}

void Contrast::readReaderSetting()
{
    m_readerSetting = ReaderSettings::highContrast();
    decide();
}

void Contrast::decide()
{
    const bool high = highContrastWanted(m_system->highContrast(), m_readerSetting);
    if (high == m_high)
        return;
    m_high = high;
    emit changed();
}

// The palette a window gave a control is kept aside while high contrast shows the system's.
// The window itself always takes the palette, so that its controls without one of their own do.
static void drawControl(QWidget& control, const QPalette* highContrast, bool always = false)
{
    const bool given = always ? highContrast != nullptr : control.testAttribute(Qt::WA_SetPalette);
    if (!given && !control.property(DesignPaletteProperty).isValid())
        return;
    if (!control.property(DesignPaletteProperty).isValid())
        control.setProperty(DesignPaletteProperty, control.palette());
    control.setPalette(highContrast ? *highContrast : control.property(DesignPaletteProperty).value<QPalette>());
}

void drawInContrast(QWidget& window)
{
    if (!Contrast::high() && !window.property(DesignPaletteProperty).isValid())
        return; // never drawn in high contrast: the window's own colours are on
    const QPalette highContrast = highContrastPalette(QApplication::palette());
    const QPalette* shown = Contrast::high() ? &highContrast : nullptr;
    drawControl(window, shown, true);
    for (QWidget* control : window.findChildren<QWidget*>())
        drawControl(*control, shown);
    window.update();
}

void drawPlainBorder(QPainter& painter, const QWidget& surface)
{
    const QWidget& window = *surface.window();
    const QRect edge(surface.mapFrom(&window, QPoint(0, 0)), window.size());
    const QColor ink = surface.palette().color(QPalette::WindowText);
    // Four one-pixel strips, each clipped to the surface like any fill (an outline of a rectangle
    // that reaches beyond the surface is not drawn where its edges are).
    painter.fillRect(QRect(edge.left(), edge.top(), edge.width(), 1), ink);
    painter.fillRect(QRect(edge.left(), edge.bottom(), edge.width(), 1), ink);
    painter.fillRect(QRect(edge.left(), edge.top(), 1, edge.height()), ink);
    painter.fillRect(QRect(edge.right(), edge.top(), 1, edge.height()), ink);
}

} // namespace window
