#pragma once

#include <QObject>

class QPainter;
class QWidget;

namespace window {

class SystemContrast;

// Whether the windows are drawn in high contrast: when the system asks for it (followed while the
// program runs) or the reader's own setting does.
class Contrast : public QObject {
    Q_OBJECT
public:
    static Contrast& instance();
    static bool high() { return instance().m_high; }

    // Reads the reader's setting afresh (tests with a settings folder of their own).
    void readReaderSetting();

signals:
    void changed();

private:
    Contrast();
    void decide();

    SystemContrast* m_system = nullptr;
    bool m_readerSetting = false;
    bool m_high = false;
};

// Draws a window and its controls the way the contrast asks: in high contrast with the system's
// palette made to hold at least 7:1, otherwise with the colours the window gave them.
void drawInContrast(QWidget& window);
// The plain border of high contrast: the edge of the window that surface lies in, drawn on that
// surface (the window itself or a picture in it) in the text colour.
void drawPlainBorder(QPainter& painter, const QWidget& surface);

} // namespace window
