#pragma once

#include "search/DocumentSearch.h"

#include <QObject>

#include <filesystem>
#include <map>
#include <thread>

namespace search {

// Runs document searches away from the window's thread, so that no key waits for one: a new
// search stops the one under way, and only the newest search reports.
class SearchRunner : public QObject {
    Q_OBJECT
public:
    explicit SearchRunner(std::filesystem::path directory, QObject* parent = nullptr);
    ~SearchRunner() override; // stops every search and waits for it

    // Starts searching for query; finished reports it unless another start comes first.
    void start(const QString& query, KanaMatching kana);

signals:
    void finished(const search::SearchResult& result);

private:
    void deliver(int generation, const SearchResult& result);

    std::filesystem::path m_directory;
    int m_generation = 0;
    // The searches not yet ended, by generation; a stopped one is let end on its own, never waited for.
    std::map<int, std::jthread> m_workers;
};

} // namespace search
