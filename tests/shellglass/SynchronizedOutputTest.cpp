// Synchronized output (mode 2026): while a program draws its next frame the screen shows the
// last whole one, and draws the new one when the frame ends, or after a time-out when the
// program never ends it.
#include "ScreenModel.h"
#include "TerminalTestSupport.h"

#include <QImage>

#include <gtest/gtest.h>

#include <string>

namespace shellglass {
namespace {

using testing::Session;
using testing::waitUntil;

void feed(ScreenModel& model, const std::string& bytes) {
    model.feed(bytes.data(), bytes.size());
}

TEST(SynchronizedOutput, AHalfFrameIsNeverShown) {
    ScreenModel model(4, 20);
    qint64 now = 0;
    model.clock = [&] { return now; };
    std::string answers;
    model.onInput = [&](const char* bytes, size_t size) { answers.append(bytes, size); };
    int holds = 0;
    QObject::connect(&model, &ScreenModel::holdChanged, [&](bool held) { holds += held ? 1 : -1; });
    feed(model, "old frame\x1b[?2026$p");
    // The frame comes in pieces, as a pseudo-terminal hands it on.
    feed(model, "\x1b[?2026h\x1b[H\x1b[2Jnew");
    feed(model, "\x1b[?2026$p");
    EXPECT_TRUE(model.synchronizedOutput());
    EXPECT_EQ(model.lineText(0), "old frame");
    EXPECT_EQ(model.shownCursor().col, 9);
    EXPECT_EQ(holds, 1);
    now += 900;
    feed(model, " fra");
    EXPECT_EQ(model.lineText(0), "old frame") << "still inside the time-out";
    feed(model, "me\x1b[?2026l\x1b[?2026$p");
    EXPECT_FALSE(model.synchronizedOutput());
    EXPECT_EQ(model.lineText(0), "new frame");
    EXPECT_EQ(model.shownCursor().col, 9);
    EXPECT_EQ(holds, 0);
    EXPECT_EQ(answers, "\x1b[?2026;2$y\x1b[?2026;1$y\x1b[?2026;2$y");
}

TEST(SynchronizedOutput, AFrameLeftOpenIsShownAfterTheTimeOut) {
    ScreenModel model(4, 20);
    qint64 now = 0;
    model.clock = [&] { return now; };
    std::string answers;
    model.onInput = [&](const char* bytes, size_t size) { answers.append(bytes, size); };
    feed(model, "old\x1b[?2026h\rhalf");
    EXPECT_EQ(model.lineText(0), "old");
    now += FrameHold::kTimeoutMs;
    feed(model, " more\x1b[?2026$p");
    EXPECT_FALSE(model.synchronizedOutput());
    EXPECT_EQ(model.lineText(0), "half more");
    EXPECT_EQ(answers, "\x1b[?2026;2$y") << "the mode ends with the frame";
}

// Frames begin and end while the screen changes size, is reset, or in floods: each ends the
// hold it should and none leaves the screen frozen.
TEST(SynchronizedOutput, ResizeResetAndFloodsEndTheHold) {
    ScreenModel model(4, 20);
    feed(model, "a\x1b[?2026h\rb");
    model.resize(5, 30);
    EXPECT_FALSE(model.synchronizedOutput()) << "a resize";
    EXPECT_EQ(model.lineText(0), "b");
    feed(model, "\x1b[?2026;2027h\x1b"
                "c"
                "after reset");
    EXPECT_FALSE(model.synchronizedOutput()) << "a reset";
    EXPECT_EQ(model.lineText(0), "after reset");
    std::string flood;
    for (int i = 0; i < 5000; ++i)
        flood += "\r\x1b[?2026h" + std::to_string(i % 10) + "\x1b[?2026l";
    feed(model, flood);
    EXPECT_FALSE(model.synchronizedOutput());
    EXPECT_EQ(model.lineText(0), "9fter reset");
    for (const char* bad : {"\x1b[?2026", "9h", "\x1b[?65536h", "\x1b[?2026;;;l\x1b[?$p",
                            "\x1b[?2026$", "\x1b[?2026\x18h"}) {
        feed(model, bad);
        EXPECT_FALSE(model.synchronizedOutput()) << bad;
    }
}

// The view paints what the screen shows: the last whole frame while one is drawn, the new one
// at its end, and a frame left open once the time-out has passed.
TEST(SynchronizedOutput, TheViewKeepsTheLastWholeFrame) {
    Session session(QStringLiteral("exec sleep 30"));
    TerminalView& view = *session.view;
    const auto feedView = [&](const QByteArray& bytes) {
        view.feedOutput(bytes.constData(), bytes.size());
    };
    // No cursor: focus may come and go, and the cursor's look with it.
    feedView("\x1b[?25l\x1b[H\x1b[2J\x1b[41m   whole   \x1b[m");
    ASSERT_TRUE(waitUntil([&] { return view.rowText(0).contains("whole"); }));
    const QImage whole = view.grab().toImage();
    feedView("\x1b[?2026h\x1b[H\x1b[2J\x1b[42m   half");
    QTest::qWait(50); // three frames
    EXPECT_EQ(view.rowText(0), "   whole");
    EXPECT_EQ(view.grab().toImage(), whole);
    feedView("   \x1b[m\x1b[?2026l");
    EXPECT_TRUE(waitUntil([&] { return view.grab().toImage() != whole; }));
    EXPECT_EQ(view.rowText(0), "   half");

    feedView("\x1b[?2026h\x1b[H\x1b[2Jleft open");
    QTest::qWait(50);
    EXPECT_EQ(view.rowText(0), "   half");
    EXPECT_TRUE(waitUntil([&] { return view.rowText(0) == "left open"; }, 5000));
}

} // namespace
} // namespace shellglass
