#pragma once

#include "find/FindTarget.h"
#include "helpfile/HelpFile.h"
#include "viewer/ContentsAhead.h"
#include "viewer/DocumentRefresh.h"
#include "window/BorderlessWindow.h"
#include "window/Cursors.h"

#include <QPointer>

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class FindWindow;
class Form3;

namespace window {
class Label;
class ListBox;
class Picture;
class ScrollBar;
class TextBox;
class Timer;
struct KeyChord;
} // namespace window

// The viewer window: the title, the contents list and the topic text over the paper-frame
// picture, seven text buttons around it, and the hidden scroll bar that carries the reading keys.
// It is the help-file pass's view of the program.
class Form1 : public window::BorderlessWindow,
              public helpfile::ViewerOperations,
              public FindTarget,
              public RefreshedView {
    Q_OBJECT
public:
    // The window reads and rewrites <directory>/help.txt. Its first Contents pass is the one
    // given, started on the same folder; without one, the window starts it here.
    explicit Form1(std::filesystem::path directory, std::unique_ptr<ContentsAhead> firstContents = nullptr);
    ~Form1() override;

    // Loads the window from help.txt, then shows it with the focus on its first control.
    void load();

    // The controls, with their design names.
    window::ListBox* List1 = nullptr;
    window::TextBox* Text1 = nullptr;
    window::ScrollBar* VScroll1 = nullptr;
    std::array<window::Label*, 7> Label1{};
    window::Label* Label3 = nullptr;
    window::Picture* Image1 = nullptr;
    window::Timer* Timer1 = nullptr;

    // The About window while it is shown, else null.
    Form3* aboutWindow() const;
    // The find window while it is open, else null.
    FindWindow* findWindow() const;

    // What the find window asks of the viewer.
    void goToHit(const search::Hit& hit, const std::vector<search::Hit>& othersInTopic) override;
    int readerTopic() const override;
    QWidget& viewerWindow() override;

    // What following the document asks of the viewer.
    ShownView shownView() const override;
    void showReading(const DocumentReading& reading) override;
    DocumentRefresh& documentRefresh() const { return *m_refresh; }

    // What the help-file pass does to the window.
    void setListVisible(bool visible) override;
    bool writeListEntry(int index, const std::u16string& text) override;
    void writeListEntries(std::vector<std::u16string> entries) override;
    std::u16string selectedListEntryText() const override;
    void setTitle(const std::u16string& caption) override;
    void setTopicText(const std::u16string& text) override;
    bool setTextSize(float points) override;
    void setTextBold(bool bold) override;
    double windowLeft() const override;
    double windowTop() const override;
    bool setWindowLeft(float twips) override;
    bool setWindowTop(float twips) override;
    void ShowMissingFileNotice() override;

protected:
    void unload() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void createControls();
    void createButtons();
    void pointWithHand();
    void stackControls();
    void connectHandlers();
    void connectKeys();
    void presentToScreenReaders();

    void Form_Load();
    void Form_Unload();
    void Form_KeyDown(int keyCode);
    void Image1_MouseDown(int button);
    void Image1_MouseUp(int button);
    void Label1_Click(int index);
    void Label1_MouseDown(int index);
    void Label1_MouseUp(int index);
    bool List1_KeyDown(int keyCode);
    bool List1_KeyUp(int keyCode);
    void List1_MouseUp();
    void Text1_MouseUp();
    bool VScroll1_KeyDown(int keyCode);
    bool VScroll1_KeyUp(int keyCode);
    void VScroll1_Change();
    void Timer1_Timer();

    void ProcessHelpFile(helpfile::HelpFileMode mode);
    void showFirstContents();
    void presentContents();
    void OpenSelectedTopic();
    void ToggleAboutWindow();
    bool ScrollTextLines(std::int16_t lines);
    void stepScrollValue(int step);
    void scrollByWheel(int lines);

    bool Find_KeyDown(const window::KeyChord& key);
    void ShowFindWindow();

    std::filesystem::path m_directory;
    std::unique_ptr<ContentsAhead> m_firstContents;
    QPointer<Form3> m_about;
    QPointer<FindWindow> m_find;
    window::BusyPointer m_busyPointer;
    DocumentRefresh* m_refresh;
    ShownView::Kind m_shown = ShownView::Kind::Contents;

    bool ArrowHeld = false;
    std::int16_t PressedButton = 0;
    std::int16_t LastScrollValue = 0;
};
