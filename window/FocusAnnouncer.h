#pragma once

#include "window/QueuedCall.h"

#include <QObject>
#include <QPointer>

class QAccessibleEvent;
class QWidget;

namespace window {

// Tells screen readers where the focus is, once per change: after each event the control that
// holds the focus (a list's current entry, or the window itself when no control has it) is
// announced when it differs from the last one announced. Passing visits of the focus inside one
// event (the text box's, while the window scrolls it) are never announced.
class FocusAnnouncer : public QObject {
    Q_OBJECT
public:
    static FocusAnnouncer& instance();

    // Takes the toolkit's focus notices over; once.
    void install();
    // A new text is shown in the control: announce it again if it holds the focus.
    void announceRenewed(QWidget* control);
    // Whether a new text in the control is still to be announced.
    bool renewalPending(const QWidget* control) const;

private:
    FocusAnnouncer();
    static void filterUpdate(QAccessibleEvent* event);
    static void passOn(QAccessibleEvent& event);
    void scheduleCheck();
    void announceFocus();

    bool m_installed = false;
    QueuedCall m_check; // one look at the focus after the event, however many notices came
    QPointer<QObject> m_announced;
    int m_announcedChild = -1;
    QPointer<QWidget> m_renewed;
};

} // namespace window
