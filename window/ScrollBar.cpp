/*
 * Gives the bar a page step equal to its single step, and focus by Tab or click.
 */
#include "window/ScrollBar.h"

namespace window {

ScrollBar::ScrollBar(QWidget* parent)
    : KeyedControl<QScrollBar>(Qt::Vertical, parent)
{
    setRange(0, Maximum);
    setSingleStep(1);
    setPageStep(1);
    setValue(0);
    setFocusPolicy(Qt::StrongFocus);
}

} // namespace window
