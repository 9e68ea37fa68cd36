// Text is drawn by grapheme cluster at the widths string-width gives (what Node programs lay
// out their screens by), whatever libvterm's own older tables say; with mode 2027 reset, code
// point by code point.
#include "ScreenModel.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace shellglass {
namespace {

struct Sample {
    const char* name;
    const char* text;
    int width; // string-width's
};

// string-width 9 on Node 20, and the same in xterm and kitty where they agree with it.
const Sample kSamples[] = {
    {"yawning face (Unicode 12)", "\xf0\x9f\xa5\xb1", 2},
    {"ninja (Unicode 13)", "\xf0\x9f\xa5\xb7", 2},
    {"bubble tea (Unicode 13)", "\xf0\x9f\xa7\x8b", 2},
    {"melting face (Unicode 14)", "\xf0\x9f\xab\xa0", 2},
    {"shaking face (Unicode 15)", "\xf0\x9f\xab\xa8", 2},
    {"red heart with VS16", "\xe2\x9d\xa4\xef\xb8\x8f", 2},
    {"keycap one", "1\xef\xb8\x8f\xe2\x83\xa3", 2},
    {"woman technologist (ZWJ)", "\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x92\xbb", 2},
    {"family of three", "\xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x91\xa7",
     2},
    {"thumbs up, medium skin tone", "\xf0\x9f\x91\x8d\xf0\x9f\x8f\xbd", 2},
    {"rainbow flag", "\xf0\x9f\x8f\xb3\xef\xb8\x8f\xe2\x80\x8d\xf0\x9f\x8c\x88", 2},
    {"flag of Germany", "\xf0\x9f\x87\xa9\xf0\x9f\x87\xaa", 2},
    {"grinning face", "\xf0\x9f\x98\x80", 2},
    {"rocket", "\xf0\x9f\x9a\x80", 2},
    {"red heart alone (text style)", "\xe2\x9d\xa4", 1},
    {"watch with VS15 (text style)", "\xe2\x8c\x9a\xef\xb8\x8e", 1},
    {"a lone regional indicator", "\xf0\x9f\x87\xa9", 2},
    {"ideograph", "\xe6\x97\xa5", 2},
    {"ideograph of extension G", "\xf0\xb0\x80\x80", 2},
    {"Hangul syllable", "\xed\x95\x9c", 2},
    {"Hangul jamo making one syllable", "\xe1\x84\x80\xe1\x85\xa1\xe1\x86\xa8", 2},
    {"e and a combining acute", "e\xcc\x81", 1},
    {"a with two combining marks", "a\xcc\x88\xcc\x81", 1},
    {"box drawing", "\xe2\x94\x9c", 1},
    {"fullwidth letter", "\xef\xbc\xa1", 2},
    {"Devanagari with a spacing vowel", "\xe0\xa4\x95\xe0\xa4\xbf", 2},
};

std::vector<Cell> cellsOf(const ScreenModel& model, int line) {
    std::vector<Cell> cells;
    model.lineCells(line, cells);
    return cells;
}

// Each sample lands as one glyph of its width, the cursor right after it: alone, after a run
// of letters the screen types itself (the keycap's base is a letter), after a CJK run that
// goes on untouched, split from the marker in a write of its own, and repeated by REP.
TEST(GraphemeCluster, EachSampleTakesStringWidthsColumns) {
    const char* const before[] = {"", "the quick brown fox ", "\xe6\x97\xa5\xe6\x9c\xac "};
    for (const Sample& sample : kSamples) {
        for (const char* prefix : before) {
            SCOPED_TRACE(std::string(sample.name) + " after \"" + prefix + "\"");
            const QString prefixText = QString::fromUtf8(prefix);
            int start = 0;
            for (const QChar c : prefixText)
                start += c.unicode() >= 0x3000 ? 2 : 1;
            ScreenModel model(4, 40);
            const std::string line = std::string(prefix) + sample.text + "|";
            model.feed(line.data(), line.size());
            const std::vector<Cell> cells = cellsOf(model, 0);
            EXPECT_EQ(cells[static_cast<size_t>(start)].width, sample.width);
            if (sample.width == 2)
                EXPECT_EQ(cells[static_cast<size_t>(start + 1)].width, 0);
            EXPECT_EQ(cells[static_cast<size_t>(start + sample.width)].ch, U'|');
            EXPECT_EQ(model.cursor().col, start + sample.width + 1);
            EXPECT_EQ(model.lineText(0), prefixText + QString::fromUtf8(sample.text) + "|");
            EXPECT_EQ(model.lineText(0, start, start + sample.width),
                      QString::fromUtf8(sample.text));
        }
        SCOPED_TRACE(sample.name);
        ScreenModel model(4, 40);
        model.feed(sample.text, std::strlen(sample.text));
        // libvterm's REP repeats until it has advanced as many columns.
        model.feed("\x1b[4b|", 5);
        EXPECT_EQ(model.cursor().col, sample.width + 5);
        EXPECT_EQ(model.lineText(0),
                  QString::fromUtf8(sample.text).repeated(1 + 4 / sample.width) + "|");
    }
}

// With mode 2027 reset, each code point takes its own width and only the zero-width ones join
// the one before: the widths xterm gives.
TEST(GraphemeCluster, ModeResetMeasuresCodePointByCodePoint) {
    const Sample perCodePoint[] = {
        {"red heart with VS16", "\xe2\x9d\xa4\xef\xb8\x8f", 1},
        {"keycap one", "1\xef\xb8\x8f\xe2\x83\xa3", 1},
        {"woman technologist", "\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x92\xbb", 4},
        {"family of three",
         "\xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x91\xa7", 6},
        {"thumbs up, medium skin tone", "\xf0\x9f\x91\x8d\xf0\x9f\x8f\xbd", 4},
        {"rainbow flag", "\xf0\x9f\x8f\xb3\xef\xb8\x8f\xe2\x80\x8d\xf0\x9f\x8c\x88", 3},
        {"yawning face, still Unicode 15's", "\xf0\x9f\xa5\xb1", 2},
        {"e and a combining acute", "e\xcc\x81", 1},
    };
    for (const Sample& sample : perCodePoint) {
        SCOPED_TRACE(sample.name);
        ScreenModel model(4, 40);
        std::string answers;
        model.onInput = [&](const char* bytes, size_t size) { answers.append(bytes, size); };
        const std::string line = std::string("\x1b[?2027$p\x1b[?2027l\x1b[?2027$p") + sample.text +
                                 "|\x1b[?2027h\x1b[?2027$p";
        model.feed(line.data(), line.size());
        EXPECT_EQ(model.cursor().col, sample.width + 1);
        EXPECT_EQ(model.lineText(0), QString::fromUtf8(sample.text) + "|");
        EXPECT_EQ(answers, "\x1b[?2027;1$y\x1b[?2027;2$y\x1b[?2027;1$y");
        EXPECT_TRUE(model.clustersGraphemes());
    }
    ScreenModel model(4, 40);
    const std::string reset = "\x1b[?2027l\x1b"
                              "c";
    model.feed(reset.data(), reset.size());
    EXPECT_TRUE(model.clustersGraphemes()) << "a reset sets it again";
}

// A cluster is one glyph on the screen: it wraps whole, and whatever erases or writes over half
// of it takes it all; it survives the scrollback.
TEST(GraphemeCluster, ClustersWrapEraseAndScrollAsOneGlyph) {
    const std::string family =
        "\xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x91\xa7";
    const QString familyText = QString::fromStdString(family);
    {
        ScreenModel model(4, 10);
        const std::string line = "123456789" + family;
        model.feed(line.data(), line.size());
        EXPECT_EQ(model.lineText(0), "123456789");
        EXPECT_EQ(model.lineText(1), familyText) << "wrapped whole";
        EXPECT_EQ(model.cursor().row, 1);
        EXPECT_EQ(model.cursor().col, 2);
    }
    const struct {
        const char* name;
        const char* after;
        QString left;
    } overwrites[] = {
        {"erase from its second half", "\r\x1b[C\x1b[K", ""},
        {"a letter on its second half", "\r\x1b[Cx", " x"},
        {"a letter on its first half", "\rx", "x"},
        {"erase its first column only", "\r\x1b[1X", ""},
        {"a character deleted before it", "\r\x1b[P", ""},
    };
    for (const auto& overwrite : overwrites) {
        SCOPED_TRACE(overwrite.name);
        ScreenModel model(4, 10);
        model.feed(family.data(), family.size());
        model.feed(overwrite.after, std::strlen(overwrite.after));
        EXPECT_EQ(model.lineText(0), overwrite.left);
    }
    ScreenModel model(2, 10);
    const std::string lines = family + "ok\r\n\r\n\r\n";
    model.feed(lines.data(), lines.size());
    ASSERT_GE(model.scrollbackSize(), 1);
    EXPECT_EQ(model.lineText(-2), familyText + "ok");
}

// What a program that pads by string-width draws: a box whose right border lands in one column
// on every row (the fixture is written by string-width-box.mjs beside it).
TEST(GraphemeCluster, ABoxPaddedByStringWidthHasAStraightBorder) {
    QFile file(QStringLiteral(REELYARD_FIXTURES_DIR "/terminal/string-width-box.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray box = file.readAll();
    for (const bool typing : {true, false}) {
        SCOPED_TRACE(typing ? "typing" : "all through libvterm");
        ScreenModel model(16, 40);
        model.setTypesText(typing);
        model.feed(box.constData(), static_cast<size_t>(box.size()));
        const int rows = static_cast<int>(box.count("\r\n"));
        ASSERT_EQ(rows, 14);
        for (int row = 0; row < rows; ++row) {
            const std::vector<Cell> cells = cellsOf(model, row);
            const char32_t edge = row == 0 ? U'\u2510' : row == rows - 1 ? U'\u2518' : U'\u2502';
            EXPECT_EQ(cells[19].ch, edge)
                << "row " << row << ": " << model.lineText(row).toStdString();
            EXPECT_EQ(cells[20].ch, 0u) << "row " << row;
        }
    }
}

// Clusters are bounded: a run of code points that all join one cluster keeps a few, and the
// screen goes on as usual after it.
TEST(GraphemeCluster, AnEndlessClusterIsCut) {
    std::string flood = "a";
    for (int i = 0; i < 20000; ++i)
        flood += "\xcc\x81";
    std::string zwj = "\xf0\x9f\x91\xa9";
    for (int i = 0; i < 5000; ++i)
        zwj += "\xe2\x80\x8d\xf0\x9f\x91\xa9";
    ScreenModel model(4, 20);
    model.feed(flood.data(), flood.size());
    model.feed("|", 1);
    model.feed(zwj.data(), zwj.size());
    model.feed("|", 1);
    EXPECT_EQ(model.cursor().col, 5);
    EXPECT_LT(model.lineText(0).size(), 200);
}

} // namespace
} // namespace shellglass
