// The one alert: its message, the keys it takes, and the hover it ends behind it.

#include "ShellFixtures.h"

using reelyard::StudioModel;
using reelyard::testing::fakeProgram;
using reelyard::testing::ScopedEnv;
using reelyard::testing::TempDir;
using shelltest::waitUntil;
using namespace shellfixtures;

namespace {

TEST(AlertRules, TheMessageShowsWithoutTheLineBreaksThatEndIt) {
    // Only trailing line breaks go, CR included: trailing spaces, inner newlines and a leading
    // newline stay, and a lone newline shows as empty.
    const std::pair<const char*, const char*> cases[] = {
        {"failed\n", "failed"},
        {"failed\r\n", "failed"},
        {"failed\n\n", "failed"},
        {"two\nlines\n", "two\nlines"},
        {"kept as is", "kept as is"},
        {" spaced \n", " spaced "},
        {"\n", ""},
        {"", ""},
        {"\nleading", "\nleading"},
    };
    for (const auto& [stored, shown] : cases) {
        EXPECT_EQ(StudioAlert::shownText(QString::fromUtf8(stored)), QString::fromUtf8(shown))
            << stored;
    }
}

// Hovering the second card must end when the alert or the sheet comes up over it, with no mouse
// movement.
TEST_F(FilmWindow, TheAlertAndTheSheetEndTheHoverBehindThem) {
    showAt(StudioMainWindow::defaultWindowSize);
    studio.model.setSection(reelyard::StudioSection::shots);
    settle();
    const auto cards = window->findChildren<ShotCard*>();
    ASSERT_GE(cards.size(), 2);
    ShotCard* card = cards[1];
    // Moves the mouse to the card's centre and waits until the card reports hovering.
    auto hover = [&] {
        QTest::mouseMove(card, card->rect().center());
        return waitUntil([&] { return card->isHovering(); });
    };
    ASSERT_TRUE(hover());
    studio.model.setErrorMessage(QStringLiteral("Something failed."));
    EXPECT_FALSE(card->isHovering()) << "lifted under the alert";
    // Cleared before the second hover, so the sheet is tested on its own.
    studio.model.setErrorMessage(std::nullopt);

    ASSERT_TRUE(hover());
    studio.model.setShowCreateZuza(true);
    EXPECT_FALSE(card->isHovering()) << "lifted under the sheet";
}

TEST_F(WelcomeWindow, TheAlertTakesReturnAndEveryShortcutThenHandsTheKeyboardBack) {
    // As at a start on a project that cannot be read: the alert is up before the window shows.
    studio.model.setErrorMessage(QStringLiteral("The run manifest names another contract."));
    show();
    // An alert set before show is already presented once the window shows.
    ASSERT_TRUE(alert()->isPresented());
    // Ctrl+N must be swallowed by the alert, and Enter must dismiss it.
    press(Qt::Key_N, Qt::ControlModifier);
    press(Qt::Key_Enter);
    EXPECT_FALSE(studio.model.showCreateZuza()) << "no shortcut fires behind the alert";
    EXPECT_EQ(studio.model.errorMessage(), std::nullopt) << "Enter is the alert's OK";
    // Focus may be anywhere or nowhere, just not on the alert or inside it.
    QWidget* left = QApplication::focusWidget();
    EXPECT_FALSE(left && (left == alert() || alert()->isAncestorOf(left)))
        << "the keyboard does not stay with the hidden alert";

    studio.model.setErrorMessage(QStringLiteral("again"));
    // With the alert up, the first Return only dismisses it; the second reaches the welcome view
    // and starts a film.
    press(Qt::Key_Return);
    EXPECT_FALSE(studio.model.showCreateZuza());
    EXPECT_FALSE(alert()->isPresented());
    press(Qt::Key_Return);
    EXPECT_TRUE(studio.model.showCreateZuza()) << "with the alert gone Return starts a film";
    ASSERT_NE(idea(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), idea()) << "the sheet opens on its first field";

    // A creation that fails: the alert over the sheet, dismissed by mouse.
    studio.model.setErrorMessage(QStringLiteral("The film tools were not found."));
    // The alert over the sheet takes focus, so the A typed next does not reach the idea editor.
    EXPECT_TRUE(alert()->hasFocus());
    press(Qt::Key_A);
    EXPECT_EQ(idea()->toPlainText(), "");
    QTest::mouseClick(alert()->okButton(), Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), idea()) << "the keyboard goes back to the sheet";
    press(Qt::Key_A);
    EXPECT_EQ(idea()->toPlainText(), "a");

    // A sheet that opens under the alert has no keyboard until the alert goes.
    press(Qt::Key_Escape);
    ASSERT_FALSE(studio.model.showCreateZuza());
    // The alert comes up before the sheet opens, so the sheet's first-field focus has to wait
    // until the alert is dismissed.
    studio.model.setErrorMessage(QStringLiteral("once more"));
    studio.model.setShowCreateZuza(true);
    EXPECT_TRUE(alert()->hasFocus());
    QTest::mouseClick(alert()->okButton(), Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), idea());
    press(Qt::Key_Escape);
    EXPECT_FALSE(studio.model.showCreateZuza()) << "Escape closes the sheet";
}

} // namespace
