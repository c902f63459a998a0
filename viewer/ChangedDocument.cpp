#include "viewer/ChangedDocument.h"

#include "window/Label.h"
#include "window/ListBox.h"
#include "window/ScrollBar.h"
#include "window/TextBox.h"

#include <QSignalBlocker>

#include <algorithm>

namespace {

using Kind = ShownView::Kind;

// The scroll bar keeps its value and the text its first line, as far as the new text reaches.
void showText(const RecordedPass& pass, bool keepPlace, const ChangedDocumentControls& controls)
{
    const int firstLine = keepPlace ? controls.text.firstVisibleLine() : 0;
    const int keysValue = keepPlace ? controls.keys.value() : 0;
    pass.replayOn(controls.viewer, RecordedPass::View | RecordedPass::TextStyle);
    {
        const QSignalBlocker quiet(&controls.keys); // the text is moved below, not by the bar
        controls.keys.setValue(keysValue);
    }
    controls.text.scrollLines(firstLine);
}

// The list with exactly the file's entries, as the Contents pass writes them; the rest stays.
void writeEntries(const RecordedPass& contents, unsigned effects, const ChangedDocumentControls& controls)
{
    contents.replayOn(controls.viewer, effects | RecordedPass::List);
    controls.list.keepFirstEntries(static_cast<int>(contents.entries().size()));
}

int entryToSelect(const ShownView& view, int selected, const std::vector<std::u16string>& entries)
{
    const int count = static_cast<int>(entries.size());
    if (view.kind == Kind::Notice || view.kind == Kind::WholeText)
        return count > 0 ? 0 : -1;
    const int same = entryIndexOf(entries, view.heading, view.occurrence);
    if (same >= 0 && view.kind == Kind::Contents)
        return same;
    return std::min(std::max(selected, 0), count - 1); // -1 for an empty list
}

Kind showContents(const DocumentReading& reading, const ChangedDocumentControls& controls)
{
    const int selected = controls.list.selectedIndex();
    for (window::Label* button : controls.buttons) // the notice left only the close button
        button->setEnabled(true);
    controls.title.setCaption(u"ヘルプ"); // a file without a title line shows none of the old one
    writeEntries(reading.contents(), RecordedPass::View | RecordedPass::TextStyle, controls);
    if (const RecordedPass* wholeText = reading.viewPass()) {
        showText(*wholeText, reading.view().kind == Kind::WholeText, controls);
        return Kind::WholeText;
    }
    controls.list.setSelectedIndex(entryToSelect(reading.view(), selected, reading.contents().entries()));
    return Kind::Contents;
}

} // namespace

ShownView shownViewOf(ShownView::Kind kind, const window::ListBox& list)
{
    ShownView view{kind, list.selectedEntryText(), 0};
    const int selected = list.selectedIndex();
    for (int index = 0; index < selected; ++index)
        view.occurrence += list.entryText(index) == view.heading ? 1 : 0;
    return view;
}

ShownView::Kind showChangedDocument(const DocumentReading& reading, const ChangedDocumentControls& controls)
{
    const RecordedPass& contents = reading.contents();
    const ShownView& view = reading.view();
    if (contents.foundNoFile()) {
        contents.replayOn(controls.viewer, RecordedPass::View);
        return Kind::Notice;
    }
    const RecordedPass* topic = reading.viewPass();
    if (!topic || view.kind != Kind::Topic)
        return showContents(reading, controls);
    writeEntries(contents, RecordedPass::TextStyle, controls);
    controls.list.setSelectedIndex(entryIndexOf(contents.entries(), view.heading, view.occurrence));
    showText(*topic, true, controls);
    return Kind::Topic;
}
