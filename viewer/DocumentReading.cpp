/*
 * Reads a changed help.txt into recorded passes on a worker. The Contents pass comes first, and
 * its entries decide whether a second pass for the reader's view follows. A missing file ends the
 * reading after the first pass.
 */
#include "viewer/DocumentReading.h"

#include <utility>

using helpfile::HelpFileMode;

int entryIndexOf(const std::vector<std::u16string>& entries, const std::u16string& heading, int occurrence)
{
    int seen = 0;
    for (size_t index = 0; index < entries.size(); ++index) {
        // seen advances only on a match: in A, B, A, occurrence 1 of A passes index 0 and returns
        // 2.
        if (entries[index] == heading && seen++ == occurrence)
            return static_cast<int>(index);
    }
    return -1;
}

DocumentReading::DocumentReading(std::filesystem::path directory, ShownView view, std::function<void()> whenRead)
    : m_directory(std::move(directory))
    , m_view(std::move(view))
    , m_reading([this] { read(); }, std::move(whenRead))
{
}

void DocumentReading::read()
{
    helpfile::ProcessHelpFile(HelpFileMode::Contents, m_contents, m_directory);
    if (m_contents.foundNoFile())
        return;
    const bool hasTopics = !m_contents.entries().empty();
    switch (m_view.kind) {
    case ShownView::Kind::Topic:
        if (entryIndexOf(m_contents.entries(), m_view.heading, m_view.occurrence) >= 0) {
            m_viewPass.emplace(m_view.heading);
            helpfile::ProcessHelpFile(HelpFileMode::Topic, *m_viewPass, m_directory);
        }
        break;
    case ShownView::Kind::WholeText:
    case ShownView::Kind::Notice:
        if (!hasTopics) {
            m_viewPass.emplace();
            helpfile::ProcessHelpFile(HelpFileMode::WholeText, *m_viewPass, m_directory);
        }
        break;
    case ShownView::Kind::Contents: break;
    }
}
