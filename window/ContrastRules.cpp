/*
 * Turns the systems' raw contrast signals into plain answers, and a palette into one whose text
 * meets the minimum ratio. The palette work rests on contrastRatio: standingApart uses it to
 * repair one text and background pair, and firstWithMinimum to find how far a colour must move. No
 * state is kept between calls, so each result depends on the arguments alone.
 */
#include "window/ContrastRules.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace window {

static constexpr quint32 PortalHighContrast = 1;
static constexpr quint32 PortalNoPreference = 0;
static constexpr quint32 HighContrastOnFlag = 0x1; // HCF_HIGHCONTRASTON
static constexpr quint32 SettingChangeMessage = 0x001A; // WM_SETTINGCHANGE

std::optional<bool> highContrastFromPortal(quint32 value)
{
    if (value == PortalHighContrast)
        return true;
    if (value == PortalNoPreference)
        return false;
    return std::nullopt;
}

bool highContrastFromFlags(quint32 flags)
{
    return (flags & HighContrastOnFlag) != 0;
}

bool isSettingChangeMessage(quint32 message)
{
    return message == SettingChangeMessage;
}

bool highContrastWanted(std::optional<bool> system, bool readerSetting)
{
    return system.value_or(false) || readerSetting;
}

// Undoes the sRGB transfer curve for a channel from 0 to 1: a straight line near black, a power
// curve above it.
static double linear(double channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

static double luminance(const QColor& colour)
{
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
}

double contrastRatio(const QColor& one, const QColor& other)
{
    const double first = luminance(one);
    const double second = luminance(other);
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

// A share of 0 gives `from` and 1 gives `to`; alpha is not carried over, so the result is opaque.
static QColor blend(const QColor& from, const QColor& to, double share)
{
    const auto mix = [share](double a, double b) { return a + (b - a) * share; };
    return QColor::fromRgbF(static_cast<float>(mix(from.redF(), to.redF())),
        static_cast<float>(mix(from.greenF(), to.greenF())), static_cast<float>(mix(from.blueF(), to.blueF())));
}

// The first colour on the way from `from` to `to` that has the minimum contrast against `against`
// (`to` itself where none before it does).
static QColor firstWithMinimum(const QColor& from, const QColor& to, const QColor& against)
{
    constexpr int Steps = 40;
    for (int step = 0; step < Steps; ++step) {
        const QColor colour = blend(from, to, static_cast<double>(step) / Steps);
        if (contrastRatio(colour, against) >= MinimumContrast)
            return colour;
    }
    // Not measured here: the loop ends at 39/40 of the way. Callers pass a `to` known to reach the
    // minimum, such as black or white against its opposite (21:1).
    return to;
}

// Text and background of one role pair made to stand apart by the minimum at least.
static std::pair<QColor, QColor> standingApart(QColor text, QColor background)
{
    if (contrastRatio(text, background) >= MinimumContrast)
        return {text, background};
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    // Black reaches 7:1 from a background luminance of 0.3 up, white from 0.1 down. In between
    // neither does: at 0.2 black gets 0.25 / 0.05 = 5 and white 1.05 / 0.25 = 4.2, so black is
    // taken and the background lightened until its luminance is about 0.3.
    text = contrastRatio(black, background) >= contrastRatio(white, background) ? black : white;
    if (contrastRatio(text, background) < MinimumContrast)
        background = firstWithMinimum(background, text == black ? white : black, text);
    return {text, background};
}

QPalette highContrastPalette(const QPalette& system)
{
    QPalette palette = system;
    const std::pair<QPalette::ColorRole, QPalette::ColorRole> pairs[] = {
        {QPalette::WindowText, QPalette::Window},
        {QPalette::Text, QPalette::Base},
        {QPalette::ButtonText, QPalette::Button},
        {QPalette::HighlightedText, QPalette::Highlight},
        {QPalette::ToolTipText, QPalette::ToolTipBase},
    };
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        for (const auto& [textRole, backgroundRole] : pairs) {
            const auto [text, background]
                = standingApart(system.color(group, textRole), system.color(group, backgroundRole));
            palette.setColor(group, textRole, text);
            palette.setColor(group, backgroundRole, background);
        }
    }
    // Runs after the loop above because it starts from the repaired Active colours. The walk
    // begins at the background itself (1:1) and stops at the first step that passes, the palest
    // allowed: black on white gives a grey at step 27 of 40, about 7.7:1.
    for (const auto& [textRole, backgroundRole] : pairs) {
        const QColor background = palette.color(QPalette::Active, backgroundRole);
        const QColor enabled = palette.color(QPalette::Active, textRole);
        palette.setColor(QPalette::Disabled, backgroundRole, background);
        palette.setColor(QPalette::Disabled, textRole, firstWithMinimum(background, enabled, background));
    }
    return palette;
}

} // namespace window
