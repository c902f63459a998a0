#pragma once

#include "window/BorderlessWindow.h"

namespace window {
class Label;
class Picture;
} // namespace window

// The About window: the program's title, a short description, and the home page link above the
// copyright line. It deletes itself when closed; each opening makes a new one.
class Form3 : public window::BorderlessWindow {
    Q_OBJECT
public:
    Form3();

    // Loads the texts, then shows the window centred on the screen and on top.
    void load();

    // The controls, with their design names.
    window::Label* Label1 = nullptr; // home page link
    window::Label* Label2 = nullptr; // title
    window::Label* Label3 = nullptr; // description
    window::Picture* Image1 = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void createControls();
    window::Label* createLabel(const QRect& place, double points, Qt::Alignment alignment, const QString& tooltip);
    void centreOnScreen();
    void presentToScreenReaders();

    void Form_Load();
    void Form_KeyDown();
    void Image1_MouseDown(int button);
    void Image1_MouseUp(int button);
    void Label1_Click();
    void Label2_Click();
    void Label3_Click();
};
