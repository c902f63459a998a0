#pragma once

#include <string>

class QString;
class QWidget;

namespace window {

class BorderlessWindow;
class Label;
class ScrollBar;
class TextBox;

// What a control or window is to a screen reader.
enum class SpokenRole { StaticText, PushButton, Link, Window, Dialog };

// Before the application object exists: keeps the toolkit's screen-reader bridge on whenever an
// AT-SPI bus is there, also for a reader that starts after the program; a value the user set stays.
void keepAccessibilityOn();
// Whether a screen reader listens: the toolkit's bridge to readers is active, or a test assumes one
// (a platform without such a bridge, as the offscreen one of the tests, never has one).
bool screenReaderActive();
void assumeScreenReaderActive(bool active);
// Installs the accessible views of our controls and the focus announcements, and keeps the screen
// reader's own keys away from the program; once, later calls do nothing. Needs the application object.
void installAccessibleViews();

// The words a screen reader speaks for a text: line breaks become single blanks, and the shapes,
// stars and crosses that mark or frame a heading or title at either end are left out (the screen
// keeps them).
QString spokenText(const std::u16string& text);

// A label as a screen reader presents it: its role, its spoken name (the caption when empty), and
// for a button or a link the key that does the same. A button and a link offer a "Press" action
// that does what a left click does. A link also takes the focus by Tab, and Enter or Space on it
// does what a left click does.
void presentLabel(Label& label, SpokenRole role, const std::u16string& name, const std::u16string& keyHint = {});
// A window as a screen reader presents it: a window or a dialog, its name and description.
void presentWindow(
    BorderlessWindow& window, SpokenRole role, const std::u16string& name, const std::u16string& description = {});
// The spoken name of any control, and what a screen reader says after it.
void nameControl(QWidget& control, const std::u16string& name, const std::u16string& description = {});
// The scroll bar that holds the reading keys presents itself as the text it scrolls: a read-only
// text named after the heading, with its caret on the first line in view. A new text, while the
// scroll bar holds the focus, is announced as a new focus on another object, so that a reader
// speaks it as it speaks a topic opened from a list; the text box's own passing focus is not.
void presentAsReading(ScrollBar& keys, TextBox& text, const Label& heading);

} // namespace window
