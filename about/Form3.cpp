#include "about/Form3.h"

#include "about/HomePage.h"
#include "assets/AssetPaths.h"
#include "window/Accessibility.h"
#include "window/Cursors.h"
#include "window/Fonts.h"
#include "window/Label.h"
#include "window/Picture.h"
#include "window/Program.h"
#include "window/Text.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

namespace {

const QSize WindowSize(242, 270);
const QColor InkColour(128, 64, 64);

const std::u16string Title = u"◆　Pallaview　◆";
const std::u16string Copyright = u"Copyright © 2026 Velmora";
const std::u16string AuthorshipParagraph
    = u"　本ソフトの著作権は作者Velmoraが保有しています。無断で改変したものを配布するのはお控えください。";
const std::u16string RedistributionParagraph
    = u"　再配布は自由ですが、help.txtを含む全ファイルを一緒に配布してください。";
const std::u16string ParagraphEnd = u"\r\n\r\n";

bool isModifier(int key)
{
    return key == Qt::Key_Control || key == Qt::Key_Shift || key == Qt::Key_Alt || key == Qt::Key_Meta;
}

} // namespace

Form3::Form3()
    : BorderlessWindow(Taskbar::Shown, WindowSize)
{
    setWindowTitle(QStringLiteral("TENKO"));
    setAttribute(Qt::WA_DeleteOnClose);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);
    createControls();
}

void Form3::createControls()
{
    // The picture starts two pixels down and is one pixel wider than the window.
    Image1 = new window::Picture(this, QString::fromLatin1(assets::AboutBackground));
    Image1->setGeometry(0, 2, 243, 270);
    connect(Image1, &window::Picture::mouseDown, this, &Form3::Image1_MouseDown);
    connect(Image1, &window::Picture::mouseUp, this, &Form3::Image1_MouseUp);

    Label1 = createLabel(
        {24, 223, 193, 33}, 9, Qt::AlignHCenter, QStringLiteral("VelmoraのオフィシャルホームページへGO！"));
    Label2 = createLabel({17, 11, 203, 22}, 11.25, Qt::AlignHCenter,
        QStringLiteral("当ソフトを使用して生じるいかなる問題に関しても、Velmoraは責任を負わないこととします。"
                       "各自の自己責任でお用いください。"));
    Label3 = createLabel({18, 81, 203, 96}, 9, Qt::AlignLeft, QStringLiteral("ここをクリックすると閉じます。"));
    Label2->setCaption(Title);
    connect(Label1, &window::Label::clicked, this, &Form3::Label1_Click);
    connect(Label2, &window::Label::clicked, this, &Form3::Label2_Click);
    connect(Label3, &window::Label::clicked, this, &Form3::Label3_Click);
}

window::Label* Form3::createLabel(const QRect& place, double points, Qt::Alignment alignment, const QString& tooltip)
{
    auto* label = new window::Label(this);
    label->setGeometry(place);
    label->setFont(window::designFont(points));
    label->setAlignment(alignment | Qt::AlignTop);
    label->setWordWrap(true);
    label->setToolTip(tooltip);
    label->setCursor(window::handCursor());
    QPalette ink = label->palette();
    ink.setColor(QPalette::WindowText, InkColour);
    label->setPalette(ink);
    return label;
}

void Form3::load()
{
    Form_Load();
    presentToScreenReaders();
    applyZoom(); // centred at the size it shows at
    centreOnScreen();
    show();
    setFocus(); // the window's own, so that activating it does not hand the focus to the link
    activateWindow();
}

// A dialog described by its paragraphs and the notice that the screen shows only as a tooltip; the
// title and the description read as text, the address as a link that Tab reaches.
void Form3::presentToScreenReaders()
{
    using window::SpokenRole;
    const std::u16string notice = window::toU16String(Label2->toolTip());
    window::presentWindow(*this, SpokenRole::Dialog, u"バージョン情報", Label3->caption() + notice);
    window::presentLabel(*Label2, SpokenRole::StaticText, {});
    window::presentLabel(*Label3, SpokenRole::StaticText, {});
    window::presentLabel(*Label1, SpokenRole::Link, u"Velmoraのオフィシャルホームページ");
}

void Form3::centreOnScreen()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    move(area.center() - QPoint(width() / 2, height() / 2) + QPoint(1, 1));
}

void Form3::Form_Load()
{
    Label1->setCaption(window::toU16String(QString::fromLatin1(HomePageUrl)) + u"\r\n" + Copyright);
    makeTopmost();
    Label3->setCaption(AuthorshipParagraph + ParagraphEnd);
    Label3->setCaption(Label3->caption() + RedistributionParagraph + ParagraphEnd);
    // Every key comes to the window itself; only Tab moves the focus to the link (for a reader).
}

void Form3::Form_KeyDown()
{
    close();
}

// A modifier alone closes the window on its release: pressed, it may begin a zoom chord (Ctrl++),
// which zooms the window instead, and whose modifiers' releases never reach the window.
void Form3::keyPressEvent(QKeyEvent* event)
{
    event->accept();
    if (!isModifier(event->key()))
        Form_KeyDown();
}

void Form3::keyReleaseEvent(QKeyEvent* event)
{
    event->accept();
    if (isModifier(event->key()) && !event->isAutoRepeat())
        Form_KeyDown();
}

void Form3::Image1_MouseDown(int button)
{
    moveOnLeftPress(button);
}

void Form3::Image1_MouseUp(int button)
{
    closeOnRightRelease(button);
}

// The result is not examined: the window stays open whatever the system's handler does.
void Form3::Label1_Click()
{
    window::Program::openUrl(QString::fromLatin1(HomePageUrl));
}

void Form3::Label2_Click()
{
    close();
}

void Form3::Label3_Click()
{
    close();
}
