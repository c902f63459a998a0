#pragma once

#include <QPixmap>
#include <QWidget>

namespace window {

// A picture stretched over the whole control; raises mouse presses and releases with the
// button code.
class Picture : public QWidget {
    Q_OBJECT
public:
    Picture(QWidget* parent, const QPixmap& pixmap);

signals:
    void mouseDown(int button);
    void mouseUp(int button);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QPixmap m_pixmap;
};

} // namespace window
