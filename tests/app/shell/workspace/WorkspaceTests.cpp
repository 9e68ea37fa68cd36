// The workspace: sidebar and toolbar rules, its toggles, busy text, columns and the page change.

#include "ShellFixtures.h"

#include "shell/workspace/SidebarHealthRow.h"

using reelyard::StudioModel;
using reelyard::StudioSection;
using reelyard::testing::fakeProgram;
using reelyard::testing::ScopedEnv;
using reelyard::testing::TempDir;
using shelltest::waitUntil;
using namespace shellfixtures;

namespace {

// The badge counts review requests only in the review section, so with three requests every other
// section must show zero. The health row then turns on whether any issue is blocking, not on how
// many issues or artifacts there are.
TEST(SidebarRules, ReviewBadgeAndHealth) {
    reelbase::ZuzaProject project;
    project.reviewRequests.resize(3);
    for (StudioSection section : reelyard::allStudioSections) {
        EXPECT_EQ(StudioSidebar::badge(section, project), section == StudioSection::review ? 3 : 0);
    }

    // Each case gives the blocking flag of every issue to add, the artifact count to give the
    // project, and the blocked state and detail text expected.
    struct Case {
        const char* name;
        std::vector<bool> blocking;
        int artifacts;
        bool blocked;
        const char* detail;
    };
    const Case cases[] = {
        {"no issues", {}, 0, false, "0 verified artifacts"},
        {"only non-blocking", {false, false}, 1, false, "1 verified artifacts"},
        {"one blocking among many", {false, true, false}, 1234, true, "1234 verified artifacts"},
    };
    // SCOPED_TRACE tags any failure with the case name, and a fresh project for each case keeps
    // one case's issues out of the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reelbase::ZuzaProject p;
        for (bool blocking : c.blocking) {
            p.issues.push_back(
                reelbase::ZuzaIssue{.code = "c", .message = "m", .blocking = blocking});
        }
        // Artifacts are only counted, so default-constructed entries are enough. The detail reads
        // "1 verified artifacts" with no singular form, as the table expects.
        p.artifacts.resize(std::size_t(c.artifacts));
        // Title, symbol and role all switch together on the one blocked flag: a single blocking
        // issue among three non-blocking ones is enough to give "Action needed" with the Fail
        // role.
        const SidebarHealthRow::Health health = SidebarHealthRow::health(p);
        EXPECT_EQ(health.blocked, c.blocked);
        EXPECT_EQ(health.title, c.blocked ? "Action needed" : "Ledger healthy");
        EXPECT_EQ(health.symbol,
                  c.blocked ? "exclamationmark.triangle.fill" : "checkmark.shield.fill");
        EXPECT_EQ(health.role, c.blocked ? Studio::Role::Fail : Studio::Role::Pass);
        EXPECT_EQ(health.detail, c.detail);
    }
}

// The toggles are pure functions of the current visibility, and the help text names what a click
// would do, so true gives "Hide…". The Pi room's icon switches to its filled form while shown; the
// inspector keeps one icon in both states.
TEST(ToolbarRules, TogglesNameWhatAClickWillDo) {
    EXPECT_EQ(WorkspaceToolbar::piRoomToggle(true),
              (WorkspaceToolbar::Toggle{"terminal.fill", "Hide the Pi room"}));
    EXPECT_EQ(WorkspaceToolbar::piRoomToggle(false),
              (WorkspaceToolbar::Toggle{"terminal", "Show the Pi room"}));
    EXPECT_EQ(WorkspaceToolbar::inspectorToggle(true),
              (WorkspaceToolbar::Toggle{"sidebar.trailing", "Hide the inspector"}));
    EXPECT_EQ(WorkspaceToolbar::inspectorToggle(false),
              (WorkspaceToolbar::Toggle{"sidebar.trailing", "Show the inspector"}));
}

// Two rounds flip each flag twice, so both directions are checked and the model ends as it began.
// The menu order is then checked, the arrow's place is measured from pixels, and the reveal and
// close actions are triggered by index.
TEST_F(OpenFilm, ToolbarTogglesFlipTheirFlagsAndRevealSelectsTheManifest) {
    WorkspaceToolbar toolbar(studio.model);
    toolbar.show();
    // No work has started, so the busy indicator must begin hidden.
    EXPECT_TRUE(toolbar.busyIndicator()->isHidden());
    for (int round = 0; round < 2; ++round) {
        const bool visible = studio.model.terminalVisible();
        // The tooltip is read before the click, so it must describe the action for the current
        // state.
        EXPECT_EQ(toolbar.piRoomButton()->toolTip(), WorkspaceToolbar::piRoomToggle(visible).help);
        toolbar.piRoomButton()->click();
        EXPECT_EQ(studio.model.terminalVisible(), !visible);
        const bool inspector = studio.model.inspectorVisible();
        toolbar.inspectorButton()->click();
        EXPECT_EQ(studio.model.inspectorVisible(), !inspector);
        // After the click the tooltip must already describe the next action, that is, the toggle
        // for the new state !inspector.
        EXPECT_EQ(toolbar.inspectorButton()->toolTip(),
                  WorkspaceToolbar::inspectorToggle(!inspector).help);
    }
    QStringList items;
    for (QAction* action : toolbar.moreMenu()->actions()) {
        // Separators have empty text, so they are recorded as "-" to let the expected list show
        // where they sit.
        items << (action->isSeparator() ? QStringLiteral("-") : action->text());
    }
    EXPECT_EQ(items, QStringList({"Recover interrupted work", "Reveal project in file manager", "-",
                                  "Close project"}));
    // The menu's arrow follows the title, centred on its line: the ink of the rightmost
    // glyph (the arrow) is centred where the title's line is.
    QToolButton* more = toolbar.moreButton();
    // The grab's top-left pixel is taken as the background. Any pixel whose grey level differs
    // from it by more than 60 counts as ink.
    const QImage button = more->grab().toImage();
    const int paper = qGray(button.pixel(0, 0));
    const auto inkAt = [&](int x, int y) {
        return std::abs(qGray(button.pixel(x, y)) - paper) > 60;
    };
    int right = button.width() - 1;
    const auto columnHasInk = [&](int x) {
        for (int y = 0; y < button.height(); ++y) {
            if (inkAt(x, y)) {
                return true;
            }
        }
        return false;
    };
    // Scanning leftward from the right edge finds the rightmost column that has ink. The next loop
    // then extends left while neighbouring columns still have ink, so the run stops at the blank
    // gap that separates the arrow from the title.
    while (right > 0 && !columnHasInk(right)) {
        --right;
    }
    int left = right;
    while (left > 0 && columnHasInk(left - 1)) {
        --left;
    }
    // top starts past the last row and bottom before the first, so any ink pixel tightens both. If
    // no ink is found, bottom stays below top and the ASSERT stops the test.
    int top = button.height(), bottom = -1;
    for (int x = left; x <= right; ++x) {
        for (int y = 0; y < button.height(); ++y) {
            if (inkAt(x, y)) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    ASSERT_GE(bottom, top);
    // A run wider than 10 pixels means the scan merged title glyphs into the arrow.
    EXPECT_LE(right - left, 10) << "the arrow, not the title";
    // The midpoint of the arrow's ink must lie within 1.5 pixels of the button's vertical centre.
    // For example, a 24-pixel-high button has its centre at 11.5.
    EXPECT_NEAR((top + bottom) / 2.0, (button.height() - 1) / 2.0, 1.5);
    // The indices follow the menu order checked above: 1 is the reveal action and 3 is "Close
    // project", with the separator at 2.
    toolbar.moreMenu()->actions()[1]->trigger();
    // The platform records the paths it was asked to reveal, and there must be exactly one, the
    // manifest.
    EXPECT_EQ(studio.platform->revealed, QStringList{manifest()});
    toolbar.moreMenu()->actions()[3]->trigger();
    // Closing the project must leave the model with no snapshot.
    EXPECT_FALSE(studio.model.snapshot().has_value());
}

// Holding the film tools on a gate file keeps the review busy long enough to watch the fade-in and
// the elided text. Writing the file afterwards lets the run end so the fade-out can be seen.
TEST_F(OpenFilm, ToolbarShowsTheBusyTextElidedFadingInAndOut) {
    // The Pi room configuration must be ready before the hold is set, or its own run would wait on
    // the gate as well.
    ASSERT_TRUE(waitUntil([&] { return studio.model.hasPiRoomConfiguration(); }));
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* toolbar = new WorkspaceToolbar(studio.model);
    layout->addWidget(toolbar);
    layout->addStretch(1);
    // At 1200 pixels wide the window is roomy, so the label's width comes from its own cap and not
    // from a cramped toolbar.
    window.resize(1200, 120);
    window.show();
    QApplication::processEvents();
    EXPECT_TRUE(toolbar->busyIndicator()->isHidden());

    const auto gate = dir.path() / "go";
    // The variable names the gate's path for this scope only. The held run finishes only after the
    // test writes that file.
    ScopedEnv hold("FAKE_VORN_FILM_TOOLS_WAIT_FOR", gate.string());
    bool hiddenWhenIdle = true;
    QString textWhenIdle;
    // The slot records the indicator's state at the moment busy turns false. An indicator hidden
    // at once would leave hiddenWhenIdle true and an empty or changed text.
    QObject::connect(&studio.model, &StudioModel::isBusyChanged, toolbar, [&] {
        if (!studio.model.isBusy()) {
            hiddenWhenIdle = toolbar->busyIndicator()->isHidden();
            textWhenIdle = toolbar->activityLabel()->text();
        }
    });
    studio.model.review();
    ASSERT_TRUE(studio.model.isBusy());
    // Right after review() starts, the opacity is still below 1, which shows the indicator
    // animates in rather than appearing at once.
    EXPECT_LT(toolbar->busyOpacity(), 1.0) << "it fades in";
    ASSERT_TRUE(waitUntil([&] { return toolbar->busyOpacity() == 1.0; }));
    QApplication::processEvents();

    ElidedLabel* label = toolbar->activityLabel();
    const QString text = QStringLiteral("Running technical and independent creative review\u2026");
    EXPECT_EQ(label->text(), text);
    // The label must be wider than 120 pixels and at most 260, so it is capped but still gets room
    // for its text.
    EXPECT_GT(label->width(), 120) << "the busy text takes its room";
    EXPECT_LE(label->width(), 260);
    const QString shown = label->shownText();
    EXPECT_FALSE(shown.isEmpty());
    EXPECT_LE(label->fontMetrics().horizontalAdvance(shown), label->width());
    // Only when the full text is wider than the label must the shown text differ from it, that is,
    // be elided. Otherwise either result is accepted.
    if (label->fontMetrics().horizontalAdvance(text) > label->width()) {
        EXPECT_NE(shown, text);
    }

    // Writing a newline creates the gate file, which releases the held tools.
    std::ofstream(gate).put('\n');
    ASSERT_TRUE(waitUntil([&] { return !studio.model.isBusy(); }));
    EXPECT_FALSE(hiddenWhenIdle) << "it fades out instead of vanishing";
    EXPECT_EQ(textWhenIdle, text) << "keeping its text while it goes";
    // The indicator hides only once the fade-out has run to its end.
    ASSERT_TRUE(waitUntil([&] { return toolbar->busyIndicator()->isHidden(); }));
}

// The sidebar sits over a plain backdrop of a known colour. Two points are sampled where the
// sidebar paints no content of its own, so each pixel shows the column tint blended over that
// colour.
TEST_F(OpenFilm, SidebarScrollingPartShowsTheColumnTint) {
    QWidget backdrop;
    QPalette palette = backdrop.palette();
    const QColor behind(200, 100, 50);
    palette.setColor(QPalette::Window, behind);
    backdrop.setPalette(palette);
    backdrop.setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(&backdrop);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new StudioSidebar(studio.model));
    backdrop.resize(230, 700);
    backdrop.show();
    QApplication::processEvents();
    const QImage image = backdrop.grab().toImage();
    // Black at 16 % over what lies behind, in the rows' margin and in the gap under the gates.
    const QColor tinted = Studio::mix(behind, Qt::black, 0.16);
    for (const QPoint point : {QPoint(4, 4), QPoint(115, 520)}) {
        const QColor seen = image.pixelColor(point);
        // Each channel may differ by up to 3 from the mixed colour, which allows for rounding in
        // the blend.
        EXPECT_NEAR(seen.red(), tinted.red(), 3) << point.x() << "," << point.y();
        EXPECT_NEAR(seen.green(), tinted.green(), 3) << point.x() << "," << point.y();
        EXPECT_NEAR(seen.blue(), tinted.blue(), 3) << point.x() << "," << point.y();
    }
}

// At the default window size, with shot S02 selected in the shots section, the inspector must show
// the "Prepare reroll" button without scrolling.
TEST_F(FilmWindow, TheWholeShotWithPrepareRerollFitsAtTheDefaultSize) {
    showAt(StudioMainWindow::defaultWindowSize);
    studio.model.setSection(reelyard::StudioSection::shots);
    studio.model.setSelectedShotId(QStringLiteral("S02"));
    settle();
    ASSERT_NE(shot(), nullptr);
    // A taller note editor would push the button further down.
    EXPECT_EQ(shot()->noteEditor()->height(), 84) << "the note editor asks for its minimum";
    // The button's rectangle in viewport coordinates is compared with the viewport height, so its
    // bottom must lie above the fold.
    const QRect button = inViewport(shot()->rerollButton());
    EXPECT_LE(button.bottom(), inspector()->viewport()->height())
        << "\"Prepare reroll\" below the fold at y " << button.bottom();
}

// A section change is traced on a test clock. The stack first shows a still picture of the old
// page and keeps it while background loading lands. It then blends old and new pictures, and after
// the fade's duration it drops both.
TEST_F(FilmWindow, ASectionChangeFadesTheOldPagesPictureOutAndThenShowsTheNewPageLive) {
    showAt(StudioMainWindow::defaultWindowSize);
    settle();
    StudioPageStack* stack = window->rootView()->workspace()->pageStack();
    const QImage before = window->grab().toImage();
    // area is the page stack's rectangle in window coordinates, used to crop every window image
    // down to the page.
    const QRect area(stack->mapTo(window.get(), QPoint(0, 0)), stack->size());
    window->repaint(); // the window's image holds the overview as the user sees it
    // From here the fade advances through clock.step calls, so its progress depends only on the
    // steps the test takes.
    shelltest::AnimationClock clock;

    studio.model.setSection(reelyard::StudioSection::shots);
    // Changing the section must start the fade at once.
    ASSERT_TRUE(stack->isFading());
    const QImage picture = stack->fadingPicture();
    ASSERT_EQ(picture.size(), area.size()) << "the picture covers the whole page area";
    const QImage shown = before.copy(area);
    // One point near the corner and one in the upper middle of the page must match the window as
    // it was grabbed before the change.
    for (const QPoint point : {QPoint(40, 40), QPoint(area.width() / 2, area.height() / 3)}) {
        EXPECT_EQ(picture.pixelColor(point), shown.pixelColor(point))
            << "the old page's last picture at " << point.x() << "," << point.y();
    }
    // What the new page loads in the background (its keyframes) lands and lays the window out
    // before the fade's first frame: a resize would have it take its picture again. The fade
    // stands still meanwhile.
    for (int round = 0; round < 2; ++round) {
        // Two rounds of waiting for decodes and settling let keyframes land and the layout finish,
        // and the fade must still be in progress after them.
        ArtifactImageLoader::shared().waitForDecodes();
        settle();
    }
    ASSERT_TRUE(stack->isFading());
    window->repaint(); // the fade's first frame, over the new page
    // One 16 ms step, about one frame, moves past the first frame. From then on the fade holds a
    // picture of the new page too.
    clock.step(16);
    ASSERT_TRUE(stack->isFading());
    EXPECT_TRUE(stack->fadeHoldsNewPicture()) << "later frames blend two pictures";

    // Stepping the whole section-fade duration, converted from seconds to milliseconds, must end
    // the fade and free both pictures.
    clock.step(int(Studio::Durations::sectionFade * 1000));
    EXPECT_FALSE(stack->isFading()) << "the fade ends";
    EXPECT_TRUE(stack->fadingPicture().isNull());
    EXPECT_FALSE(stack->fadeHoldsNewPicture());

    // Settled, the window shows exactly the new page, painted afresh.
    clock.step(2000); // every other motion of the change has ended too
    settle();
    // Grabbing twice, once after a forced repaint, must give identical images. That can only hold
    // when nothing is left mid-animation or held over from the fade.
    const QImage settled = window->grab().toImage().copy(area);
    window->repaint();
    const QImage again = window->grab().toImage().copy(area);
    EXPECT_EQ(settled, again);
    // Comparing with the overview as grabbed before the change shows the page really changed.
    EXPECT_NE(settled, shown) << "the shot board replaced the overview";
}

// The S01 shot id is lengthened to 60 characters and the film title to a long sentence, and the
// project is reopened. At the minimum window size, nothing in the inspector may overflow its
// column, the toolbar title must elide, and the busy text must keep its width.
TEST_F(FilmWindow, LongIdAndTitleStayInsideTheirColumnsAtTheMinimumWindow) {
    // "S01_" plus 56 x's gives 60 characters, as the ASSERT checks.
    const std::string id = "S01_" + std::string(56, 'x');
    ASSERT_EQ(id.size(), 60u);
    // The first two rewrites replace the quoted "S01" in both files. The next two append the id to
    // two texts in the plan, so the purpose and the prompt end with it.
    rewrite("film-project.json", "\"S01\"", "\"" + id + "\"");
    rewrite("production-plan.json", "\"S01\"", "\"" + id + "\"");
    rewrite("production-plan.json", "waves break below\"", "waves break below, as in " + id + "\"");
    rewrite("production-plan.json", "Establish the storm\"", "Establish the storm of " + id + "\"");
    const std::string title =
        "The Lighthouse Keeper's Daughter And The Ship That Vanished Thirty Years Ago Tonight";
    rewrite("film-project.json", "\"The Lighthouse Keeper's Daughter\"", "\"" + title + "\"");
    studio.model.openProject(manifest(), true);
    ASSERT_TRUE(shelltest::waitLoaded(studio.model));
    ASSERT_EQ(studio.model.errorMessage(), std::nullopt);

    showAt(StudioMainWindow::minimumWindowSize);
    studio.model.setSection(reelyard::StudioSection::shots);
    studio.model.setSelectedShotId(QString::fromStdString(id));
    settle();
    ASSERT_NE(shot(), nullptr);
    ASSERT_EQ(shot()->shotId(), QString::fromStdString(id));

    const int column = inspector()->viewport()->width();
    // The scroll area's content widget must be no wider than the viewport, which rules out
    // horizontal scrolling.
    EXPECT_LE(inspector()->widget()->width(), column) << "no horizontal overflow";
    ElidedLabel* heading = shot()->title();
    // The heading must show a trailing ellipsis, while its tooltip keeps the full title.
    EXPECT_TRUE(heading->shownText().endsWith(u'\u2026')) << heading->shownText().toStdString();
    EXPECT_EQ(heading->toolTip(), heading->text());
    for (QWidget* part :
         {static_cast<QWidget*>(heading), static_cast<QWidget*>(shot()->keyframeView()),
          static_cast<QWidget*>(shot()->promptLabel()),
          static_cast<QWidget*>(shot()->noteEditor())}) {
        // Each listed part's right edge, mapped into the viewport, must stay within the column
        // width.
        EXPECT_LE(inViewport(part).right(), column) << part->metaObject()->className();
    }

    // The purpose and the prompt break the id where their lines end: every character stays in
    // the column.
    for (WrappingLabel* text : {shot()->factRows()[0]->valueLabel(), shot()->promptLabel()}) {
        EXPECT_TRUE(text->text().endsWith(QString::fromStdString(id)));
        const QFontMetricsF metrics(text->font());
        // Each wrapped line must fit the label's width. Joining the lines must still end with the
        // id, so no character is dropped, and the label must be at least as tall as heightForWidth
        // asks.
        for (const QString& line : text->lines()) {
            EXPECT_LE(metrics.horizontalAdvance(line), text->width()) << line.toStdString();
        }
        EXPECT_TRUE(text->lines().join(QString()).endsWith(QString::fromStdString(id)));
        EXPECT_GE(text->height(), text->heightForWidth(text->width()));
    }

    // The toolbar's title is one line cut at its tail; the busy text keeps its room.
    auto* toolbar = window->findChild<WorkspaceToolbar*>();
    ASSERT_NE(toolbar, nullptr);
    ElidedLabel* name = toolbar->titleLabel();
    EXPECT_EQ(name->text(), QString::fromStdString(title));
    // A height equal to one line of the font shows the title does not wrap.
    EXPECT_EQ(name->height(), name->fontMetrics().height()) << "one line";

    // The Pi room is prepared before the film tools are told to hold, or its own run would wait.
    ASSERT_TRUE(waitUntil([&] { return studio.model.hasPiRoomConfiguration(); }));
    const auto gate = dir.path() / "go";
    ScopedEnv hold("FAKE_VORN_FILM_TOOLS_WAIT_FOR", gate.string());
    studio.model.review();
    ASSERT_TRUE(studio.model.isBusy());
    settle();
    ElidedLabel* busy = toolbar->activityLabel();
    // The busy label should get its text's full advance plus 2 pixels, capped at 260. For example,
    // text 300 pixels wide wants 260, and text 150 pixels wide wants 152.
    const int wanted = std::min(260, busy->fontMetrics().horizontalAdvance(busy->text()) + 2);
    EXPECT_GE(busy->width(), wanted) << busy->shownText().toStdString();
    EXPECT_TRUE(name->shownText().endsWith(u'\u2026')) << name->shownText().toStdString();
    // With its trailing ellipsis removed, the shown title must be a prefix of the full title, so
    // the title is cut at its tail.
    EXPECT_TRUE(QString::fromStdString(title).startsWith(name->shownText().chopped(1)));
    // Releasing the gate and waiting lets the review finish before the fixture tears down.
    std::ofstream(gate).put('\n');
    ASSERT_TRUE(waitUntil([&] { return !studio.model.isBusy(); }));
}

} // namespace
