#pragma once

#include <QWidget>

#include <string>

namespace window {

// Words for a screen reader that belong to no control: a notification that a reader speaks when
// it appears, wherever the focus is (Qt 6.4 has no announcements of its own). Nothing is drawn.
class Announcement : public QWidget {
    Q_OBJECT
public:
    explicit Announcement(QWidget* parent);

    // Speaks text (as a reader speaks it, see spokenText) once; an empty text says nothing.
    void announce(const std::u16string& text);
};

} // namespace window
