#include "search/SearchRunner.h"

#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

namespace search {

// Where a search thread posts its reports: to the runner while it lives, to nobody after.
// The runner lets go of it under the lock, so a post never reaches a runner that is gone.
struct SearchRunner::Mailbox {
    std::mutex mutex;
    SearchRunner* runner = nullptr;

    template <typename Report> void post(int generation, Report report)
    {
        const std::lock_guard lock(mutex);
        if (!runner)
            return;
        SearchRunner* const receiver = runner;
        QMetaObject::invokeMethod(
            receiver,
            [receiver, generation, report = std::move(report)]() mutable {
                if (generation == receiver->m_generation)
                    report(*receiver);
            },
            Qt::QueuedConnection);
    }
};

namespace {

SearchOutcome outcomeOf(SearchEnd end)
{
    switch (end) {
    case SearchEnd::Missing: return SearchOutcome::Missing;
    case SearchEnd::Unreadable: return SearchOutcome::Unreadable;
    case SearchEnd::Done:
    case SearchEnd::Stopped: break;
    }
    return SearchOutcome::Done;
}

} // namespace

SearchRunner::SearchRunner(std::filesystem::path directory, QObject* parent)
    : QObject(parent)
    , m_directory(std::move(directory))
    , m_mailbox(std::make_shared<Mailbox>())
{
    m_mailbox->runner = this;
}

SearchRunner::~SearchRunner()
{
    m_current.request_stop();
    const std::lock_guard lock(m_mailbox->mutex);
    m_mailbox->runner = nullptr;
}

void SearchRunner::start(const QString& query, KanaMatching kana)
{
    m_current.request_stop();
    m_current = std::stop_source();
    const int generation = ++m_generation;
    auto work = [mailbox = m_mailbox, generation, directory = m_directory, query, kana, stop = m_current.get_token()] {
        SearchOutcome outcome = SearchOutcome::Failed;
        try {
            const SearchEnd end = searchDocument(directory, query, kana, stop, [&](HitList&& batch) {
                auto hits = std::make_shared<HitList>(std::move(batch));
                mailbox->post(generation, [hits](SearchRunner& runner) { emit runner.found(hits); });
            });
            if (end == SearchEnd::Stopped)
                return;
            outcome = outcomeOf(end);
        } catch (...) {
            // Out of memory, or any other failure inside the search: the window says so.
        }
        try {
            mailbox->post(generation, [outcome](SearchRunner& runner) { emit runner.finished(outcome); });
        } catch (...) {
            // Not even the report could be made: the window keeps what it was sent.
        }
    };
    try {
        std::thread(std::move(work)).detach();
    } catch (const std::system_error&) {
        emit finished(SearchOutcome::Failed); // no thread to be had
    }
}

} // namespace search
