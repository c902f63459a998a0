#pragma once

#include "window/Accessibility.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <array>

namespace window {

// One of the two faces under which the reading keys present the text they scroll. A screen reader
// says nothing when the focus comes again to the object it is on, so each new text is announced
// on the other face: it is heard as a new focus, heading, role and first line.
class ReadingFace : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The name the face was last announced with: a face that no longer presents the text keeps the
    // name of the topic it presented, so that a reader tells the two faces apart.
    QString announcedName;
};

// What a window told the screen reader about one of its controls; kept as a child of the control,
// so it lives as long as the control does.
class AccessiblePresentation : public QObject {
    Q_OBJECT
public:
    // The presentation of a control, or null when its window said nothing.
    static AccessiblePresentation* of(const QObject* control);
    // The presentation of a control, made on first use.
    static AccessiblePresentation& on(QObject& control);

    SpokenRole role = SpokenRole::StaticText;
    QString keyHint;
    // For a scroll bar that presents the text it scrolls.
    QPointer<TextBox> readText;
    QPointer<const Label> heading;
    std::array<QPointer<ReadingFace>, 2> faces;
    int currentFace = 0;

    // The face that presents the text now; null for a control that presents no text.
    ReadingFace* face() const;
    // The other face presents the text from now on; returns it.
    ReadingFace* turnFace();
    // The spoken name of the heading of the text presented.
    QString headingName() const;

private:
    explicit AccessiblePresentation(QObject* control);
};

} // namespace window
