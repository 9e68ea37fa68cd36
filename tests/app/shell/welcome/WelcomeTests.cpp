// The welcome screen, its gate card and Return, and Tab inside the new-film sheet.

#include "ShellFixtures.h"

#include "components/SegmentedControl.h"
#include "shell/keys/KeyboardInView.h"
#include "shell/welcome/GateCard.h"

using reelyard::StudioModel;
using reelyard::testing::fakeProgram;
using reelyard::testing::ScopedEnv;
using reelyard::testing::TempDir;
using shelltest::waitUntil;
using namespace shellfixtures;

namespace {

TEST(GateCardRules, RowsNumberedFirstHighlightedLastWithoutConnector) {
    using Row = GateCard::Row;
    // Each row is number, name, first flag and last flag: only the first is marked first and only
    // the last is marked last, so a single name is both, equal names still make two rows, and no
    // names make no rows.
    const auto five = GateCard::rows(WelcomeView::gateNames());
    ASSERT_EQ(five.size(), 5u);
    EXPECT_EQ(five[0], (Row{1, "Brief", true, false}));
    EXPECT_EQ(five[3], (Row{4, "Picture lock", false, false}));
    EXPECT_EQ(five[4], (Row{5, "Delivery", false, true}));
    EXPECT_EQ(GateCard::rows({"Only"}), (std::vector<Row>{{1, "Only", true, true}}));
    EXPECT_EQ(GateCard::rows({"Same", "Same"}),
              (std::vector<Row>{{1, "Same", true, false}, {2, "Same", false, true}}));
    EXPECT_TRUE(GateCard::rows({}).empty());
    // With one long name the card's size hint is still 380 wide.
    EXPECT_EQ(GateCard({"A very long gate name indeed"}).sizeHint().width(), 380);
}

// Opening the sheet focuses its first line edit; five Tabs must alternate between the sheet's two
// line edits, so focus wraps from the second back to the first instead of leaving the sheet.
TEST_F(OpenFilmWindow, TabStaysInsideTheNewFilmSheet) {
    studio.model.setShowCreateZuza(true);
    QWidget* sheet = window->rootView()->sheet()->content();
    ASSERT_NE(sheet, nullptr);
    const auto fields = sheet->findChildren<QLineEdit*>();
    ASSERT_EQ(fields.size(), 2);
    ASSERT_EQ(QApplication::focusWidget(), fields[0]);
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), fields[(i + 1) % 2]) << "Tab " << i + 1;
    }
    // Shift+Tab may land on any control, but focus must stay inside the sheet.
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_TRUE(sheet->isAncestorOf(QApplication::focusWidget())) << "Shift+Tab " << i + 1;
    }
}

TEST_F(WelcomeWindow, ReturnActivatesTheFocusedButtonAndStartsAFilmWhileNoneHasIt) {
    show();
    WelcomeView* welcome = window->findChild<WelcomeView*>();
    ASSERT_NE(welcome, nullptr);
    struct Case {
        const char* name;
        QWidget* focus; // none: nothing has the keyboard
        Qt::Key key;
        bool starts, opens;
    };
    const Case cases[] = {
        {"nothing focused", nullptr, Qt::Key_Return, true, false},
        {"Start a film", welcome->startButton(), Qt::Key_Return, true, false},
        {"Open a film", welcome->openButton(), Qt::Key_Return, false, true},
        {"Open a film, keypad Enter", welcome->openButton(), Qt::Key_Enter, false, true},
        {"Open a film, Space", welcome->openButton(), Qt::Key_Space, false, true},
    };
    for (const Case& c : cases) {
        // Each case starts with the sheet closed and the chooser count saved, so a case shows only
        // its own effect.
        studio.model.setShowCreateZuza(false);
        const int asked = studio.chooser->asked;
        // Clearing focus keeps the previous case's button from carrying over into the case with no
        // focus.
        if (QApplication::focusWidget()) {
            QApplication::focusWidget()->clearFocus();
        }
        if (c.focus) {
            c.focus->setFocus(Qt::TabFocusReason);
        }
        // Keypad Enter is sent with KeypadModifier; Return and Space are sent with none.
        press(c.key, c.key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        EXPECT_EQ(studio.model.showCreateZuza(), c.starts) << c.name;
        // Opening asks the chooser exactly once; starting a film does not ask it.
        EXPECT_EQ(studio.chooser->asked - asked, c.opens ? 1 : 0) << c.name;
    }
}

// `widget`'s rectangle in `top`, cut to what every widget between them shows.
QRect shownIn(QWidget* widget, QWidget* top) {
    // Starts from the full rectangle in top's coordinates and intersects it with each ancestor
    // below top, so any part clipped by a scroll area or other parent is cut away; top itself does
    // not cut.
    QRect shown(widget->mapTo(top, QPoint(0, 0)), widget->size());
    for (QWidget* up = widget->parentWidget(); up && up != top; up = up->parentWidget()) {
        shown &= QRect(up->mapTo(top, QPoint(0, 0)), up->size());
    }
    return shown;
}

// However short the window, each row of the new-film sheet keeps its place below the one
// before and its own height; what does not fit scrolls, and Cancel and Create stay whole.
TEST_F(WelcomeWindow, TheNewFilmSheetsRowsNeverOverlap) {
    shelltest::AnimationClock clock;
    show();
    // Without a window manager holding it there, the window may get shorter than its minimum.
    window->setMinimumSize(0, 0);
    // Removing the layout's size constraint as well keeps it from raising the window back to its
    // minimum, so the exact sizes asserted below are reached.
    window->layout()->setSizeConstraint(QLayout::SetNoConstraint);
    // A short window and the window's own minimum; each pass resizes with the sheet closed and
    // then opens it, so the sheet is laid out at that size.
    for (const QSize size : {QSize(1180, 420), StudioMainWindow::minimumWindowSize}) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        studio.model.setShowCreateZuza(false);
        window->resize(size);
        QApplication::processEvents();
        studio.model.setShowCreateZuza(true);
        clock.step(1000);
        QApplication::processEvents();
        CreateZuzaView* view = sheet();
        ASSERT_NE(view, nullptr);
        ASSERT_EQ(window->size(), size);
        // Finds the sheet's label with this text; on a miss it records a failure and returns the
        // sheet itself so the remaining checks still run.
        auto label = [&](const QString& text) -> QWidget* {
            for (QLabel* found : view->findChildren<QLabel*>()) {
                if (found->text() == text) {
                    return found;
                }
            }
            ADD_FAILURE() << "no label " << text.toStdString();
            return view;
        };
        QWidget* const controls[] = {view->ideaEditor(),   view->titleField(),
                                     view->lengthPicker(), view->chooseButton(),
                                     view->cancelButton(), view->createButton()};
        // However short the window, no control may be squeezed below its minimum size hint height.
        for (QWidget* control : controls) {
            EXPECT_GE(control->height(), control->minimumSizeHint().height())
                << control->metaObject()->className() << " squeezed";
        }
        // Top to bottom on the left, above the buttons; the location's button stands beside
        // its lines.
        const std::vector<std::vector<QWidget*>> rows = {
            {label("New film")},
            {label("Idea")},
            {view->ideaEditor()},
            {label("Working title"), label("Target length")},
            {view->titleField(), view->lengthPicker()},
            {label("Location")},
            {view->locationLabel()},
            {view->folderLabel()},
        };
        // The choose button need only be below the title and length row; every other pair comes
        // from consecutive rows, each widget in one row against each widget in the next.
        std::vector<std::pair<QWidget*, QWidget*>> order = {
            {view->titleField(), view->chooseButton()},
            {view->lengthPicker(), view->chooseButton()},
        };
        for (std::size_t row = 0; row + 1 < rows.size(); ++row) {
            for (QWidget* above : rows[row]) {
                for (QWidget* below : rows[row + 1]) {
                    order.emplace_back(above, below);
                }
            }
        }
        // in gives a widget's whole rectangle in the sheet, while shownIn gives only its visible
        // part; visible parts of the rows are checked against each button's whole rectangle.
        auto in = [&](QWidget* w) { return QRect(w->mapTo(view, QPoint(0, 0)), w->size()); };
        for (const auto& [above, below] : order) {
            EXPECT_LE(in(above).bottom(), in(below).top())
                << above->metaObject()->className() << " runs into "
                << below->metaObject()->className();
        }
        // The buttons are whole in the window, and nothing scrolled under them shows there.
        for (QWidget* button : {view->cancelButton(), view->createButton()}) {
            // Each button must be fully visible, whole inside the window once every ancestor has
            // clipped it, with no row widget showing under it.
            EXPECT_TRUE(KeyboardInView::isInView(button));
            EXPECT_TRUE(window->rect().contains(shownIn(button, window.get())));
            for (const auto& row : rows) {
                for (QWidget* other : row) {
                    EXPECT_FALSE(shownIn(other, view).intersects(in(button)));
                }
            }
            EXPECT_FALSE(shownIn(view->chooseButton(), view).intersects(in(button)));
        }
        // Tab to the last field brings it into view.
        view->chooseButton()->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        EXPECT_TRUE(KeyboardInView::isInView(view->chooseButton()));
    }
}

TEST(WelcomeView, TheDescriptionWrapsWithinItsWidthFivePixelsApart) {
    StudioUnderTest studio;
    WelcomeView welcome(studio.model);
    welcome.resize(1180, 760);
    welcome.show();
    WrappingLabel* description = welcome.description();
    // At most 560 wide and at least two lines; the height is line spacing times lines plus 5
    // pixels between each pair of lines, rounded up: three lines at 17.5 give 52.5 + 10 = 62.5, so
    // 63.
    EXPECT_LE(description->width(), 560);
    const int lines = int(description->lines().size());
    ASSERT_GE(lines, 2);
    const QFontMetricsF metrics(description->font());
    EXPECT_EQ(description->height(),
              int(std::ceil(lines * metrics.lineSpacing() + (lines - 1) * 5.0)));
    EXPECT_EQ(description->color(), Studio::color(Studio::Role::Secondary));
}

TEST(WelcomeView, EntranceThenReturnStartsAFilmUnlessTheSheetIsUp) {
    StudioUnderTest studio;
    WelcomeView welcome(studio.model);
    for (int block = 0; block < 5; ++block) {
        // Before show, every block's progress is zero.
        EXPECT_EQ(welcome.blockProgress(block), 0.0);
    }
    welcome.resize(1400, 900);
    QElapsedTimer sinceShown;
    sinceShown.start();
    welcome.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&welcome, shelltest::kHangGuardMs));
    // A loaded machine can only start the card later, never sooner: a bound that holds however
    // the machine runs.
    qint64 cardStartedAfter = -1;
    // Polls until the last block has progress and records the elapsed time at the first poll that
    // sees it.
    ASSERT_TRUE(waitUntil([&] {
        if (welcome.blockProgress(4) > 0.0) {
            cardStartedAfter = sinceShown.elapsed();
        }
        return cardStartedAfter >= 0;
    }));
    EXPECT_GE(cardStartedAfter, 300) << "the card waits 0.3 s";
    EXPECT_GT(welcome.blockProgress(0), 0.0);
    // Once the last block has finished, all five blocks are at exactly 1.0.
    ASSERT_TRUE(waitUntil([&] { return welcome.blockProgress(4) == 1.0; }));
    for (int block = 0; block < 5; ++block) {
        EXPECT_EQ(welcome.blockProgress(block), 1.0);
    }

    // After the entrance, Return on the view and a click on Start both open the sheet.
    QTest::keyClick(&welcome, Qt::Key_Return);
    EXPECT_TRUE(studio.model.showCreateZuza());
    studio.model.setShowCreateZuza(false);
    welcome.startButton()->click();
    EXPECT_TRUE(studio.model.showCreateZuza());
    studio.model.setShowCreateZuza(true);
    bool started = false;
    // Records any change to the sheet flag, so a Return that went to the start action would show
    // here.
    QObject::connect(&studio.model, &StudioModel::showCreateZuzaChanged, [&] { started = true; });
    QTest::keyClick(&welcome, Qt::Key_Return);
    EXPECT_FALSE(started) << "while the sheet is up Return is the sheet's";
}

} // namespace
