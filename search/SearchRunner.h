#pragma once

#include "search/DocumentSearch.h"

#include <QObject>

#include <filesystem>
#include <memory>
#include <stop_token>

namespace search {

// How a search ended, as the window tells it.
enum class SearchOutcome { Done, Missing, Unreadable, Failed };

// Runs document searches away from the window's thread, so that no key waits for one. A new
// search stops the one under way at once, and only the newest search reports. Nothing here ever
// waits for a search thread: a stopped search ends on its own, its reports dropped, and an error
// inside a search becomes the outcome Failed.
class SearchRunner : public QObject {
    Q_OBJECT
public:
    explicit SearchRunner(std::filesystem::path directory, QObject* parent = nullptr);
    ~SearchRunner() override; // stops the search under way and lets it end on its own

    // Starts searching for query; found and finished report it unless another start comes first.
    void start(const QString& query, KanaMatching kana);

signals:
    // More hits of the current search, in document order after the ones reported before.
    void found(std::shared_ptr<search::HitList> hits);
    void finished(search::SearchOutcome outcome);

private:
    struct Mailbox;

    std::filesystem::path m_directory;
    std::shared_ptr<Mailbox> m_mailbox;
    std::stop_source m_current;
    int m_generation = 0;
};

} // namespace search
