#pragma once

#include "helpfile/FileSystem.h"
#include "viewer/DocumentReading.h"

#include <QObject>

#include <filesystem>
#include <memory>
#include <optional>

class QWidget;

namespace follow {
class DocumentFollower;
}

// What a viewer that follows its document does: says what it shows, and shows a reading of the
// changed file in that view.
class RefreshedView {
public:
    virtual ~RefreshedView() = default;
    virtual ShownView shownView() const = 0;
    virtual void showReading(const DocumentReading& reading) = 0;
};

// Shows each save of help.txt by another program in the view the reader is in, without a key
// press. The file is read away from the window's thread, so the window answers keys and drags
// while a large file is read. A save during a reading is read once that reading has shown; a
// reading for a view the reader has left meanwhile is not shown but read again for the view now
// shown. The file is also looked at when the window is activated.
class DocumentRefresh : public QObject {
    Q_OBJECT
public:
    DocumentRefresh(std::filesystem::path directory, RefreshedView& view, QWidget& window);
    ~DocumentRefresh() override;

    // Whether another program has saved the file since the window opened.
    bool othersChangedFile() const { return m_othersChanged; }
    // The window shows the file as a reading that began with the file in state found it.
    void followFrom(const std::optional<helpfile::fs::FileIdentity>& state);

signals:
    // A reading of the changed file is shown.
    void shown();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void documentChanged();
    void startReading();
    void readingDone();

    std::filesystem::path m_directory;
    RefreshedView& m_view;
    follow::DocumentFollower* m_follower;
    std::unique_ptr<DocumentReading> m_reading;
    bool m_readAgain = false;
    bool m_othersChanged = false;
};
