#include "search/SearchRunner.h"

#include <memory>

namespace search {

SearchRunner::SearchRunner(std::filesystem::path directory, QObject* parent)
    : QObject(parent)
    , m_directory(std::move(directory))
{
}

SearchRunner::~SearchRunner()
{
    for (auto& [generation, worker] : m_workers)
        worker.request_stop();
    m_workers.clear();
}

void SearchRunner::start(const QString& query, KanaMatching kana)
{
    if (!m_workers.empty())
        m_workers.rbegin()->second.request_stop();
    const int generation = ++m_generation;
    m_workers.emplace(generation, std::jthread([this, generation, directory = m_directory, query, kana](
                                                   std::stop_token stop) {
        auto result = std::make_shared<SearchResult>(searchDocument(directory, query, kana, stop));
        // Queued to the window's thread; the call is dropped if the runner is gone by then.
        QMetaObject::invokeMethod(
            this, [this, generation, result] { deliver(generation, *result); }, Qt::QueuedConnection);
    }));
}

// The thread has ended its work, so joining it returns at once.
void SearchRunner::deliver(int generation, const SearchResult& result)
{
    m_workers.erase(generation);
    if (generation == m_generation)
        emit finished(result);
}

} // namespace search
