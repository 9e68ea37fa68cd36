// The one alert: its message, the keys it takes, and the hover it ends behind it; and the
// notice of a handoff's end.

#include "ShellFixtures.h"

#include "shell/window/StudioNotice.h"

using reelyard::StudioModel;
using reelyard::testing::fakeProgram;
using reelyard::testing::ScopedEnv;
using reelyard::testing::TempDir;
using shelltest::waitUntil;
using namespace shellfixtures;

namespace {

TEST(AlertRules, TheMessageShowsWithoutTheLineBreaksThatEndIt) {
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

TEST(AlertRules, ControlCharactersShowAsVisibleMarks) {
    const std::pair<QString, const char*> cases[] = {
        {QString::fromUtf8("cut\0here", 8), "cut\u2400here"},
        {QStringLiteral("\x1b[31mValueError\x1b[0m: bad"), "\u241b[31mValueError\u241b[0m: bad"},
        {QStringLiteral("\x1b]0;title\x07"
                        "after"),
         "\u241b]0;title\u2407after"},
        {QStringLiteral("a\r\nb"), "a\nb"},
        {QStringLiteral("10%\r20%"), "10%\u240d20%"},
        {QStringLiteral("\tindented"), "    indented"},
        {QStringLiteral("bell\x07 del\x7f"), "bell\u2407 del\u2421"},
        {QString(QChar(0x9b)) + QStringLiteral("31m"), "\ufffd31m"},
        {QStringLiteral("plain \u2014 \u201Cquoted\u201D"), "plain \u2014 \u201Cquoted\u201D"},
    };
    for (const auto& [stored, shown] : cases) {
        EXPECT_EQ(StudioAlert::shownText(stored), QString::fromUtf8(shown)) << shown;
    }
}

TEST(AlertRules, ALongMessageShowsItsFirstAndLastLinesAndHowMuchIsLeftOut) {
    QString lines;
    for (int i = 1; i <= 200000; ++i) {
        lines += QStringLiteral("line %1\n").arg(i);
    }
    const QString longLines = StudioAlert::shownText(lines);
    EXPECT_TRUE(longLines.startsWith(QStringLiteral("line 1\nline 2\n")));
    EXPECT_TRUE(
        longLines.contains(QStringLiteral("line 40\n\n\u2026 %L1 lines not shown").arg(199880)))
        << "the first 40 lines, then how many are left out";
    EXPECT_TRUE(longLines.contains(QStringLiteral("message \u2026\n\nline 199921\n")));
    EXPECT_TRUE(longLines.endsWith(QStringLiteral("line 199999\nline 200000")))
        << "the last line, where a program puts its reason";
    EXPECT_LT(longLines.size(), 16000);

    // One line of 8 MB: its start and its end, and how many characters are between.
    QString oneLine(8 << 20, u'x');
    oneLine.replace(0, 5, QStringLiteral("start"));
    oneLine.replace(oneLine.size() - 4, 4,
                    QStringLiteral("\x1b"
                                   "end"));
    const QString shown = StudioAlert::shownText(oneLine);
    EXPECT_TRUE(shown.startsWith(QStringLiteral("startxxx")));
    EXPECT_TRUE(shown.endsWith(QStringLiteral("xxx\u241bend"))) << "marked in the tail too";
    EXPECT_TRUE(shown.contains(
        QStringLiteral("\u2026 %L1 characters not shown").arg((8 << 20) - 4000 - 8000)));
    EXPECT_LT(shown.size(), 16000);

    // A message just long enough to be cut: nothing is shown twice.
    QString some;
    for (int i = 1; i <= 161; ++i) {
        some += QStringLiteral("row %1\n").arg(i);
    }
    EXPECT_FALSE(StudioAlert::shownText(some.left(some.indexOf(QStringLiteral("row 161"))))
                     .contains(QStringLiteral("not shown")))
        << "160 lines show whole";
    const QString cut = StudioAlert::shownText(some);
    EXPECT_TRUE(cut.contains(QStringLiteral("row 40\n\n\u2026 41 lines not shown")));
    EXPECT_TRUE(cut.contains(QStringLiteral("the whole message \u2026\n\nrow 82\n")));
    EXPECT_EQ(cut.count(QStringLiteral("row 82\n")), 1);
    EXPECT_TRUE(cut.endsWith(QStringLiteral("row 161")));
}

// A film tool that fails with `bytes` of standard error, each line of the pattern 64 bytes.
class LongFailureWindow : public FilmWindow {
protected:
    StudioAlert* alert() const { return window->rootView()->alert(); }
    // The Pi room is prepared before the film tools are told to fail, or its own run would.
    void ready() {
        ASSERT_TRUE(waitUntil([&] { return studio.model.hasPiRoomConfiguration(); }));
    }
    // Runs an approval that fails as the stand-in is told, and waits for the alert.
    void fail() {
        const std::optional<QString> gate = studio.model.pendingGate();
        ASSERT_TRUE(gate.has_value());
        studio.model.approve(*gate);
        ASSERT_TRUE(waitUntil([&] { return studio.model.errorMessage().has_value(); }));
        ASSERT_TRUE(alert()->isPresented());
        settle();
    }
    // Whether `widget` lies whole inside the window.
    bool onScreen(QWidget* widget) const {
        const QRect inWindow(widget->mapTo(window.get(), QPoint(0, 0)), widget->size());
        return widget->isVisible() && window->rect().contains(inWindow);
    }
    // `atEnd`: the message's last line is in view, as it is until the user scrolls.
    void expectReadable(const char* label, bool atEnd = true) {
        for (QWidget* part :
             std::initializer_list<QWidget*>{alert()->card(), alert()->okButton(),
                                             alert()->copyButton(), alert()->titleLabel()}) {
            EXPECT_TRUE(onScreen(part)) << label << " " << part->metaObject()->className();
        }
        // The end is in view: the message's last line lies inside the scrolling area.
        QScrollArea* area = alert()->messageArea();
        WrappingLabel* text = alert()->messageLabel();
        const QRect seen = area->viewport()->rect();
        const QPoint lastLine = text->mapTo(area->viewport(), QPoint(0, text->height() - 4));
        EXPECT_EQ(seen.contains(lastLine), atEnd) << label;
        EXPECT_LE(alert()->card()->height(), window->height()) << label;
    }
};

TEST_F(LongFailureWindow, AFailureOfAnySizeShowsItsTitleOkAndReasonInsideTheWindow) {
    const std::string patternLine =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+";
    showAt(QSize(1180, 1000));
    ready();
    ScopedEnv fails("FAKE_VORN_FILM_TOOLS_EXIT", "1");
    const struct {
        const char* label;
        long long bytes;
    } cases[] = {{"40 lines", 40 * 64}, {"1 MB", 1 << 20}, {"8 MB", 8 << 20}};
    for (const auto& test : cases) {
        ScopedEnv bulk("FAKE_VORN_FILM_TOOLS_STDERR_BYTES", std::to_string(test.bytes));
        fail();
        EXPECT_EQ(alert()->message().size(), test.bytes) << "the whole text is kept";
        const QString shown = alert()->messageLabel()->text();
        EXPECT_TRUE(shown.endsWith(QString::fromStdString(patternLine))) << test.label;
        EXPECT_TRUE(shown.startsWith(QString::fromStdString(patternLine))) << test.label;
        expectReadable(test.label);

        QTest::mouseClick(alert()->copyButton(), Qt::LeftButton);
        ASSERT_FALSE(studio.platform->copied.isEmpty());
        EXPECT_EQ(studio.platform->copied.back(), alert()->message()) << "Copy takes it whole";
        EXPECT_TRUE(alert()->isPresented()) << "and leaves the alert up";
        QTest::keyClick(alert(), Qt::Key_Return);
        EXPECT_FALSE(alert()->isPresented());
    }
}

TEST_F(LongFailureWindow, NulAndEscapesInAFailureShowAsMarksAndCopyAsWritten) {
    showAt(StudioMainWindow::defaultWindowSize);
    ready();
    const char raw[] = "Traceback\0 here\n\x1b[31mValueError: bad\x1b[0m\n";
    const std::string written(raw, sizeof raw - 1);
    ScopedEnv fails("FAKE_VORN_FILM_TOOLS_EXIT", "1");
    ScopedEnv text("FAKE_VORN_FILM_TOOLS_STDERR_FILE", dir.write("stderr", written).string());
    fail();
    const QString whole = QString::fromUtf8(written.data(), qsizetype(written.size()));
    EXPECT_EQ(alert()->message(), whole) << "nothing is cut at the NUL";
    EXPECT_EQ(alert()->messageLabel()->text(),
              QString::fromUtf8("Traceback\u2400 here\n\u241b[31mValueError: bad\u241b[0m"));
    QTest::keyClick(alert(), Qt::Key_C, Qt::ControlModifier);
    ASSERT_FALSE(studio.platform->copied.isEmpty());
    EXPECT_EQ(studio.platform->copied.back(), whole) << "Ctrl+C copies the text as written";

    // A long message opened at its end; scrolling keys move it, and a smaller window keeps it
    // inside.
    QString lines;
    for (int i = 1; i <= 400; ++i) {
        lines += QStringLiteral("line %1\n").arg(i);
    }
    studio.model.setErrorMessage(lines);
    settle();
    QScrollBar* bar = alert()->messageArea()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());
    QTest::keyClick(alert(), Qt::Key_Home);
    EXPECT_EQ(bar->value(), 0);
    window->resize(window->width(), 760);
    settle();
    expectReadable("in a smaller window", false);
    EXPECT_EQ(bar->value(), 0) << "where the user scrolled to";
    QTest::keyClick(alert(), Qt::Key_Escape);
    EXPECT_FALSE(alert()->isPresented());
}

// The other film the user opens while an action on this one runs.
class OverAnotherFilm : public LongFailureWindow {
protected:
    void SetUp() override {
        std::filesystem::copy(REELYARD_FIXTURES_DIR "/projects/minimal", dir.path() / "other",
                              std::filesystem::copy_options::recursive);
        showAt(QSize(1180, 1000));
        ready();
    }
    // Starts `action` held at a gate, opens the other film, and lets the action end over it.
    void endOverTheOtherFilm(const std::function<void()>& action, const char* program) {
        const auto gate = dir.path() / "go";
        ScopedEnv hold(std::string("FAKE_") + program + "_WAIT_FOR", gate.string());
        action();
        ASSERT_TRUE(studio.model.isBusy());
        studio.model.openProject(q(dir.path() / "other/run.json"), true);
        ASSERT_TRUE(waitUntil([&] {
            return studio.model.snapshot() &&
                   studio.model.snapshot()->runManifest == dir.path() / "other/run.json";
        }));
        std::ofstream(gate).put('\n');
        ASSERT_TRUE(waitUntil([&] { return !studio.model.isBusy(); }));
        settle();
    }
    const QString film = QString::fromUtf8("\u201CThe Lighthouse Keeper's Daughter\u201D");
};

TEST_F(OverAnotherFilm, AFailureNamesItsFilmOnALineThatNeverScrollsAway) {
    ScopedEnv fails("FAKE_VORN_FILM_TOOLS_EXIT", "1");
    ScopedEnv bulk("FAKE_VORN_FILM_TOOLS_STDERR_BYTES", std::to_string(1 << 20));
    endOverTheOtherFilm([&] { studio.model.approve(*studio.model.pendingGate()); },
                        "VORN_FILM_TOOLS");
    ASSERT_TRUE(alert()->isPresented());
    EXPECT_TRUE(alert()->message().startsWith(film));
    EXPECT_EQ(alert()->filmLabel()->text(), film);
    EXPECT_TRUE(onScreen(alert()->filmLabel())) << "above the message scrolled to its end";
    expectReadable("over another film");

    // A failure of the film shown names none.
    studio.model.setErrorMessage(QStringLiteral("Something failed."));
    EXPECT_TRUE(alert()->filmLabel()->isHidden());
    QTest::keyClick(alert(), Qt::Key_Return);
    EXPECT_FALSE(alert()->isPresented());
}

TEST_F(OverAnotherFilm, APushThatEndsOverAnotherFilmIsToldThereUntilClosed) {
    studio.model.setStoryreelExecutable(q(fakeProgram("storyreel")));
    ScopedEnv exported("FAKE_VORN_FILM_TOOLS_REPLY",
                       dir.write("export.json",
                                 R"({"ok": true, "contractVersion": )"
                                 R"("vornline/zuza-storyreel-handoff.v1", "manifest": "/h.json", )"
                                 R"("manifestSha256": "sha256:00", "projectId": "rich", )"
                                 R"("shots": 0, "assets": 0, "bytes": 0})")
                           .string());
    ScopedEnv imported("FAKE_STORYREEL_REPLY",
                       dir.write("import.json", R"({"ok": true, "project_id": "p1", )"
                                                R"("imported_assets": 12})")
                           .string());
    endOverTheOtherFilm([&] { studio.model.publishToStoryreel(); }, "STORYREEL");
    EXPECT_EQ(studio.model.errorMessage(), std::nullopt);
    StudioNotice* notice = window->rootView()->notice();
    ASSERT_TRUE(notice->isPresented());
    EXPECT_TRUE(notice->messageLabel()->text().contains(film))
        << notice->messageLabel()->text().toStdString();
    EXPECT_TRUE(onScreen(notice));
    QWidget* focus = QApplication::focusWidget();
    EXPECT_FALSE(focus && notice->isAncestorOf(focus)) << "it takes no keyboard";

    QTest::mouseClick(notice->closeButton(), Qt::LeftButton);
    EXPECT_FALSE(notice->isPresented());
    EXPECT_EQ(studio.model.handoffNotice(), std::nullopt);
}

TEST_F(FilmWindow, TheAlertAndTheSheetEndTheHoverBehindThem) {
    showAt(StudioMainWindow::defaultWindowSize);
    studio.model.setSection(reelyard::StudioSection::shots);
    settle();
    const auto cards = window->findChildren<ShotCard*>();
    ASSERT_GE(cards.size(), 2);
    ShotCard* card = cards[1];
    auto hover = [&] {
        QTest::mouseMove(card, card->rect().center());
        return waitUntil([&] { return card->isHovering(); });
    };
    ASSERT_TRUE(hover());
    studio.model.setErrorMessage(QStringLiteral("Something failed."));
    EXPECT_FALSE(card->isHovering()) << "lifted under the alert";
    studio.model.setErrorMessage(std::nullopt);

    ASSERT_TRUE(hover());
    studio.model.setShowCreateZuza(true);
    EXPECT_FALSE(card->isHovering()) << "lifted under the sheet";
}

TEST_F(WelcomeWindow, TheAlertTakesReturnAndEveryShortcutThenHandsTheKeyboardBack) {
    // As at a start on a project that cannot be read: the alert is up before the window shows.
    studio.model.setErrorMessage(QStringLiteral("The run manifest names another contract."));
    show();
    ASSERT_TRUE(alert()->isPresented());
    press(Qt::Key_N, Qt::ControlModifier);
    press(Qt::Key_Enter);
    EXPECT_FALSE(studio.model.showCreateZuza()) << "no shortcut fires behind the alert";
    EXPECT_EQ(studio.model.errorMessage(), std::nullopt) << "Enter is the alert's OK";
    QWidget* left = QApplication::focusWidget();
    EXPECT_FALSE(left && (left == alert() || alert()->isAncestorOf(left)))
        << "the keyboard does not stay with the hidden alert";

    studio.model.setErrorMessage(QStringLiteral("again"));
    press(Qt::Key_Return);
    EXPECT_FALSE(studio.model.showCreateZuza());
    EXPECT_FALSE(alert()->isPresented());
    press(Qt::Key_Return);
    EXPECT_TRUE(studio.model.showCreateZuza()) << "with the alert gone Return starts a film";
    ASSERT_NE(idea(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), idea()) << "the sheet opens on its first field";

    // A creation that fails: the alert over the sheet, dismissed by mouse.
    studio.model.setErrorMessage(QStringLiteral("The film tools were not found."));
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
    studio.model.setErrorMessage(QStringLiteral("once more"));
    studio.model.setShowCreateZuza(true);
    EXPECT_TRUE(alert()->hasFocus());
    QTest::mouseClick(alert()->okButton(), Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), idea());
    press(Qt::Key_Escape);
    EXPECT_FALSE(studio.model.showCreateZuza()) << "Escape closes the sheet";
}

} // namespace
