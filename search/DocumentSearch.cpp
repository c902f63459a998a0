#include "search/DocumentSearch.h"

#include "search/Matcher.h"

#include <chrono>
#include <functional>
#include <unordered_set>
#include <utility>
#include <vector>

namespace search {
namespace {

using helpfile::DocumentLine;
using helpfile::LinePlace;
using Clock = std::chrono::steady_clock;

// A batch goes out when it is this full, or this old, so the first hits show at once and a search
// with millions of them does not post millions of events.
constexpr qsizetype BatchHits = 4096;
constexpr auto BatchAge = std::chrono::milliseconds(50);

QStringView viewOf(std::u16string_view text)
{
    return QStringView(text.data(), static_cast<qsizetype>(text.size()));
}

// Decides, line by line, whether a reader can reach a line: the Topic pass opens the first topic
// whose heading equals the selected entry, so a later topic with the same heading (or the title's)
// is never shown. Headings are told apart by a hash of their text, so none is kept.
class Reachability {
public:
    // Whether the lines of line's topic can be shown; called for every line in order, with its
    // first slice. A heading given in slices is told apart by its first one.
    bool reachable(const DocumentLine& line)
    {
        if (line.place == LinePlace::Title || line.place == LinePlace::Heading)
            m_topicReachable = m_headings.insert(keyOf(line.text)).second;
        return line.topic < 0 || m_topicReachable;
    }

private:
    static size_t keyOf(std::u16string_view heading)
    {
        return std::hash<std::u16string_view>()(heading) ^ heading.size();
    }

    std::unordered_set<size_t> m_headings;
    bool m_topicReachable = true;
};

// Collects the hits. Lines outside topics are held back: only a document without topics shows
// them (as its whole text); once a topic appears, only the title's hits among them stay.
class HitCollector {
public:
    HitCollector(const HitBatchTaker& take)
        : m_take(take)
    {
    }

    // Adds a hit of line, found in text, which starts at the line's character textStart.
    void add(const DocumentLine& line, const Span& span, QStringView text, qsizetype textStart, bool goesOn)
    {
        const Hit hit{line.place, line.topic, line.line, span};
        const std::u16string_view shown(
            reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size()));
        if (line.topic >= 0) {
            m_batch.add(hit, shown, textStart, goesOn, line.heading);
        } else {
            if (line.place == LinePlace::Title && m_titleHits.first == m_titleHits.second)
                m_titleHits.first = m_outsideTopics.size();
            m_outsideTopics.add(hit, shown, textStart, goesOn, line.heading);
            if (line.place == LinePlace::Title)
                m_titleHits.second = m_outsideTopics.size();
        }
    }

    void lineDone(const DocumentLine& line)
    {
        if (line.topic >= 0)
            sendWhenDue();
    }

    void topicSeen()
    {
        if (m_topicSeen)
            return;
        m_topicSeen = true;
        HitList title = m_outsideTopics.copyOf(m_titleHits.first, m_titleHits.second);
        m_outsideTopics.clear();
        title.append(std::move(m_batch));
        m_batch = std::move(title);
    }

    // At the end: a document without topics is shown whole, so every held-back hit counts.
    void finish()
    {
        if (!m_topicSeen)
            m_batch.append(std::move(m_outsideTopics));
        send();
    }

private:
    void sendWhenDue()
    {
        if (m_batch.size() >= BatchHits || (!m_batch.empty() && Clock::now() - m_lastSent >= BatchAge))
            send();
    }

    void send()
    {
        m_lastSent = Clock::now();
        if (m_batch.empty())
            return;
        HitList batch;
        std::swap(batch, m_batch);
        m_take(std::move(batch));
    }

    const HitBatchTaker& m_take;
    HitList m_batch;
    HitList m_outsideTopics;
    std::pair<qsizetype, qsizetype> m_titleHits{0, 0}; // among them: the title is one line
    bool m_topicSeen = false;
    Clock::time_point m_lastSent = Clock::now();
};

// Searches a line given whole or in slices. A slice is searched together with the end of the
// slice before it, so a hit across the cut is found, and with the characters a row shows before
// a hit; a hit that starts near a slice's end waits for the next slice, where it has the
// characters after it too.
class LineSearch {
public:
    LineSearch(const Matcher& matcher, HitCollector& hits)
        : m_matcher(matcher)
        , m_hits(hits)
        , m_margin(4 * matcher.foldedLength() + 16 + HitList::LongestMatch + HitList::After)
    {
    }

    bool search(const DocumentLine& line, std::stop_token stop)
    {
        if (line.offset == 0 && line.lineEnds) { // a whole line: no copy
            if (m_matcher.findAll(viewOf(line.text), m_spans, stop)) {
                for (const Span& span : m_spans)
                    m_hits.add(line, span, viewOf(line.text), 0, false);
            }
            m_hits.lineDone(line);
            return !stop.stop_requested();
        }
        if (line.offset == 0) {
            m_window.clear();
            m_windowStart = 0;
            m_taken = 0;
        }
        m_window.append(viewOf(line.text));
        const qsizetype limit = line.lineEnds ? m_window.size() : std::max<qsizetype>(0, m_window.size() - m_margin);
        if (m_matcher.findAll(m_window, m_spans, stop)) {
            for (const Span& span : m_spans) {
                if (span.start >= limit)
                    break;
                const Span inLine{m_windowStart + span.start, span.length};
                if (inLine.start < m_taken)
                    continue;
                m_hits.add(line, inLine, m_window, m_windowStart, !line.lineEnds);
                m_taken = inLine.start + inLine.length;
            }
        }
        if (!line.lineEnds)
            keepEnd(limit);
        m_hits.lineDone(line);
        return !stop.stop_requested();
    }

private:
    // Keeps what the next slice needs: from the characters a row shows before the first hit still
    // to be found.
    void keepEnd(qsizetype limit)
    {
        qsizetype from = std::max<qsizetype>(0, limit - HitList::Before - 1);
        if (from > 0 && m_window[from].isLowSurrogate())
            --from;
        m_window.remove(0, from);
        m_windowStart += from;
    }

    const Matcher& m_matcher;
    HitCollector& m_hits;
    const qsizetype m_margin;
    std::vector<Span> m_spans;
    QString m_window;
    qsizetype m_windowStart = 0; // the line's characters before the window
    qsizetype m_taken = 0; // the line's characters already in a hit
};

} // namespace

SearchEnd searchDocument(const std::filesystem::path& directory, QStringView query, KanaMatching kana,
    std::stop_token stop, const HitBatchTaker& take)
{
    const Matcher matcher(query, kana);
    if (matcher.foldsToNothing())
        return SearchEnd::Done;
    Reachability reachability;
    HitCollector hits(take);
    LineSearch lines(matcher, hits);
    bool reachable = true;
    const auto visit = [&](const DocumentLine& line) {
        if (stop.stop_requested())
            return false;
        if (line.offset == 0) {
            if (line.place == LinePlace::Heading)
                hits.topicSeen();
            reachable = reachability.reachable(line);
        }
        return !reachable || lines.search(line, stop);
    };
    const helpfile::DocumentLinesStatus status = helpfile::readDocumentLines(directory, visit);
    if (status == helpfile::DocumentLinesStatus::Missing)
        return SearchEnd::Missing;
    if (status == helpfile::DocumentLinesStatus::Unreadable)
        return SearchEnd::Unreadable;
    if (stop.stop_requested())
        return SearchEnd::Stopped;
    hits.finish();
    return SearchEnd::Done;
}

SearchResult searchDocument(
    const std::filesystem::path& directory, QStringView query, KanaMatching kana, std::stop_token stop)
{
    SearchResult result;
    result.end = searchDocument(
        directory, query, kana, stop, [&result](HitList&& batch) { result.hits.append(std::move(batch)); });
    return result;
}

} // namespace search
