#pragma once

#include <QPoint>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace window {

// A top-level window without border or title bar whose whole surface is its picture: it can be
// kept on top, moved by the background with the left button, and placed in twips.
class BorderlessWindow : public QWidget {
    Q_OBJECT
public:
    enum class Taskbar { Shown, Hidden };

    BorderlessWindow(Taskbar taskbar, const QSize& size);

    bool isInTaskbar() const { return m_taskbar == Taskbar::Shown; }
    // The window's size at 100 %; it shows at the reader's zoom times that.
    QSize designSize() const { return m_designSize; }
    // Lays the window and its controls out at the reader's zoom. Done before the window is first
    // shown and on every zoom step; a window that places itself by its size before it is shown
    // calls it first.
    void applyZoom();
    void setVisible(bool visible) override;

    double leftTwips() const;
    double topTwips() const;
    // False, and the window stays, when the platform cannot place the coordinate. Before the
    // window is first shown the coordinate waits for the show; an axis that was never set is
    // left to the system (the window manager's placement).
    bool setLeftTwips(double twips);
    bool setTopTwips(double twips);

    // Keeps the window above all ordinary windows: a state for the system, which neither moves
    // nor resizes the window nor counts as a position chosen for it.
    void makeTopmost();
    // Starts the interactive move: the window follows the pointer until the left button is up.
    void beginInteractiveMove();
    // Test seam: moves follow the pointer in the program itself instead of the system's move loop,
    // which on Windows ends only on a real button release that synthetic events never give.
    static void setSystemMoveAllowed(bool allowed);
    // Gives the focus to a control, unless it is hidden (a hidden control would take it later).
    static void focusControl(QWidget* control);
    // Gives the focus to the first visible control of the tab order that can take it.
    void focusFirstControl();
    // The window's icon, one picture file per size. The files are read once the window has first
    // been painted: decoding the largest (256 pixels) and handing all of them to the system would
    // otherwise hold up the first picture of the window by milliseconds.
    void setIconFiles(QStringList files);
    // Runs a call once the window has first been painted (at once if it has been): for what the
    // window needs only after it is seen, such as the pointer over its controls.
    void afterFirstPicture(std::function<void()> call);

protected:
    // The background's handlers: a left press moves the window, a right release closes it; other
    // buttons do nothing.
    void moveOnLeftPress(int button);
    void closeOnRightRelease(int button);
    // The window's own surface, reached where no control lies or a disabled label passes a press on.
    virtual void Form_MouseDown(int button) { moveOnLeftPress(button); }
    virtual void Form_MouseUp(int button) { closeOnRightRelease(button); }

    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // In high contrast, the window's own surface (where no picture lies) has the plain border too.
    void paintEvent(QPaintEvent* event) override;
    // The window's unload: runs on every close, before the window goes.
    virtual void unload() { }

private:
    void endManualMove();
    void placeBeforeFirstShow();
    void followZoom();
    void keepWhollyOnScreen();
    void placeAskedAxis();
    void runAfterFirstPicture();

    Taskbar m_taskbar;
    QSize m_designSize;
    bool m_zoomApplied = false;
    bool m_shownBefore = false;
    // Asked for before the first show, in pixels; an axis not asked for stays with the system.
    std::optional<int> m_askedLeft;
    std::optional<int> m_askedTop;
    bool m_awaitingPlacement = false;
    bool m_manualMove = false;
    QPoint m_pointerOffset;
    std::vector<std::function<void()>> m_afterFirstPicture;
};

} // namespace window
