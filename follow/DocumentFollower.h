#pragma once

#include "helpfile/FileSystem.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <filesystem>
#include <optional>

namespace follow {

// Which file stands at a path and the state of its content (size, write time); nothing while no
// regular file stands there.
using FileState = std::optional<helpfile::fs::FileIdentity>;

// Follows one file as other programs save it, and says "the document changed" once for each save
// that has settled. Every way editors save comes down to a new state of the file at the path:
// a new file renamed over it, the same file rewritten in place or appended to, the file deleted
// and made again, the target of a symbolic link replaced. Events of the file and of its folder
// (its own and, for a link, its target's) only wake the follower; what it tells is whether the
// file's state, looked at twice a settling time apart, differs from the state last told. Our own
// saves are known by their identity and never told. A file missing or empty is most often a save
// in progress and is told only when it stays so for the length of a gap. The file is looked at
// every two seconds besides, and whenever look() is called, so that following still works where
// the system's events do not come (a network share, a full watch table).
class DocumentFollower : public QObject {
    Q_OBJECT
public:
    struct Timing {
        std::chrono::milliseconds settling{100};
        std::chrono::milliseconds gap{2000};
        std::chrono::milliseconds lookingInterval{2000};
    };

    // Follows file from its present state on.
    explicit DocumentFollower(std::filesystem::path file, QObject* parent = nullptr);
    DocumentFollower(std::filesystem::path file, Timing timing, QObject* parent = nullptr);

    // Takes state for the one last shown (the file as a reading that began before the follower
    // found it): a file that differs now is told once it has settled.
    void followFrom(const FileState& state);
    // Looks at the file now (the reader came back to the window).
    void look();
    // Whether the system's events reach the follower for the file and its folder.
    bool watching() const;

signals:
    // Another program saved the file and its writes have settled; the file may also have been gone
    // or empty for a whole gap.
    void documentChanged();

private:
    void arm();
    void wake();
    void settle();
    void decide(const FileState& now);
    void endGap();
    void tell(const FileState& now);
    std::filesystem::path linkTargetFolder() const;

    std::filesystem::path m_file;
    QFileSystemWatcher m_watcher;
    QTimer m_settling;
    QTimer m_gap;
    QTimer m_looking;
    FileState m_told; // the state last told, or found at the start
    FileState m_seen; // the state seen when the settling time began
    FileState m_watched; // the file the watch on the path was set on
};

} // namespace follow
