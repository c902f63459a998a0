#pragma once

#include <QFont>

namespace window {

// The bold face every control uses, "ＭＳ Ｐゴシック" where installed, else a Japanese
// substitute. Sizes are points at 96 dots per inch, so text keeps its place on the pictures
// whatever the screen's density.
QFont designFont(double points, bool bold = true);

} // namespace window
