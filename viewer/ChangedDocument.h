#pragma once

#include "helpfile/HelpFile.h"
#include "viewer/DocumentReading.h"

#include <array>

namespace window {
class Label;
class ListBox;
class ScrollBar;
class TextBox;
} // namespace window

// The viewer's controls that a changed document is shown on, and the viewer itself, which the
// recorded passes are done to.
struct ChangedDocumentControls {
    window::ListBox& list;
    window::TextBox& text;
    window::ScrollBar& keys;
    window::Label& title;
    const std::array<window::Label*, 7>& buttons;
    helpfile::ViewerOperations& viewer;
};

// What the viewer shows, given which kind of view it is: the entry selected in the list, and
// which of the entries with its text it is.
ShownView shownViewOf(ShownView::Kind kind, const window::ListBox& list);

// Shows a reading of the changed document where the reader was: in the same topic at the same
// line, on the same entry of the contents (by its text; else the entry at its place), at the same
// line of the whole text. A topic that is gone leads to the contents with the entry at its place
// selected; the missing-file notice, once the file is back, to the contents as at the start. The
// list holds exactly the file's topics, and the window stays where the reader put it. Returns the
// kind of view now shown.
ShownView::Kind showChangedDocument(const DocumentReading& reading, const ChangedDocumentControls& controls);
