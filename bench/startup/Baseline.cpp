// The yardstick for the viewer's start-up: the least a Qt Widgets program of the same shape does,
// a frameless 432 x 337 window holding a list of 20 entries.
#include <QApplication>
#include <QListWidget>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QWidget window(nullptr, Qt::FramelessWindowHint);
    window.setFixedSize(432, 337);
    window.setWindowTitle(QStringLiteral("baseline"));
    auto* list = new QListWidget(&window);
    list->setGeometry(64, 88, 297, 167);
    for (int entry = 1; entry <= 20; ++entry)
        list->addItem(QStringLiteral("Entry %1").arg(entry));
    list->setCurrentRow(0);
    window.show();
    return QApplication::exec();
}
