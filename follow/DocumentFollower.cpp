#include "follow/DocumentFollower.h"

#include "helpfile/AtomicFileWriter.h"

#include <utility>

namespace follow {
namespace {

FileState stateOf(const std::filesystem::path& file)
{
    return helpfile::fs::fileIdentityAt(file);
}

bool missingOrEmpty(const FileState& state)
{
    return !state || state->size == 0;
}

QString watchPath(const std::filesystem::path& path)
{
    return QString::fromStdU16String(path.generic_u16string());
}

} // namespace

DocumentFollower::DocumentFollower(std::filesystem::path file, QObject* parent)
    : DocumentFollower(std::move(file), Timing(), parent)
{
}

DocumentFollower::DocumentFollower(std::filesystem::path file, Timing timing, QObject* parent)
    : QObject(parent)
    , m_file(std::move(file))
{
    m_settling.setSingleShot(true);
    m_settling.setInterval(timing.settling);
    m_gap.setSingleShot(true);
    m_gap.setInterval(timing.gap);
    m_looking.setInterval(timing.lookingInterval);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &DocumentFollower::wake);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &DocumentFollower::wake);
    connect(&m_settling, &QTimer::timeout, this, &DocumentFollower::settle);
    connect(&m_gap, &QTimer::timeout, this, &DocumentFollower::endGap);
    connect(&m_looking, &QTimer::timeout, this, &DocumentFollower::look);
    m_told = stateOf(m_file);
    arm();
    m_looking.start();
}

void DocumentFollower::followFrom(const FileState& state)
{
    m_told = state;
    look();
}

void DocumentFollower::look()
{
    if (!m_settling.isActive() && stateOf(m_file) != m_told)
        wake();
}

bool DocumentFollower::watching() const
{
    const bool folderWatched = m_watcher.directories().contains(watchPath(m_file.parent_path()));
    return folderWatched && (!m_watched || m_watcher.files().contains(watchPath(m_file)));
}

// Called for every event; the file is judged only once it has kept one state for a settling time.
void DocumentFollower::wake()
{
    m_seen = stateOf(m_file);
    m_settling.start();
}

void DocumentFollower::settle()
{
    arm();
    const FileState now = stateOf(m_file);
    if (now != m_seen) { // still being written
        m_seen = now;
        m_settling.start();
        return;
    }
    decide(now);
}

void DocumentFollower::decide(const FileState& now)
{
    if (now == m_told) {
        m_gap.stop(); // gone or emptied a moment only: the same file is back as it was
        return;
    }
    if (now && helpfile::AtomicFileWriter::isOwnWrite(*now)) {
        m_told = now;
        m_gap.stop();
        return;
    }
    if (missingOrEmpty(now)) {
        if (!m_gap.isActive())
            m_gap.start();
        return;
    }
    m_gap.stop();
    tell(now);
}

void DocumentFollower::endGap()
{
    const FileState now = stateOf(m_file);
    if (now == m_told)
        return;
    if (missingOrEmpty(now))
        tell(now);
    else
        wake(); // it came back at the last moment: judged once settled, as any save
}

void DocumentFollower::tell(const FileState& now)
{
    m_told = now;
    emit documentChanged();
}

// A watch follows the file it was set on, so a file renamed over the path, or made anew, needs a
// new one; the folder's watch sees the path's file come and go. A symbolic link's target is
// replaced in its own folder, which is watched too.
void DocumentFollower::arm()
{
    for (const std::filesystem::path& folder : {m_file.parent_path(), linkTargetFolder()}) {
        const QString name = watchPath(folder);
        if (!folder.empty() && !m_watcher.directories().contains(name))
            m_watcher.addPath(name);
    }
    const QString file = watchPath(m_file);
    const FileState now = stateOf(m_file);
    const bool sameFile = now && m_watched && now->sameFileAs(*m_watched);
    if (m_watcher.files().contains(file) && !sameFile)
        m_watcher.removePath(file);
    if (!m_watcher.files().contains(file))
        m_watched = now && m_watcher.addPath(file) ? now : std::nullopt;
}

std::filesystem::path DocumentFollower::linkTargetFolder() const
{
    const std::optional<std::filesystem::path> target = helpfile::fs::realFile(m_file);
    if (!target || target->parent_path() == m_file.parent_path())
        return {};
    return target->parent_path();
}

} // namespace follow
