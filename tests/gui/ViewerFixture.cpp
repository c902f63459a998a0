/*
 * Runs a real Form1 against a temporary help folder and lets tests drive it like a user.
 * Construction optionally writes the contents, then creates, loads and waits for the form. Input
 * goes to the form's native window, so Qt itself picks the receiving control. The getters read
 * state straight from the form's controls.
 */
#include "ViewerFixture.h"

#include "window/Label.h"
#include "window/ListBox.h"
#include "window/ScrollBar.h"
#include "window/TextBox.h"

#include <QApplication>
#include <QTest>

namespace {

// The 40 numbered lines belong to the last topic, and the position lines follow them. The
// arguments are joined unchanged, so " 1500" gives "4- 1500" with its space.
QByteArray threeTopicsWith(const QByteArray& left, const QByteArray& top)
{
    QByteArray longBody;
    for (int line = 1; line <= 40; ++line)
        longBody += "Long line " + QByteArray::number(line) + "\r\n";
    return crlfLines({Cp932::BlackCircle + "Guide", "Intro.", Cp932::BlackSquare + "First", "First body.",
               Cp932::BlackSquare + "Second", "Second body."})
        + crlfLines({Cp932::BlackSquare + "Long"}) + longBody
        + crlfLines({Cp932::WhiteDiamond + "4-" + left, Cp932::WhiteDiamond + "5-" + top});
}

} // namespace

QByteArray threeTopics()
{
    return threeTopicsWith(" 1500", " 1200");
}

QByteArray threeTopicsSavedAt(const QByteArray& left, const QByteArray& top)
{
    return threeTopicsWith(left, top);
}

ViewerFixture::ViewerFixture(const QByteArray& contents)
{
    // The contents must be on disk before open() loads the form.
    m_folder.write(contents);
    open();
}

ViewerFixture::ViewerFixture()
{
    open();
}

void ViewerFixture::open()
{
    m_form = std::make_unique<Form1>(m_folder.path());
    m_form->load();
    // A constructor cannot fail a test, so a missing activation is only logged.
    if (!QTest::qWaitForWindowActive(m_form.get()))
        qWarning("the viewer did not become active");
}

void ViewerFixture::press(int key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyPress(m_form->windowHandle(), Qt::Key(key), modifiers);
}

void ViewerFixture::release(int key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyRelease(m_form->windowHandle(), Qt::Key(key), modifiers);
}

void ViewerFixture::type(int key, Qt::KeyboardModifiers modifiers)
{
    press(key, modifiers);
    release(key, modifiers);
}

void ViewerFixture::clickAt(const QPoint& point, Qt::MouseButton button)
{
    QTest::mousePress(m_form->windowHandle(), button, {}, point);
    QTest::mouseRelease(m_form->windowHandle(), button, {}, point);
}

void ViewerFixture::clickButton(int index, Qt::MouseButton button)
{
    // The click lands on whatever control covers the label's centre.
    clickAt(m_form->Label1[size_t(index)]->geometry().center(), button);
}

QWidget* ViewerFixture::focused() const
{
    return m_form->focusWidget();
}

bool ViewerFixture::showsContents() const
{
    return m_form->List1->isVisible();
}

std::u16string ViewerFixture::title() const
{
    return m_form->Label3->caption();
}

int ViewerFixture::scrollValue() const
{
    return m_form->VScroll1->value();
}

int ViewerFixture::firstVisibleLine() const
{
    return m_form->Text1->firstVisibleLine();
}
