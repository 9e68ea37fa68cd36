/*
 * Drives the real shot board widgets under Qt. ShotBoardView shows a ShotBoardGrid inside a scroll
 * area; the grid builds ShotCard widgets only for cells near the visible band and fills them from
 * a snapshot. The tests cover the empty state, selection by click and arrow keys, and which
 * keyframe and clip each card shows. They also cover hover previews, context menus acting through
 * the fake platform and the model, and reloads that keep cards and skip decoding and painting.
 * Most tests use the OpenRichFilm fixture's model, snapshot and platform, and call settle after
 * each step so queued work runs before checking.
 */
#include "PagesTestSupport.h"
#include "ShellTestHelpers.h"

#include "components/EmptyStage.h"
#include "media/ArtifactImage.h"
#include "media/ArtifactImageLoader.h"
#include "media/LoopingClipView.h"
#include "pages/shots/ShotBoardGrid.h"
#include "pages/shots/ShotBoardView.h"
#include "pages/shots/ShotCard.h"

#include <QAbstractAnimation>
#include <QAction>
#include <QContextMenuEvent>
#include <QCursor>
#include <QEnterEvent>
#include <QFile>
#include <QMenu>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>

namespace {

using pagestest::OpenRichFilm;
using pagestest::settle;

// Separators become --, so a whole menu can be compared as one list.
QStringList actionTexts(QMenu* menu) {
    QStringList texts;
    for (QAction* action : menu->actions()) {
        texts << (action->isSeparator() ? QStringLiteral("--") : action->text());
    }
    return texts;
}

// Returns the first action whose text matches exactly, or null when none does.
QAction* action(QMenu* menu, const QString& text) {
    for (QAction* a : menu->actions()) {
        if (a->text() == text) {
            return a;
        }
    }
    return nullptr;
}

// Sends enter or leave straight to the widget, so hover is tested without moving the real cursor.
void hover(QWidget* widget, bool inside) {
    if (inside) {
        QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
        QCoreApplication::sendEvent(widget, &enter);
    } else {
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(widget, &leave);
    }
}

reelbase::ZuzaArtifact record(const char* kind, const std::string& path) {
    reelbase::ZuzaArtifact a;
    a.kind = kind;
    a.path = path;
    return a;
}

// Each test starts from a 1000 by 800 board with the fixture's six shots, shown and settled so its
// cards are built.
class ShotBoard : public ::testing::Test, public OpenRichFilm {
protected:
    ShotBoard() : board(model()) {
        board.resize(1000, 800);
        board.setSnapshot(snapshot());
        board.show();
        settle();
    }
    // Null for a cell the grid has not built.
    ShotCard* card(int index) { return board.grid()->card(index); }
    ShotBoardView board;
};

// A missing plan and a plan with no shots both hide the scroll area and drop every built card.
// Setting the full snapshot again rebuilds all six.
TEST_F(ShotBoard, NoPlanOrNoShotsShowsTheEmptyStateAndNoGrid) {
    EXPECT_FALSE(board.isShowingEmptyState());
    EXPECT_EQ(board.grid()->count(), 6);
    // A filled grid counts as opaque, so what lies under its translucent cards is never cleared.
    EXPECT_FALSE(board.grid()->autoFillBackground());

    auto noPlan = snapshot();
    noPlan.productionPlan.reset();
    auto noShots = snapshot();
    noShots.productionPlan->shots.clear();
    for (const auto* empty : {&noPlan, &noShots}) {
        board.setSnapshot(*empty);
        EXPECT_TRUE(board.isShowingEmptyState());
        EXPECT_TRUE(board.scrollArea()->isHidden());
        EXPECT_EQ(board.grid()->builtCount(), 0);
        EXPECT_EQ(board.emptyState()->title(), "No shot plan yet");
    }
    board.setSnapshot(snapshot());
    EXPECT_FALSE(board.isShowingEmptyState());
    EXPECT_EQ(board.grid()->builtCount(), 6);
}

// Cards are zero based and ids start at S01, so card 2 is S03 and card 4 is S05.
TEST_F(ShotBoard, AClickSelectsThatShotAndOnlyItsCardIsMarked) {
    model().setSelectedShotId(std::nullopt);
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(card(i));
        EXPECT_FALSE(card(i)->isSelected()) << i;
    }
    QTest::mouseClick(card(2), Qt::LeftButton, {}, QPoint(40, 40));
    EXPECT_EQ(model().selectedShotId(), QStringLiteral("S03"));
    EXPECT_TRUE(card(2)->isSelected());
    QTest::mouseClick(card(4), Qt::LeftButton, {}, QPoint(40, 40));
    EXPECT_EQ(model().selectedShotId(), QStringLiteral("S05"));
    EXPECT_FALSE(card(2)->isSelected());
    EXPECT_TRUE(card(4)->isSelected());

    model().setSelectedShotId(QStringLiteral("s05")); // ids compare exactly
    EXPECT_FALSE(card(4)->isSelected());
}

// The click must also move the keyboard focus from card 0 to card 2, not only the selection.
TEST_F(ShotBoard, TheKeyboardGoesWithAClickFromTheCardThatHadIt) {
    QApplication::setActiveWindow(&board);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&board, shelltest::kHangGuardMs));
    card(0)->setFocus(Qt::TabFocusReason);
    QTest::mouseClick(card(2), Qt::LeftButton, {}, QPoint(40, 40));
    EXPECT_EQ(model().selectedShotId(), QStringLiteral("S03"));
    EXPECT_TRUE(card(2)->hasFocus());
}

// Three columns of the six shots: S01 S02 S03 over S04 S05 S06, the second row below the view.
TEST_F(ShotBoard, ArrowsMoveTheKeyboardByRowAndColumnAndTheSelectionFollows) {
    // One card row plus padding above and below: the second row starts below the view, so a step
    // down must scroll.
    board.resize(1000, ShotCard::cardHeight() + 2 * ShotBoardGrid::padding);
    settle();
    QApplication::setActiveWindow(&board);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&board, shelltest::kHangGuardMs));
    ASSERT_EQ(board.grid()->columnCount(board.grid()->width()), 3);
    // From S01: right to 1, down to 4, left to 3, left again to 2 at the end of the row above, up
    // from the top row stays at 2, down to 5, right from the last card stays at 5, up to 2.
    const struct {
        Qt::Key key;
        int lands;
    } steps[] = {
        {Qt::Key_Right, 1}, {Qt::Key_Down, 4}, {Qt::Key_Left, 3},  {Qt::Key_Left, 2},
        {Qt::Key_Up, 2},    {Qt::Key_Down, 5}, {Qt::Key_Right, 5}, {Qt::Key_Up, 2},
    };
    const char* const ids[] = {"S01", "S02", "S03", "S04", "S05", "S06"};
    // The keypad's arrows, as they come with NumLock off, move as the arrows do.
    for (const Qt::KeyboardModifiers pad : {Qt::NoModifier, Qt::KeypadModifier}) {
        // Each pass starts scrolled to the top, with a click on card 0 that both focuses and
        // selects it.
        board.scrollArea()->verticalScrollBar()->setValue(0);
        settle();
        QTest::mouseClick(card(0), Qt::LeftButton, {}, QPoint(40, 40));
        ASSERT_TRUE(card(0)->hasFocus());
        for (const auto& step : steps) {
            const QString name = QKeySequence(step.key).toString() + " to " + ids[step.lands] +
                                 (pad ? " on the keypad" : "");
            // Sent to whatever widget holds focus, so each key travels the path a user's would.
            QTest::keyClick(QApplication::focusWidget(), step.key, pad);
            settle();
            ASSERT_NE(card(step.lands), nullptr) << name.toStdString();
            EXPECT_TRUE(card(step.lands)->hasFocus()) << name.toStdString();
            EXPECT_EQ(model().selectedShotId(), QString::fromLatin1(ids[step.lands]))
                << name.toStdString();
            // The card reached must lie wholly inside the viewport, so the board has to scroll it
            // into view.
            QWidget* viewport = board.scrollArea()->viewport();
            const QRect shown(card(step.lands)->mapTo(viewport, QPoint(0, 0)),
                              card(step.lands)->size());
            EXPECT_TRUE(viewport->rect().contains(shown)) << name.toStdString() << " is in view";
        }
    }
}

// The fixture lists an older and a newer clip for S03, and the later record is the one shown.
// After the change an absolute keyframe is taken as stored, and a clip record ending in .png is
// not a clip, so S02 keeps its .mp4.
TEST_F(ShotBoard, CardsShowTheNewestKeyframeAndClipOfTheirShot) {
    EXPECT_EQ(card(0)->content().keyframe,
              QString::fromStdString((root() / "media/frames/S01.png").string()));
    EXPECT_EQ(card(2)->content().clip,
              QString::fromStdString((root() / "media/clips/S03.mp4").string()))
        << "the rerolled clip listed last wins over the older take";
    auto changed = snapshot();
    changed.project.artifacts.push_back(record("shot-keyframe", "/elsewhere/S02.png"));
    changed.project.artifacts.push_back(record("shot-clip", "media/clips/S02.png"));
    board.setSnapshot(changed);
    EXPECT_EQ(card(1)->content().keyframe, "/elsewhere/S02.png");
    EXPECT_EQ(card(1)->content().clip,
              QString::fromStdString((root() / "media/clips/S02.mp4").string()));
}

// Cards follow shots by position. Renaming S01 keeps the same widget and its hover, but the new id
// finds no clip record, so the running preview goes.
TEST_F(ShotBoard, ANewSnapshotUpdatesTheSameCardsInPlace) {
    QPointer<ShotCard> first = card(0);
    hover(first, true);
    ASSERT_TRUE(first->isHovering());
    QPointer<LoopingClipView> preview = first->preview();
    ASSERT_TRUE(preview);

    auto changed = snapshot();
    changed.productionPlan->shots[0].purpose = "A new purpose";
    changed.productionPlan->shots[0].id = "S01b"; // keyed by position, not by id
    board.setSnapshot(changed);
    ASSERT_TRUE(first);
    EXPECT_EQ(card(0), first.data());
    EXPECT_EQ(first->content().purpose, "A new purpose");
    EXPECT_TRUE(first->isHovering());
    EXPECT_TRUE(first->content().clip.isEmpty()) << "no clip record names S01b";
    EXPECT_FALSE(first->preview());
}

// Leaving drops the preview and each new enter makes a fresh one with one player. The old one is
// gone only after settle lets queued events run.
TEST_F(ShotBoard, EveryHoverStartsANewPreviewAndAShotWithoutClipHasNone) {
    ShotCard* first = card(0);
    EXPECT_FALSE(first->preview());
    hover(first, true);
    QPointer<LoopingClipView> a = first->preview();
    ASSERT_TRUE(a);
    EXPECT_EQ(a->url(), QUrl::fromLocalFile(first->content().clip));
    hover(first, false);
    EXPECT_FALSE(first->preview());
    hover(first, true);
    ASSERT_TRUE(first->preview());
    EXPECT_NE(first->preview(), a.data()) << "a fresh player, from the first frame";
    EXPECT_EQ(first->preview()->playerCount(), 1);
    settle();
    EXPECT_FALSE(a) << "the old preview is gone";

    // With every clip record removed, hovering still marks the card but starts no preview.
    auto noClips = snapshot();
    std::erase_if(noClips.project.artifacts,
                  [](const auto& artifact) { return artifact.kind == "shot-clip"; });
    board.setSnapshot(noClips);
    hover(card(3), true);
    EXPECT_TRUE(card(3)->isHovering());
    EXPECT_FALSE(card(3)->preview());
}

// The pointer rests while the wheel scrolls the cards under it: the card now beneath it takes
// the lift and the preview, the one that scrolled away lets go of both.
TEST_F(ShotBoard, AWheelScrollUnderAStillPointerHandsTheHoverToTheCardNowBeneath) {
    // Short enough that the board can scroll.
    board.resize(1000, 420);
    settle();
    QScrollBar* bar = board.scrollArea()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    const QPoint global = card(0)->mapToGlobal(card(0)->rect().center());
    QCursor::setPos(global);
    ASSERT_TRUE(shelltest::waitUntil([&] { return card(0)->isHovering(); }));
    QPointer<ShotCard> first = card(0);

    // Finds the card under the fixed pointer by walking up from the deepest child, since the hit
    // may land on a widget inside a card.
    const auto beneath = [&] {
        QWidget* under = board.grid()->childAt(board.grid()->mapFromGlobal(global));
        while (under && !qobject_cast<ShotCard*>(under)) {
            under = under->parentWidget();
        }
        return qobject_cast<ShotCard*>(under);
    };
    // Where the card under the pointer passes it on to: the scroll area's viewport.
    QWidget* viewport = board.scrollArea()->viewport();
    // Sends up to 40 wheel notches of -120 each, one standard step down apiece, until some other
    // card lies under the pointer.
    for (int notch = 0; notch < 40 && beneath() == first.data(); ++notch) {
        QWheelEvent wheel(viewport->mapFromGlobal(QPointF(global)), QPointF(global), QPoint(),
                          QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(viewport, &wheel);
    }
    ASSERT_GT(bar->value(), 0);
    settle();
    ShotCard* now = beneath();
    ASSERT_TRUE(now);
    ASSERT_NE(now, first.data());
    EXPECT_TRUE(now->isHovering());
    EXPECT_TRUE(now->preview());
    // The first card may already be gone, dropped once out of the band, so it is checked only if
    // it still exists.
    if (first) {
        EXPECT_FALSE(first->isHovering());
        EXPECT_FALSE(first->preview());
    }
}

// Drops S02's clip record and every S03 record, so cards 0, 1 and 2 show three menu shapes. Index
// 6 is past the last shot and gets no menu.
TEST_F(ShotBoard, MenuItemsPerCase) {
    auto changed = snapshot();
    std::erase_if(changed.project.artifacts, [](const reelbase::ZuzaArtifact& a) {
        return (a.kind == "shot-clip" && (a.path.ends_with("/S02.mp4"))) ||
               (a.path.ends_with("/S03.mp4") || a.path.ends_with("/S03.png"));
    });
    board.setSnapshot(changed);
    const QString ellipsis = QString::fromUtf8("Reroll\u2026");
    // The page owns its menus and keeps one at a time.
    EXPECT_EQ(actionTexts(board.makeMenu(0)),
              (QStringList{"Open clip", "Show keyframe in file manager", "Copy motion prompt", "--",
                           ellipsis}));
    EXPECT_EQ(actionTexts(board.makeMenu(1)),
              (QStringList{"Show keyframe in file manager", "Copy motion prompt", "--", ellipsis}));
    EXPECT_EQ(actionTexts(board.makeMenu(2)), (QStringList{"Copy motion prompt", "--", ellipsis}));
    EXPECT_EQ(board.makeMenu(6), nullptr);
}

// Open and reveal reach the fake platform with absolute file paths, and copy hands over the shot's
// prompt text. Reroll selects the shot and shows the inspector but leaves the section as it was.
TEST_F(ShotBoard, MenuActionsGoThroughThePlatformAndTheModel) {
    QMenu* menu = board.makeMenu(0);
    action(menu, "Open clip")->trigger();
    action(menu, "Show keyframe in file manager")->trigger();
    action(menu, "Copy motion prompt")->trigger();
    EXPECT_EQ(platform().opened, QStringList{file("media/clips/S01.mp4")});
    EXPECT_EQ(platform().revealed, QStringList{file("media/frames/S01.png")});
    EXPECT_EQ(platform().copied,
              QStringList{QString::fromStdString(snapshot().productionPlan->shots[0].prompt)});
    EXPECT_EQ(model().errorMessage(), std::nullopt);

    model().setInspectorVisible(false);
    QMenu* other = board.makeMenu(3);
    action(other, QString::fromUtf8("Reroll\u2026"))->trigger();
    EXPECT_EQ(model().selectedShotId(), QStringLiteral("S04"));
    EXPECT_TRUE(model().inspectorVisible());
    EXPECT_EQ(model().section(), reelyard::StudioSection::overview) << "the section stays";

    // An empty prompt is still copied, as an empty string.
    auto empty = snapshot();
    empty.productionPlan->shots[1].prompt.clear();
    board.setSnapshot(empty);
    QMenu* blank = board.makeMenu(1);
    action(blank, "Copy motion prompt")->trigger();
    EXPECT_EQ(platform().copied.last(), QString());
}

// Three refusals: a clip record climbing out of the project, a newer keyframe record that does not
// exist, and an executable clip. Each becomes the model's error message.
TEST_F(ShotBoard, RefusedAndFailedOpensReachTheAlert) {
    const std::filesystem::path film = root();
    reelyard::testing::makeExecutable(film / "media/clips/S04.mp4");
    auto changed = snapshot();
    changed.project.artifacts.push_back(record("shot-clip", "../elsewhere/S02.mp4"));
    changed.project.artifacts.push_back(record("shot-keyframe", "media/none/S03.png"));
    board.setSnapshot(changed);

    struct Case {
        int index;
        const char* item;
        QString message;
    };
    const Case cases[] = {
        {1, "Open clip", QString::fromUtf8("\u201cS02.mp4\u201d is outside the project folder.")},
        {2, "Show keyframe in file manager",
         QString::fromUtf8("\u201cS03.png\u201d does not exist.")},
        {3, "Open clip",
         QString::fromUtf8("\u201cS04.mp4\u201d is a program or launcher; the studio does not "
                           "open it.")},
    };
    for (const auto& c : cases) {
        model().setErrorMessage(std::nullopt);
        QMenu* menu = board.makeMenu(c.index);
        action(menu, c.item)->trigger();
        EXPECT_EQ(model().errorMessage(), c.message) << c.index;
    }
    EXPECT_TRUE(platform().opened.isEmpty()) << "a refusal makes no platform call";
    EXPECT_TRUE(platform().revealed.isEmpty());

    // Then the platform itself fails: open returns false and reveal reports failure, and each gets
    // its own message.
    platform().openSucceeds = false;
    platform().revealFails = true;
    QMenu* menu = board.makeMenu(0);
    action(menu, "Open clip")->trigger();
    EXPECT_EQ(model().errorMessage(),
              QString::fromUtf8("\u201cS01.mp4\u201d could not be opened."));
    action(menu, "Show keyframe in file manager")->trigger();
    EXPECT_EQ(model().errorMessage(),
              QString::fromUtf8("\u201cS01.png\u201d could not be shown in the file manager."));
}

// The menu acts on card 4's values taken when it opened. After a reload removes every card, it
// still copies that prompt and selects S05.
TEST_F(ShotBoard, AnOpenMenuOutlivesAReloadAndActsOnItsOwnValues) {
    const QString prompt = QString::fromStdString(snapshot().productionPlan->shots[4].prompt);
    emit card(4)->menuRequested(card(4)->mapToGlobal(QPoint(20, 20)));
    QPointer<QMenu> menu = board.openMenu();
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->isVisible());

    auto noPlan = snapshot();
    noPlan.productionPlan.reset();
    board.setSnapshot(noPlan); // every card goes while the menu is open
    settle();
    ASSERT_TRUE(menu);
    action(menu, "Copy motion prompt")->trigger();
    action(menu, QString::fromUtf8("Reroll\u2026"))->trigger();
    EXPECT_EQ(platform().copied, QStringList{prompt});
    EXPECT_EQ(model().selectedShotId(), QStringLiteral("S05"));
    menu->close();
    settle();
    EXPECT_FALSE(menu) << "deleted on close";
}

// A mouse context-menu event emits menuRequested with its global point, and the board opens the
// full five-entry menu.
TEST_F(ShotBoard, TheMenuOpensFromTheMouseAndFromTheKeyboard) {
    ShotCard* target = card(1);
    QSignalSpy requests(target, &ShotCard::menuRequested);
    QContextMenuEvent mouse(QContextMenuEvent::Mouse, QPoint(30, 30),
                            target->mapToGlobal(QPoint(30, 30)));
    QCoreApplication::sendEvent(target, &mouse);
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests.at(0).at(0).toPoint(), target->mapToGlobal(QPoint(30, 30)));
    ASSERT_TRUE(board.openMenu());
    EXPECT_EQ(actionTexts(board.openMenu()).size(), 5);
    board.openMenu()->close();

    // The Menu key arrives as a keyboard context-menu event on the focused card.
    target->setFocus(Qt::TabFocusReason);
    QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(0, 0),
                          target->mapToGlobal(QPoint(0, 0)));
    QCoreApplication::sendEvent(target, &key);
    // Shift+F10 also asks for the menu, making the keyboard event and this key three requests in
    // all.
    QTest::keyClick(target, Qt::Key_F10, Qt::ShiftModifier);
    ASSERT_EQ(requests.size(), 3);
    ASSERT_TRUE(board.openMenu());
    board.openMenu()->close();

    QTest::keyClick(target, Qt::Key_F10); // plain F10 is not the menu key
    EXPECT_EQ(requests.size(), 3);
    // Return on the focused card selects its shot.
    QTest::keyClick(target, Qt::Key_Return);
    EXPECT_EQ(model().selectedShotId(), QStringLiteral("S02")) << "Return selects";
}

// Counts the paints of the board's cards and what lies inside them.
struct CardPaints : QObject {
    int paints = 0;
    // Walks up from the painted object so that a paint of anything inside a card counts. Returns
    // false so every event still reaches its target.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            for (QObject* o = watched; o; o = o->parent()) {
                if (qobject_cast<ShotCard*>(o)) {
                    ++paints;
                    break;
                }
            }
        }
        return false;
    }
};

// A reload of an unchanged film touches no card: the same cards, nothing decoded or painted,
// the selection and the scroll position kept. A keyframe rewritten in place is decoded again,
// and only it.
TEST(ShotBoardReload, TouchesOnlyWhatChanged) {
    // The decode function is wrapped to count calls. finish runs settle, waits for the loader's
    // decodes, then settles again so results reach the cards.
    OpenRichFilm film;
    std::atomic<int> decodes{0};
    ArtifactImageLoader loader([&decodes](const QString& path, int maxPixels) {
        ++decodes;
        return ArtifactImageLoader::decode(path, maxPixels);
    });
    // Sixty shots: the fixture's six, with their media, then shots with none.
    const auto many = [](reelbase::ZuzaWorkspaceSnapshot snapshot) {
        auto& shots = snapshot.productionPlan->shots;
        const auto first = shots;
        for (int i = 6; i < 60; ++i) {
            // Repeats the six shots in turn under new ids; no record names those ids, so they have
            // no media.
            shots.push_back(first[std::size_t(i % 6)]);
            shots.back().id = "X" + std::to_string(i);
        }
        return snapshot;
    };
    ShotBoardView board(film.model(), nullptr, &loader);
    board.resize(1000, 500);
    board.setSnapshot(many(film.snapshot()));
    board.show();
    const auto finish = [&] {
        settle();
        loader.waitForDecodes();
        settle();
    };
    finish();
    QScrollBar* bar = board.scrollArea()->verticalScrollBar();
    // Tall enough that a scroll position of 120 is a real place to come back to.
    ASSERT_GT(bar->maximum(), 1000);
    bar->setValue(120);
    film.model().setSelectedShotId(QStringLiteral("S03"));
    finish();
    ASSERT_TRUE(board.grid()->card(2));
    ASSERT_TRUE(board.grid()->card(0)->keyframeView()->hasImage());
    std::map<int, QPointer<ShotCard>> cards;
    for (int i = 0; i < board.grid()->count(); ++i) {
        if (ShotCard* card = board.grid()->card(i)) {
            cards[i] = card;
        }
    }
    const int decoded = decodes;
    // One decode per keyframe of the six fixture shots; the added shots have none.
    EXPECT_EQ(decoded, 6);

    CardPaints counter;
    qApp->installEventFilter(&counter);
    // Let the pictures' fade-ins end first (a loaded machine may still be running them).
    ASSERT_TRUE(shelltest::waitUntil([&] {
        const auto animations = board.findChildren<QAbstractAnimation*>();
        return std::none_of(animations.begin(), animations.end(), [](QAbstractAnimation* a) {
            return a->state() == QAbstractAnimation::Running;
        });
    }));
    settle();
    // Counting starts only after the fade-ins stop, since a running animation would paint on its
    // own.
    counter.paints = 0;
    const auto reload = [&] {
        // Loads the manifest again: a new snapshot value with the same content as before.
        board.setSnapshot(many(reelbase::ZuzaProjectLoader::load(film.manifest)));
        finish();
    };
    reload();
    EXPECT_EQ(decodes, decoded);
    EXPECT_EQ(counter.paints, 0);
    EXPECT_EQ(bar->value(), 120);
    EXPECT_TRUE(board.grid()->card(2)->isSelected());
    EXPECT_EQ(film.model().selectedShotId(), QStringLiteral("S03"));
    for (const auto& [index, card] : cards) {
        EXPECT_EQ(board.grid()->card(index), card.data()) << index;
    }

    // The film tools write a keyframe again under the same name.
    const QString keyframe = film.file("media/frames/S01.png");
    QFile file(keyframe);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    file.close();
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Same name, new content: the file grows by 16 zero bytes, and only this keyframe is expected
    // to decode again.
    file.write(bytes + QByteArray(16, '\0'));
    file.close();
    reload();
    EXPECT_EQ(decodes, decoded + 1);
    EXPECT_EQ(board.grid()->card(0), cards[0].data());
    qApp->removeEventFilter(&counter);
}

// Cells are built on demand through the callback. Over 2000 cells, fewer than 20 exist at once and
// fewer than 60 are ever asked for.
TEST(ShotBoardGrid, BuildsOnlyTheCardsNearTheVisibleBand) {
    ShotBoardGrid grid;
    int asked = 0;
    grid.setCells(2000, [&asked](int index, const ShotCardContent*) {
        ++asked;
        ShotCardContent content;
        content.index = index;
        content.id = QString::number(index);
        return content;
    });
    grid.resize(1000, grid.heightForWidth(1000));
    EXPECT_EQ(grid.columnCount(1000), 3); // 3 x 300 + 2 x 16 fits in 952
    EXPECT_EQ(grid.columnCount(1180 - 208), 2);
    EXPECT_EQ(grid.columnCount(2000), 6);
    EXPECT_EQ(grid.columnCount(100), 1);
    grid.setVisibleBand(0, 800);
    EXPECT_TRUE(grid.card(0));
    EXPECT_LT(grid.builtCount(), 20);
    // A band at the very bottom builds the last cell and drops the first.
    const int bottom = grid.height() - 800;
    grid.setVisibleBand(bottom, 800);
    EXPECT_TRUE(grid.card(1999));
    EXPECT_FALSE(grid.card(0));
    EXPECT_LT(grid.builtCount(), 20);
    EXPECT_LT(asked, 60);
    const QRect last = grid.cellRect(1999);
    // The grid's height ends exactly one padding below the last cell.
    EXPECT_EQ(last.bottom() + 1 + ShotBoardGrid::padding, grid.height());
}

// A shown, active grid of 2,000 plain cards with the top of the board in view.
void showTwoThousandCards(ShotBoardGrid& grid) {
    grid.setCells(2000, [](int index, const ShotCardContent*) {
        ShotCardContent content;
        content.index = index;
        content.id = QString::number(index);
        return content;
    });
    grid.resize(1000, grid.heightForWidth(1000));
    grid.setVisibleBand(0, 800);
    grid.show();
    QApplication::setActiveWindow(&grid);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&grid, shelltest::kHangGuardMs));
}

// The focused card survives leaving the band, and is dropped at the next band update once focus
// has moved off it.
TEST(ShotBoardGrid, TheFocusedCardStaysBuiltScrolledFarAwayUntilTheFocusLeavesIt) {
    ShotBoardGrid grid;
    showTwoThousandCards(grid);
    // A failed ASSERT inside the helper returns only from the helper, so the test has to check and
    // stop here itself.
    if (HasFatalFailure())
        return;
    QPointer<ShotCard> focused = grid.card(1);
    ASSERT_NE(focused, nullptr);
    focused->setFocus(Qt::TabFocusReason);

    grid.setVisibleBand(grid.height() - 800, 800);
    ASSERT_NE(grid.card(1999), nullptr);
    EXPECT_EQ(grid.card(1), focused.data());
    EXPECT_TRUE(focused && focused->hasFocus());
    EXPECT_EQ(grid.card(0), nullptr) << "only the focused card stays";
    EXPECT_LT(grid.builtCount(), 20);

    grid.card(1999)->setFocus(Qt::TabFocusReason);
    grid.setVisibleBand(grid.height() - 800, 800);
    EXPECT_EQ(focused, nullptr) << "dropped once the focus left it";
}

// Down from card 1 with three columns targets card 4, which lies outside the band and is not
// built. The grid must build it, focus it and emit cardStepped with 4.
TEST(ShotBoardGrid, AnArrowFromACardFarFromTheBandBuildsTheCardItMovesTo) {
    ShotBoardGrid grid;
    showTwoThousandCards(grid);
    if (HasFatalFailure())
        return;
    grid.card(1)->setFocus(Qt::TabFocusReason);
    grid.setVisibleBand(grid.height() - 800, 800);
    ASSERT_EQ(grid.card(4), nullptr);
    QSignalSpy stepped(&grid, &ShotBoardGrid::cardStepped);
    QTest::keyClick(grid.card(1), Qt::Key_Down);
    settle();
    ASSERT_NE(grid.card(4), nullptr);
    EXPECT_TRUE(grid.card(4)->hasFocus());
    EXPECT_EQ(stepped.size(), 1);
    EXPECT_EQ(stepped.value(0).value(0).toInt(), 4);
    // Back into the chain in plan order, after the card before it.
    EXPECT_EQ(grid.card(1)->nextInFocusChain(), grid.card(4));
}

} // namespace
