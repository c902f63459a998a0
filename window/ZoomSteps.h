#pragma once

#include <Qt>

#include <array>

namespace window {

// The sizes the reader can choose, in percent of the design's size; 100 is always among them.
inline constexpr std::array<int, 10> ZoomSteps{80, 90, 100, 110, 125, 150, 175, 200, 250, 300};
inline constexpr int UnzoomedPercent = 100;

enum class ZoomCommand { None, In, Out, Reset };

// The step a command leads to from percent: the next larger or smaller step (staying at the
// ends), or 100 for Reset. A percent that is no step counts as the nearest step below it.
int zoomStepAfter(int percent, ZoomCommand command);
// Whether percent is one of the steps.
bool isZoomStep(int percent);

// The command of a key with its modifiers: Ctrl with + or = (with or without Shift, so that every
// layout can zoom in) or keypad +; Ctrl with - or keypad -; Ctrl with 0 or keypad 0. Alt or Meta
// with it makes it no command, as does Ctrl alone.
ZoomCommand zoomCommandForKey(int key, Qt::KeyboardModifiers modifiers);

// Sums a wheel's turns into whole steps: 120 units of angle are one notch, one step; a
// high-resolution wheel's smaller turns add up until they make one. A turn the other way drops
// what was gathered in the first direction, and so does a pause (forget()).
class WheelSteps {
public:
    // The whole steps the turn completes: positive away from the reader (zoom in), negative towards.
    int add(int angleDelta);
    void forget() { m_gathered = 0; }

private:
    int m_gathered = 0;
};

} // namespace window
