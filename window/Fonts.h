#pragma once

#include <QFont>

namespace window {

// The bold face every control uses, "ＭＳ Ｐゴシック" where installed, else a Japanese
// substitute. Sizes are points at 96 dots per inch, so text keeps its place on the pictures
// whatever the screen's density.
QFont designFont(double points, bool bold = true);

// The toolkit's own texts (tooltips, the text's menu) are Japanese: they take the design's face,
// regular at 9 points as the system's default, instead of a default that holds no Japanese and
// sends each of them to a fallback. The window has the face loaded anyway, so the text box's
// document, laid out once as it is made, no longer loads a second family at start-up.
void useDesignFaceForToolkitTexts();

// The faces above have no bold of their own, so Qt thickens them, by an amount it takes from the
// font's size and not from the pixels drawn: on a scaled screen the bold faded (to a third at 3x).
// Text drawn from the glyphs' outlines is thickened before the scale, alike at every scale. At
// 100 % the glyphs are drawn as usual, which is faster and already right. The toolkit decides
// once, so this is called before any text is drawn, with the largest scale of the screens.
void keepBoldAtScale(qreal largestScale);
qreal largestScreenScale();

} // namespace window
