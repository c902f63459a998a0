#pragma once

#include "window/Accessibility.h"

#include <QObject>
#include <QPointer>
#include <QString>

namespace window {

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

private:
    explicit AccessiblePresentation(QObject* control);
};

} // namespace window
