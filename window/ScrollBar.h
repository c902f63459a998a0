#pragma once

#include "window/KeyHandlers.h"

#include <QScrollBar>

namespace window {

// A vertical scroll bar from 0 to 32767 in steps of 1 that can hold the keyboard focus. Its
// change signal (valueChanged) fires inside a write of a different value and on its own keys.
class ScrollBar : public QScrollBar {
    Q_OBJECT
public:
    static constexpr int Maximum = 32767;

    explicit ScrollBar(QWidget* parent);

    KeyHandlers& keyHandlers() { return m_keys; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    KeyHandlers m_keys;
};

} // namespace window
