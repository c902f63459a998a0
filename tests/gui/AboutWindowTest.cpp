#include "GuiTestSupport.h"
#include <QTest>
class AboutWindowTest : public QObject { Q_OBJECT };
PALLAVIEW_GUI_TEST_MAIN(AboutWindowTest)
#include "AboutWindowTest.moc"
