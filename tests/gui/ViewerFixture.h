#pragma once

#include "GuiTestSupport.h"

#include "viewer/Form1.h"

#include <memory>

class QWidget;

// A viewer loaded from a help.txt in its own temporary folder.
class ViewerFixture {
public:
    explicit ViewerFixture(const QByteArray& contents);
    ViewerFixture(); // no help.txt at all

    Form1& form() { return *m_form; }
    HelpFolder& folder() { return m_folder; }

    // Real key events, delivered to whichever control holds the focus.
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void release(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void type(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // A press and release of a mouse button at a point of the window, delivered to what lies there.
    void clickAt(const QPoint& point, Qt::MouseButton button = Qt::LeftButton);
    void clickButton(int index, Qt::MouseButton button = Qt::LeftButton);

    QWidget* focused() const;
    bool showsContents() const;
    std::u16string title() const;
    int scrollValue() const;
    int firstVisibleLine() const;

private:
    void open();

    HelpFolder m_folder;
    std::unique_ptr<Form1> m_form;
};

// The sample document of the behaviour tests: a title, three topics, the last one long enough to
// scroll, and the window's position lines.
QByteArray threeTopics();
// The file a save of threeTopics() writes with the window at (left, top) twips.
QByteArray threeTopicsSavedAt(const QByteArray& left, const QByteArray& top);
