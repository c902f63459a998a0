#pragma once

#include "window/KeyedControl.h"

#include <QScrollBar>

namespace window {

// A vertical scroll bar from 0 to 32767 in steps of 1 that can hold the keyboard focus. Its
// change signal (valueChanged) fires inside a write of a different value and on its own keys.
class ScrollBar : public KeyedControl<QScrollBar> {
    Q_OBJECT
public:
    static constexpr int Maximum = 32767;

    explicit ScrollBar(QWidget* parent);
};

} // namespace window
