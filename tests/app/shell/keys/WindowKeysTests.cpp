// Where the window's keys act: every key of the menus, pressed from every kind of place the
// keyboard can be, against the stand-in film tools that log each run.

#include "ShellFixtures.h"

#include "pages/overview/NextMoveCard.h"
#include "shell/window/StudioMenus.h"
#include "shell/workspace/SidebarRow.h"

#include <QAction>
#include <QSignalSpy>

using namespace shellfixtures;
using reelyard::StudioSection;

namespace {

// The film tools' runs that act on a film (the Pi room's own launch query aside).
std::vector<std::string> filmToolCalls(const std::filesystem::path& record) {
    // Before any tool has run there is no record file, so the list is empty and a before/after
    // comparison still works.
    std::vector<std::string> calls;
    if (!std::filesystem::exists(record)) {
        return calls;
    }
    for (const auto& run : reelyard::testing::readFakeRecords(record)) {
        const auto args = run.arguments();
        // Runs are told apart by the file name of their first argument only, so the directory a
        // tool was called from does not matter.
        const std::string name = std::filesystem::path(run.argv.at(0)).filename().string();
        // Every storyreel run counts. A vorn-film-tools run counts only when its first argument is
        // neither "agent" nor "status", so "vorn-film-tools status" is dropped and
        // "vorn-film-tools approve" is kept.
        if (name == "storyreel" || (name == "vorn-film-tools" && !args.empty() &&
                                    args[0] != "agent" && args[0] != "status")) {
            // Each entry is the tool's name, a space and its first argument; a run with no
            // arguments gives the name followed by a bare space.
            calls.push_back(name + " " + (args.empty() ? std::string() : args[0]));
        }
    }
    return calls;
}

class WindowKeys : public FilmWindow {
protected:
    // Every test starts with the window at its default size and a terminal already in the Pi room;
    // if none appears, the model's reason is printed.
    void SetUp() override {
        showAt(StudioMainWindow::defaultWindowSize);
        ASSERT_TRUE(waitUntil([&] { return terminal() != nullptr; }))
            << studio.model.terminalUnavailableReason().toStdString();
    }
    StudioWorkspaceView* workspace() const { return window->rootView()->workspace(); }
    // Null while the workspace has no Pi room in view or the room has no terminal yet, so this
    // doubles as a readiness check.
    shellglass::TerminalView* terminal() const {
        QWidget* place = workspace()->piRoomPlace();
        PiRoom* room = place ? place->findChild<PiRoom*>() : nullptr;
        return room ? room->terminal() : nullptr;
    }
    QWidget* focus() const { return QApplication::focusWidget(); }
    CreateZuzaView* sheet() const {
        return qobject_cast<CreateZuzaView*>(window->rootView()->sheet()->content());
    }
    std::vector<std::string> calls() const { return filmToolCalls(dir.path() / "record"); }
    // Its assertions leave only this helper, so a caller that must stop on them wraps the call in
    // ASSERT_NO_FATAL_FAILURE.
    void activate(QWidget* w) {
        w->activateWindow();
        QApplication::setActiveWindow(w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(w, shelltest::kHangGuardMs));
        ASSERT_EQ(QApplication::activeWindow(), w);
    }
    // Back to the open film at rest, as SetUp left it, whatever a key did.
    void restore() {
        // The QPointer turns null once the settings window is destroyed, which is what the wait
        // below watches for.
        if (QPointer<QWidget> settings = window->settingsWindow()) {
            settings->close(); // and gone, before the window is made active again
            ASSERT_TRUE(waitUntil([&] { return !settings; }));
        }
        activate(window.get());
        // A key may have started a film action; waiting until nothing is busy, then until the film
        // is loaded again, keeps the next key from landing mid-run.
        ASSERT_TRUE(waitUntil([&] { return !studio.model.isBusy(); }));
        ASSERT_TRUE(shelltest::waitLoaded(studio.model));
        // Each of these may have been changed by the last key or place: the alert, the sheet, and
        // the inspector and Pi room toggles.
        studio.model.setErrorMessage(std::nullopt);
        studio.model.setShowCreateZuza(false);
        studio.model.setInspectorVisible(true);
        studio.model.setTerminalVisible(true);
        // Showing the Pi room again can build its terminal anew, so the terminal is waited for
        // before the next place is entered.
        ASSERT_TRUE(waitUntil([&] { return terminal() != nullptr; }));
        settle();
    }
};

// Every key the menus hold, from every kind of place: each acts only where it may, no film tool
// runs where none may, and each still works where it should.
TEST_F(WindowKeys, EveryWindowKeyActsOnlyWhereItMayAndNoFilmToolRunsElsewhere) {
    StudioMenus* menus = window->menus();
    // The actions that run a film tool; the expectations below are keyed on membership of this
    // list.
    const QList<QAction*> film = {menus->refresh(), menus->approve(), menus->advance(),
                                  menus->review(),  menus->verify(),  menus->push()};
    // The actions that only move around the window: the only ones the terminal lets through, and
    // the ones a text field does let through.
    QList<QAction*> moves = {menus->piRoom(), menus->inspector(), menus->settings()};
    // One go action for each studio section, in section order.
    for (std::size_t i = 0; i < reelyard::allStudioSections.size(); ++i) {
        moves << menus->go(int(i));
    }
    const QList<QAction*> file = {menus->newZuza(), menus->openZuza(), menus->quit()};
    // Quit is counted, not carried out: the window stays for the keys after it.
    ASSERT_TRUE(QObject::disconnect(menus->quit(), &QAction::triggered, window.get(), nullptr));

    // Each place belongs to one kind, and the kind alone decides which keys may act there (see
    // mayAct).
    enum class Kind { control, text, terminal, held, settings };
    struct Place {
        const char* name;
        Kind kind;
        std::function<QWidget*()> enter; // puts the keyboard there and gives what has it
    };
    // A QPointer, so deleting it when the field is already gone deletes nothing.
    QPointer<QLineEdit> pageField;
    const Place places[] = {
        {"the page", Kind::control,
         [&] {
             // Focus goes wherever the page area hands it; that widget is the key's target.
             workspace()->focusPageArea();
             return focus();
         }},
        {"a sidebar row", Kind::control,
         [&]() -> QWidget* {
             auto* row = window->findChild<StudioSidebar*>()->row(StudioSection::sound);
             row->setFocus(Qt::TabFocusReason);
             return row;
         }},
        {"nothing", Kind::control,
         [&]() -> QWidget* {
             // With no widget focused, the key is sent to the window itself.
             if (focus()) {
                 focus()->clearFocus();
             }
             return window.get();
         }},
        {"a field on the page", Kind::text,
         [&]() -> QWidget* {
             // Each entry replaces the field from the previous key with a fresh one on the page.
             delete pageField;
             pageField = new QLineEdit(workspace()->page());
             pageField->show();
             pageField->setFocus(Qt::MouseFocusReason);
             return pageField;
         }},
        {"the reroll note", Kind::text,
         [&]() -> QWidget* {
             // The note editor exists only on the shots section with a shot selected; a mouse
             // click gives it focus as a user would.
             studio.model.setSection(StudioSection::shots);
             studio.model.setSelectedShotId(QStringLiteral("S02"));
             settle();
             QWidget* note = shot()->noteEditor()->editor();
             QTest::mouseClick(note, Qt::LeftButton);
             return note;
         }},
        {"the sheet's idea", Kind::held,
         [&]() -> QWidget* {
             // The idea is filled in so the check after each key can tell whether anything was
             // typed into it.
             studio.model.setShowCreateZuza(true);
             settle();
             QPlainTextEdit* idea = sheet()->ideaEditor()->editor();
             idea->setPlainText(QStringLiteral("A ferry at night"));
             idea->setFocus(Qt::MouseFocusReason);
             return idea;
         }},
        {"the sheet's title", Kind::held,
         [&]() -> QWidget* {
             studio.model.setShowCreateZuza(true);
             settle();
             sheet()->ideaEditor()->editor()->setPlainText(QStringLiteral("A ferry at night"));
             QWidget* title = sheet()->titleField();
             title->setFocus(Qt::MouseFocusReason);
             return title;
         }},
        {"the alert", Kind::held,
         [&] {
             // Showing the alert moves focus itself, so the target is whatever holds it then.
             studio.model.setErrorMessage(QStringLiteral("Something failed."));
             return focus();
         }},
        {"the terminal", Kind::terminal,
         [&]() -> QWidget* {
             QTest::mouseClick(terminal(), Qt::LeftButton);
             return terminal();
         }},
        {"the settings window", Kind::settings,
         [&]() -> QWidget* {
             window->showSettings();
             activate(window->settingsWindow());
             // The timeline editor's field: what a key types there prepares no Pi room again.
             auto* field = window->settingsWindow()->findChildren<QLineEdit*>().last();
             field->setFocus(Qt::MouseFocusReason);
             return field;
         }},
    };
    // For example, Ctrl+1 in a text field acts because it is not a film action, approve there does
    // not, and in the settings window only quit acts.
    const auto mayAct = [&](Kind kind, QAction* action) {
        switch (kind) {
        case Kind::control:
            return true;
        case Kind::text:
            return !film.contains(action);
        case Kind::terminal:
            return moves.contains(action);
        case Kind::held:
            return false;
        case Kind::settings:
            return action == menus->quit();
        }
        // Reached by no kind in the enum; it only satisfies the compiler.
        return false;
    };

    // The keys as the menus hold them, the keypad's Enter pressed on the keypad.
    struct Key {
        QAction* action;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    QList<Key> keys;
    // Gathered from the window's own actions, so a key added to the menus fails here until this
    // test knows its list.
    for (QAction* action : window->actions()) {
        for (const QKeySequence& sequence : action->shortcuts()) {
            ASSERT_TRUE(film.contains(action) || moves.contains(action) || file.contains(action))
                << action->text().toStdString() << " is a key this test does not know";
            // Only the first key combination of each sequence is pressed.
            const QKeyCombination combination = sequence[0];
            Qt::KeyboardModifiers modifiers = combination.keyboardModifiers();
            // Qt::Key_Enter is the keypad's Enter; Qt reports it with the keypad modifier, and a
            // match needs that too. Return stays plain.
            if (combination.key() == Qt::Key_Enter) {
                modifiers |= Qt::KeypadModifier;
            }
            keys.append({action, combination.key(), modifiers});
        }
    }
    // A floor on the count, so the loop cannot pass by collecting too few keys.
    ASSERT_GE(keys.size(), 18);

    // Shown once, so a held key is not mistaken for one that has nothing to act on.
    ASSERT_TRUE(menus->approve()->isEnabled());
    const QString idea = QStringLiteral("A ferry at night");
    for (const Place& place : places) {
        for (const Key& key : keys) {
            // The trace reads, for example, "the terminal, Ctrl+3".
            const std::string name = std::string(place.name) + ", " +
                                     QKeySequence(key.key | key.modifiers).toString().toStdString();
            SCOPED_TRACE(name);
            // restore's fatal failures return only from restore, so this stops the test as well.
            ASSERT_NO_FATAL_FAILURE(restore());
            // Held in a QPointer so the assertion catches an entry that gave no widget.
            QPointer<QWidget> target = place.enter();
            ASSERT_TRUE(target);
            const auto before = calls();
            // The count of times the chooser has been asked for a film, compared after open.
            const int asked = studio.chooser->asked;
            QSignalSpy acted(key.action, &QAction::triggered);
            QTest::keyClick(target, key.key, key.modifiers);
            const bool expected = mayAct(place.kind, key.action);
            EXPECT_EQ(acted.count(), expected ? 1 : 0);
            // A film action other than refresh marks the model busy before the key returns;
            // refresh is exempt from that check.
            if (film.contains(key.action) && key.action != menus->refresh() && expected) {
                EXPECT_TRUE(studio.model.isBusy()) << "the action started";
            }
            ASSERT_TRUE(waitUntil([&] { return !studio.model.isBusy(); }));
            const auto after = calls();
            // A key that may not act, or acts but is no film action, leaves the tool record
            // unchanged.
            if (!expected || !film.contains(key.action)) {
                EXPECT_EQ(after, before) << "a film tool ran";
            } else if (key.action != menus->refresh()) {
                EXPECT_EQ(after.size(), before.size() + 1);
            }
            // Open asks the chooser once where it may act and not at all elsewhere.
            if (key.action == menus->openZuza()) {
                EXPECT_EQ(studio.chooser->asked, asked + (expected ? 1 : 0));
            }
            // At a held place the sheet or the alert still shows afterwards, and the idea text is
            // unchanged.
            if (place.kind == Kind::held) {
                EXPECT_TRUE(window->rootView()->sheet()->isPresented() ||
                            window->rootView()->alert()->isPresented())
                    << "what held the keys still shows";
                if (sheet()) {
                    EXPECT_EQ(sheet()->idea(), idea) << "nothing typed into the idea";
                }
            }
        }
    }
    delete pageField;
}

// A note may give Ctrl+Return to its own form: the reroll it prepares, never the gate's
// approval the window's menu would run.
TEST_F(WindowKeys, CtrlReturnInTheRerollNotePreparesTheRerollAndApprovesNothing) {
    // S01 is selected so the reroll's arguments can be checked against it.
    studio.model.setSection(StudioSection::shots);
    studio.model.setSelectedShotId(QStringLiteral("S01"));
    settle();
    QWidget* note = shot()->noteEditor()->editor();
    QTest::mouseClick(note, Qt::LeftButton);
    ASSERT_EQ(focus(), note);
    QTest::keyClicks(note, QStringLiteral("Darker sky"));
    // Two more window keys pressed in the note; neither may start anything, so the model stays
    // idle.
    QTest::keyClick(note, Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(note, Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(studio.model.isBusy()) << "review or advance ran from the note";
    // Ctrl+Return goes to the note's form, which prepares the reroll.
    QTest::keyClick(note, Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return !studio.model.isBusy(); }));
    ASSERT_TRUE(shelltest::waitLoaded(studio.model));
    // Any run whose first argument is not "agent" or "status" counts as acting, whichever program
    // it was.
    const auto runs = reelyard::testing::readFakeRecords(dir.path() / "record");
    std::vector<std::vector<std::string>> acting;
    for (const auto& run : runs) {
        const auto args = run.arguments();
        if (!args.empty() && args[0] != "agent" && args[0] != "status") {
            acting.push_back(args);
        }
    }
    // Exactly one acting run: the reroll, with the shot id fourth and the note's text sixth among
    // its arguments.
    ASSERT_EQ(acting.size(), 1u);
    ASSERT_GE(acting[0].size(), 6u);
    EXPECT_EQ(acting[0][0], "reroll");
    EXPECT_EQ(acting[0][3], "S01");
    EXPECT_EQ(acting[0][5], "Darker sky");
    EXPECT_EQ(shot()->note(), QStringLiteral("Darker sky")) << "no line break typed";
}

} // namespace
