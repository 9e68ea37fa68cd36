/*
 * Exercises the studio's widgets through their static helpers and through real widget instances,
 * mostly as tables of cases looped under SCOPED_TRACE or a streamed message that names the failing
 * case. Layout and selection checks use the monospaced font from Studio::monoFont, so one column
 * is a fixed advance and a line's width follows from its character count. Interactive tests show
 * the widgets and drive them with synthetic mouse and key events from QTest. The copy checks clear
 * the application clipboard and then read it back. The two helpers at the top turn a tooltip into
 * the text a user would read and build an approval from a bare status.
 */
#include "components/ElidedLabel.h"
#include "components/EmptyStage.h"
#include "components/GateRail.h"
#include "components/GateRow.h"
#include "components/MetricCard.h"
#include "components/ProofChecklist.h"
#include "components/ProofChecklistRow.h"
#include "components/ProofDial.h"
#include "components/StatusBadge.h"
#include "components/StudioBackdrop.h"
#include "components/StudioTextEditor.h"
#include "components/WrappingLabel.h"
#include "theme/StudioIcons.h"
#include "theme/StudioTheme.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextDocument>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using Studio::Role;

namespace {

// The text a tooltip shows: Qt reads it as rich text when it looks like markup.
QString shownToolTip(const QString& tip) {
    // Qt::mightBeRichText is a heuristic: text it does not take for markup is shown as is.
    // Otherwise the tip is parsed as HTML and flattened, so an escaped "a &amp; b" compares equal
    // to the typed "a & b".
    if (!Qt::mightBeRichText(tip)) {
        return tip;
    }
    QTextDocument document;
    document.setHtml(tip);
    return document.toPlainText();
}

// Only the status is set; every other field keeps its default.
reelbase::ZuzaApproval approval(const std::string& status) {
    reelbase::ZuzaApproval a;
    a.status = status;
    return a;
}

using Rule = WrappingLabel::BreakRule;
// Passed as a label's line limit to mean no cap at all.
constexpr int unlimited = WrappingLabel::unlimited;

TEST(WrappingLabelTest, LinesFollowTheBreakRuleAndTheLimit) {
    // A monospaced font makes a line exactly `columns` characters wide.
    const QFont font = Studio::monoFont(12);
    const QFontMetricsF metrics(font);
    // Width of one character; with a monospaced font, n characters are exactly n * cell wide.
    const qreal cell = metrics.horizontalAdvance(QStringLiteral("x"));
    // U+2026, the single-character ellipsis that a cut last line must end with.
    const QString ellipsis(QChar(0x2026));
    struct Case {
        const char* text;
        Rule rule;
        int limit;
        int columns;
        QStringList lines; // a last line "…" stands for one cut with an ellipsis
    };
    // Worked example: at 20 columns, "Could not read /" is 16 characters and adding "home/" would
    // make 21, so the line breaks after the slash. "home/me/film-project.json" is 25, so it splits
    // after "me/". With a limit of 2, the second line becomes the lone "…" marker.
    const Case cases[] = {
        // Only at spaces, after slashes and at the text's own breaks; never at a hyphen.
        {"Could not read /home/me/film-project.json",
         Rule::AtSpacesAndSlashes,
         unlimited,
         20,
         {"Could not read /", "home/me/", "film-project.json"}},
        {"film-project.json is missing",
         Rule::AtSpacesAndSlashes,
         unlimited,
         18,
         {"film-project.json", "is missing"}},
        {"a-b-c-d e-f-g-h", Rule::AtSpacesAndSlashes, unlimited, 10, {"a-b-c-d", "e-f-g-h"}},
        {"one   two", Rule::AtSpacesAndSlashes, unlimited, 5, {"one", "two"}},
        {"stderr:\nline two\n\nend",
         Rule::AtSpacesAndSlashes,
         unlimited,
         30,
         {"stderr:", "line two", "", "end"}},
        {"abcdefghij", Rule::AtSpacesAndSlashes, unlimited, 4, {"abcd", "efgh", "ij"}},
        {"fits on one line", Rule::AtSpacesAndSlashes, unlimited, 40, {"fits on one line"}},
        {"", Rule::AtSpacesAndSlashes, unlimited, 10, {}},
        {"Could not read /home/me/film-project.json",
         Rule::AtSpacesAndSlashes,
         2,
         20,
         {"Could not read /", "…"}},
        // At word boundaries, inside a word only when it is wider than the line.
        {"word", Rule::Anywhere, 2, 14, {"word"}},
        {"word word word word word word word word word",
         Rule::Anywhere,
         2,
         14,
         {"word word word", "…"}},
        {"word word word word word", Rule::Anywhere, 2, 14, {"word word word", "word word"}},
        {"abcdefghij", Rule::Anywhere, unlimited, 4, {"abcd", "efgh", "ij"}},
        {"stderr:\nline two", Rule::Anywhere, unlimited, 30, {"stderr:", "line two"}},
        {"fits\n", Rule::Anywhere, 1, 30, {"fits"}},
        // A text that exactly fills its limit is whole: not cut, its spaces kept.
        {"first line\nsecond  line", Rule::Anywhere, 2, 30, {"first line", "second  line"}},
        {"first line\nsecond  line",
         Rule::AtSpacesAndSlashes,
         2,
         30,
         {"first line", "second  line"}},
        {"abcdefgh", Rule::Anywhere, 2, 4, {"abcd", "efgh"}},
        // Markup stays text.
        {"<b>a & b</b>", Rule::Anywhere, 2, 100, {"<b>a & b</b>"}},
        {"", Rule::Anywhere, 2, 14, {}},
    };
    // A text of a megabyte under a limit: the lines shown, whatever follows them.
    const std::string huge = [] {
        // 200,000 copies of "word " make one megabyte; only the capped lines are expected back.
        std::string text;
        for (int i = 0; i < 200000; ++i) {
            text += "word ";
        }
        return text;
    }();
    // Two short words around 5,000 spaces; with one line of 3 columns, only an ellipsis-ended line
    // is expected.
    const std::string spaced = "ab" + std::string(5000, ' ') + "cd";
    const Case longer[] = {
        {huge.c_str(), Rule::Anywhere, 2, 14, {"word word word", "…"}},
        {huge.c_str(), Rule::AtSpacesAndSlashes, 1, 14, {"…"}},
        // Spaces fold on the last line, however many there are.
        {spaced.c_str(), Rule::AtSpacesAndSlashes, 1, 3, {"…"}},
    };
    // Both tables go into one vector so that a single loop checks them; the long cases point into
    // huge and spaced, which outlive the loop.
    std::vector<Case> all(std::begin(cases), std::end(cases));
    all.insert(all.end(), std::begin(longer), std::end(longer));
    for (const Case& c : all) {
        const QString text = QString::fromUtf8(c.text);
        // Only the first 60 characters go into the trace, so the megabyte case does not flood the
        // failure output.
        SCOPED_TRACE(std::string(c.text).substr(0, 60));
        // Half a pixel of slack lets a line of exactly `columns` characters fit despite rounding
        // in the advances.
        const qreal width = cell * c.columns + 0.5;
        const QStringList lines = WrappingLabel::layoutLines(text, font, width, c.rule, c.limit);
        // A case is cut when its expected last line is the lone ellipsis marker.
        const bool cut = !c.lines.isEmpty() && c.lines.back() == ellipsis;
        ASSERT_EQ(lines.size(), c.lines.size()) << lines.join(u'|').toStdString();
        for (qsizetype i = 0; i < lines.size(); ++i) {
            // For a cut line, how much text comes before the ellipsis depends on elision, so only
            // the ending and the fit within the width are checked.
            if (cut && i + 1 == lines.size()) {
                EXPECT_TRUE(lines[i].endsWith(ellipsis)) << lines[i].toStdString();
                EXPECT_LE(metrics.horizontalAdvance(lines[i]), width);
            } else {
                EXPECT_EQ(lines[i], c.lines[i]);
            }
        }
        // The same text goes through a real label: linesForWidth must agree with the static
        // layoutLines. After a resize, isClamped must be true exactly for the cut cases.
        WrappingLabel label(c.rule, c.limit);
        label.setFont(font);
        label.setText(text);
        EXPECT_EQ(label.linesForWidth(int(width)), lines);
        label.resize(int(width), 100);
        EXPECT_EQ(label.isClamped(), cut);
    }
}

TEST(WrappingLabelTest, TakesTheHeightOfItsLinesAndTheirSpacing) {
    const QString path = QStringLiteral("Could not read /home/me/film-project.json");
    const QString words = QStringLiteral("word word word word word word word word word");
    struct Case {
        Rule rule;
        int limit;
        qreal spacing;
        QString text;
        int lines;
    };
    // At 20 columns, the path breaks into 3 lines as above. "word word word word" is 19
    // characters, so nine words take 3 lines, or 2 under a limit of 2; empty text takes none.
    const Case cases[] = {
        {Rule::AtSpacesAndSlashes, unlimited, 0, path, 3},
        {Rule::AtSpacesAndSlashes, unlimited, 5, path, 3},
        {Rule::Anywhere, 2, 0, words, 2},
        {Rule::Anywhere, unlimited, 5, words, 3},
        {Rule::Anywhere, unlimited, 5, QStringLiteral("word"), 1},
        {Rule::Anywhere, 2, 5, QString(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " spacing " + std::to_string(c.spacing));
        WrappingLabel label(c.rule, c.limit);
        label.setFont(Studio::monoFont(12));
        label.setLineSpacing(c.spacing);
        label.setText(c.text);
        const QFontMetricsF metrics(label.font());
        const int width = int(metrics.horizontalAdvance(QStringLiteral("x")) * 20 + 0.5);
        EXPECT_TRUE(label.hasHeightForWidth());
        // Expected height: each line's font spacing plus the extra spacing between lines, rounded
        // up. For 3 lines with spacing 5 that is 3 * lineSpacing + 10; an empty text is 0 high.
        const int height =
            c.lines == 0
                ? 0
                : int(std::ceil(c.lines * metrics.lineSpacing() + (c.lines - 1) * c.spacing));
        EXPECT_EQ(label.heightForWidth(width), height);
        // After the label is resized to its own height for that width, lines() must report the
        // same count.
        label.resize(width, label.heightForWidth(width));
        EXPECT_EQ(label.lines().size(), c.lines);
    }
}

TEST(WrappingLabelTest, OnlyACutTextHasTheWholeTextAsItsTooltip) {
    // Markup, entities, double spaces, a newline and a literal <br>; the tooltip must give each
    // one back exactly as typed.
    const QString texts[] = {
        QStringLiteral("<b>bold</b> & &amp; stay as typed, and so does the rest of this text"),
        QStringLiteral("two  spaces and\na break <br> in a text that needs more than two lines"),
    };
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        WrappingLabel label(Rule::Anywhere, 2);
        label.setText(text);
        label.show();
        // The whole text's single-line width plus 20 px. A quarter of that needs more than two
        // lines, so the label cuts. At the full width the text fits and is not cut.
        const int wide = label.fontMetrics().horizontalAdvance(text) + 20;
        label.resize(wide / 4, 40);
        ASSERT_TRUE(label.isClamped());
        // The tooltip of a cut label must read, once Qt renders it, as the original text.
        EXPECT_EQ(shownToolTip(label.toolTip()), text);
        label.resize(wide, 40); // all of it fits now
        EXPECT_FALSE(label.isClamped());
        // Once nothing is cut, the label clears the tooltip it set.
        EXPECT_EQ(label.toolTip(), QString());
    }
    // A label with no limit never cuts and keeps a tooltip given to it.
    WrappingLabel free(Rule::Anywhere);
    free.show();
    free.setToolTip(QStringLiteral("given"));
    free.setText(texts[0]);
    free.resize(30, 40);
    EXPECT_FALSE(free.isClamped());
    EXPECT_EQ(free.toolTip(), QStringLiteral("given"));
}

// A selectable label in a monospaced font, so a column is a fixed number of pixels.
struct Selectable {
    // Spacing defaults to 4 px. The label is sized to its height for width so that every line is
    // visible, and it is shown so that mouse events reach it.
    explicit Selectable(const QString& text, int columns, int limit = unlimited, qreal spacing = 4)
        : label(Rule::Anywhere, limit) {
        label.setFont(Studio::monoFont(12));
        label.setLineSpacing(spacing);
        label.setSelectable(true);
        label.setText(text);
        const QFontMetricsF metrics(label.font());
        cell = metrics.horizontalAdvance(QStringLiteral("x"));
        lineHeight = metrics.lineSpacing();
        // Rounded up so that `columns` characters always fit on one line.
        const int width = int(std::ceil(cell * columns));
        label.resize(width, label.heightForWidth(width));
        label.show();
    }
    // The boundary before `column` on `line`, at `dy` below the line's top (its middle if < 0).
    QPoint at(int line, int column, qreal dy = -1) const {
        const qreal y = line * (lineHeight + label.lineSpacing()) + (dy < 0 ? lineHeight / 2 : dy);
        return {int(std::lround(column * cell)), int(y)};
    }
    void drag(QPoint from, QPoint to) {
        QTest::mousePress(&label, Qt::LeftButton, {}, from);
        QTest::mouseMove(&label, to);
        QTest::mouseRelease(&label, Qt::LeftButton, {}, to);
    }
    // The clipboard is cleared first, so a value left by an earlier case cannot pass the check.
    QString copied() {
        QGuiApplication::clipboard()->clear();
        QTest::keyClick(&label, Qt::Key_C, Qt::ControlModifier);
        return QGuiApplication::clipboard()->text();
    }

    WrappingLabel label;
    qreal cell = 0;
    qreal lineHeight = 0;
};

TEST(WrappingLabelTest, ADragSelectsExactlyTheTextUnderItAndCtrlCCopiesIt) {
    const QString text = QStringLiteral("alpha beta gamma delta");
    const QString longer = QStringLiteral("alpha beta gamma delta epsilon zeta");
    struct Case {
        const char* name;
        QString text;
        int limit;
        QPoint from, to; // (line, column)
        qreal dy;        // where in the line the drag ends, -1 for its middle
        QString selected;
    };
    // At 12 columns, the text lays out as "alpha beta" and "gamma delta", so (0,6)-(0,10) is
    // "beta". A drag over the break yields "beta gamma", with the break copied as one space. The
    // longer text keeps "gamma delta…" as its cut second line.
    const Case cases[] = {
        {"part of a line", text, unlimited, {0, 6}, {0, 10}, -1, QStringLiteral("beta")},
        {"over the break", text, unlimited, {0, 6}, {1, 5}, -1, QStringLiteral("beta gamma")},
        {"backwards", text, unlimited, {1, 5}, {0, 6}, -1, QStringLiteral("beta gamma")},
        // The space added between lines belongs to the line above it.
        {"into the spacing", text, unlimited, {0, 0}, {0, 5}, 0, QStringLiteral("alpha")},
        {"the cut last line", longer, 2, {1, 0}, {1, 5}, -1, QStringLiteral("gamma")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Selectable s(c.text, 12, c.limit);
        ASSERT_EQ(s.label.lines().size(), 2);
        const qreal dy = c.dy < 0 ? -1 : s.lineHeight + 3; // 3 px into the 4 px spacing
        // Each Case point holds (line, column), so x() is the line and y() the column.
        s.drag(s.at(c.from.x(), c.from.y()), s.at(c.to.x(), c.to.y(), dy));
        EXPECT_EQ(s.label.selectedText(), c.selected);
        EXPECT_EQ(s.copied(), c.selected);
    }

    // Shift-click extends the selection from where it began.
    Selectable s(text, 12);
    s.drag(s.at(0, 6), s.at(0, 8));
    QTest::mouseClick(&s.label, Qt::LeftButton, Qt::ShiftModifier, s.at(1, 5));
    EXPECT_EQ(s.label.selectedText(), QStringLiteral("beta gamma"));
    // A plain click drops it; Ctrl+C with nothing selected is left to the widgets around.
    QTest::mouseClick(&s.label, Qt::LeftButton, {}, s.at(0, 2));
    EXPECT_FALSE(s.label.hasSelectedText());
    // Sent directly so that isAccepted can be read: with no selection, the label must leave the
    // event unaccepted for its parents.
    QKeyEvent copy(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
    QApplication::sendEvent(&s.label, &copy);
    EXPECT_FALSE(copy.isAccepted());
    // An unselectable label keeps no selection.
    s.label.selectAll();
    s.label.setSelectable(false);
    EXPECT_FALSE(s.label.hasSelectedText());
    s.drag(s.at(0, 0), s.at(0, 5));
    EXPECT_FALSE(s.label.hasSelectedText());
}

TEST(WrappingLabelTest, ADoubleClickSelectsTheWordUnderIt) {
    const struct {
        int line, column;
        const char* word;
    } cases[] = {
        {0, 6, "long"}, // inside a word
        {0, 5, "long"}, // at its start
        {1, 1, "S03"},  // a hyphen ends a word
        {1, 9, "now"},  // just after the last word
        {0, 3, "the"},  // just after a word, before a space
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        // At 12 columns, the text lays out as "the long" and "S03-a now"; each case double-clicks
        // at one boundary.
        Selectable s(QStringLiteral("the long\nS03-a now"), 12);
        QTest::mouseDClick(&s.label, Qt::LeftButton, {}, s.at(c.line, c.column));
        EXPECT_EQ(s.label.selectedText(), QString::fromUtf8(c.word));
    }
}

TEST(WrappingLabelTest, ALongIdBreaksAtTheEdgeAndIsCopiedWhole) {
    const QString id =
        QStringLiteral("S03_harbour_at_night_wide_establishing_take_0042_v0007_final");
    // Sixty characters with no space cannot fit a 16-column line, so the label must break inside
    // the id.
    ASSERT_EQ(id.size(), 60);
    const QString text = QStringLiteral("Plan ") + id;
    Selectable s(text, 16);
    EXPECT_EQ(s.label.focusPolicy(), Qt::ClickFocus) << "never a Tab stop";
    const QStringList lines = s.label.lines();
    // "Plan" then 60 characters over 16-column lines gives lines of 4, 16, 16, 16 and 12
    // characters.
    ASSERT_GE(lines.size(), 4);
    EXPECT_EQ(lines[1].size(), 16) << "cut where the line is full";
    for (const QString& line : lines) {
        EXPECT_LE(line.size(), 16) << line.toStdString();
    }
    // Joining without separators gives "Plan" + id: the space at the first break is dropped from
    // the lines, and no character inside the id goes missing.
    EXPECT_EQ(lines.join(QString()), QStringLiteral("Plan") + id) << "no character lost";

    // From before the first character to past the last line's end.
    s.drag(s.at(0, 0), QPoint(s.label.width() + 5, s.label.height() + 5));
    EXPECT_EQ(s.copied(), text);
    s.drag(s.at(1, 0), QPoint(s.label.width() + 5, s.label.height() + 5));
    EXPECT_EQ(s.copied(), id);
    s.label.clearSelection();
    // Ctrl+A selects the whole text again after the selection was cleared.
    QTest::keyClick(&s.label, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(s.label.selectedText(), text);
}

TEST(StatusBadgeTest, DotAndLabelFollowTheWord) {
    struct Case {
        const char* word;
        Role dot;
        const char* label;
    };
    // Status words are matched case-sensitively: "Completed" does not get the Pass dot. An unknown
    // word shows as a readable label with the secondary dot, as "in_review" becomes "In review".
    const Case cases[] = {
        {"", Role::Secondary, "Idle"},
        {"pending", Role::Secondary, "Awaiting you"},
        {"completed", Role::Pass, "Complete"},
        {"approved", Role::Pass, "Approved"},
        {"running", Role::Accent, "Running"},
        {"ready", Role::Accent, "Ready"},
        {"revision-required", Role::Fail, "Revision required"},
        {"failed", Role::Fail, "Failed"},
        {"Completed", Role::Secondary, "Completed"},
        {"in_review", Role::Secondary, "In review"},
    };
    for (const auto& c : cases) {
        StatusBadge badge(QString::fromUtf8(c.word));
        EXPECT_EQ(StatusBadge::dotRole(badge.status()), c.dot) << c.word;
        EXPECT_EQ(badge.label(), QString::fromUtf8(c.label)) << c.word;
    }
    // The capsule grows with its label.
    StatusBadge small(QStringLiteral("ready"));
    StatusBadge large(QStringLiteral("revision-required"));
    // The capsule for a longer label must report a wider size hint.
    EXPECT_GT(large.sizeHint().width(), small.sizeHint().width());
}

TEST(GateRailTest, FiveRowsInOrderWhateverTheApprovals) {
    GateRail rail;
    // The approvals are given out of order and keyed by gate name. The rail must still order its
    // five fixed gates and report nullopt for the two gates that have no approval.
    rail.setApprovals({{"production", approval("revision-required")},
                       {"colour", approval("pending")},
                       {"brief", approval("approved")},
                       {"treatment", approval("pending")}});
    const GateRail::Statuses statuses = rail.currentStatuses();
    ASSERT_EQ(statuses.size(), 5u);
    EXPECT_EQ(statuses[0], QStringLiteral("approved"));
    EXPECT_EQ(statuses[1], QStringLiteral("pending"));
    EXPECT_EQ(statuses[2], QStringLiteral("revision-required"));
    EXPECT_EQ(statuses[3], std::nullopt);
    EXPECT_EQ(statuses[4], std::nullopt);

    struct Expect {
        const char* name;
        const char* label;
        const char* symbol;
        qreal circle;
    };
    // The three gates with a status use a 0.16 circle opacity and the two without use 0.10. A
    // revision-required gate shows "Upcoming" with a lock.
    const Expect rows[] = {
        {"Brief", "Approved", "checkmark", 0.16},
        {"Treatment", "Awaiting you", "hand.raised.fill", 0.16},
        {"Production", "Upcoming", "lock.fill", 0.16},
        {"Picture lock", "Upcoming", "lock.fill", 0.10},
        {"Delivery", "Upcoming", "lock.fill", 0.10},
    };
    for (int i = 0; i < 5; ++i) {
        const GateRow* row = rail.row(i);
        EXPECT_EQ(row->name(), QString::fromUtf8(rows[i].name));
        EXPECT_EQ(row->statusLabel(), QString::fromUtf8(rows[i].label)) << i;
        EXPECT_EQ(row->symbol(), QString::fromUtf8(rows[i].symbol)) << i;
        EXPECT_DOUBLE_EQ(row->circleOpacity(), rows[i].circle) << i;
    }
    // Both revision-required and no status at all fall back to the secondary tint.
    EXPECT_EQ(GateRow::look(QStringLiteral("revision-required")).tint, Role::Secondary);
    EXPECT_EQ(GateRow::look(std::nullopt).tint, Role::Secondary);
}

TEST(GateRailTest, ApprovingAGateSwapsItsSymbolWithTheReplaceEffect) {
    GateRail rail;
    rail.show();
    rail.setApprovals({{"brief", approval("pending")}});
    EXPECT_EQ(rail.row(0)->symbol(), QStringLiteral("hand.raised.fill"));
    rail.setApprovals({{"brief", approval("approved")}});
    EXPECT_EQ(rail.row(0)->symbol(), QStringLiteral("checkmark"));
    EXPECT_EQ(rail.row(0)->statusLabel(), QStringLiteral("Approved"));
    // Painting mid-animation must work (both glyphs are drawn).
    EXPECT_FALSE(rail.grab().isNull());
}

TEST(ProofDialTest, ValuesTable) {
    struct Case {
        int completed, total;
        double progress;
        Role tint;
        double sweep;
    };
    // Progress is completed / total, and 0 when total is 0. The sweep is progress times 360, held
    // within 0 to 360: 9/10 gives 324, 12/10 gives 360 and -2/10 gives 0. The Pass tint appears
    // only in cases where completed reaches a nonzero total.
    const Case cases[] = {
        {0, 0, 0.0, Role::Accent, 0},    {10, 10, 1.0, Role::Pass, 360},
        {9, 10, 0.9, Role::Accent, 324}, {12, 10, 1.2, Role::Pass, 360},
        {0, 10, 0.0, Role::Accent, 0},   {3, 0, 0.0, Role::Accent, 0},
        {-2, 10, -0.2, Role::Accent, 0}, {1, 1, 1.0, Role::Pass, 360},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(ProofDial::progress(c.completed, c.total), c.progress)
            << c.completed << "/" << c.total;
        EXPECT_EQ(ProofDial::tint(c.completed, c.total), c.tint) << c.completed << "/" << c.total;
        EXPECT_NEAR(ProofDial::sweepDegrees(ProofDial::progress(c.completed, c.total)), c.sweep,
                    1e-9);
    }
    ProofDial dial(12, 10);
    EXPECT_EQ(dial.centreText(), QStringLiteral("12"));
    EXPECT_EQ(dial.totalText(), QStringLiteral("of 10"));
    EXPECT_EQ(dial.sizeHint(), QSize(104, 104));
}

TEST(ProofDialTest, AFullRingPaintsInThePassColourAtTheTop) {
    ProofDial dial(10, 10);
    dial.resize(104, 104);
    const QImage image = dial.grab().toImage();
    // Horizontal centre, 3 px below the top of the 104 px dial, where the test expects the ring's
    // stroke.
    const QColor top = image.pixelColor(52, 3);
    const QColor pass = Studio::color(Role::Pass);
    // A tolerance of 30 on green allows for antialiasing; green must also beat red.
    EXPECT_NEAR(top.green(), pass.green(), 30);
    EXPECT_GT(top.green(), top.red());
}

TEST(ProofDialTest, TheFirstValuesShowAtRestAndOnlyACountChangeMoves) {
    ProofDial dial;
    dial.resize(104, 104);
    dial.show();
    // The first values a dial receives are shown at once, without animating.
    dial.setValues(7, 10); // a page just built gets its snapshot
    EXPECT_FALSE(dial.isAnimating());
    EXPECT_EQ(dial.centreText(), QStringLiteral("7"));
    dial.setValues(7, 12);
    EXPECT_FALSE(dial.isAnimating()) << "a new total alone is taken at once";
    EXPECT_EQ(dial.totalText(), QStringLiteral("of 12"));
    dial.setValues(8, 12);
    EXPECT_TRUE(dial.isAnimating());
    EXPECT_EQ(dial.centreText(), QStringLiteral("8"));

    // Values given to the constructor count as the first ones, so the next count change animates.
    ProofDial given(3, 10); // values from the start are already shown
    given.show();
    given.setValues(4, 10);
    EXPECT_TRUE(given.isAnimating());
}

TEST(ProofChecklistTest, ARowsSymbolAndTitleAreOneLabelInOneColour) {
    // A filled symbol, so its fullest pixel is the colour itself.
    ProofChecklistRow row(QStringLiteral("Delivery manifest"),
                          QStringLiteral("checkmark.circle.fill"));
    row.resize(320, row.sizeHint().height());
    const QImage image = row.grab().toImage();
    // The symbol sits between the proved mark (15 px and a 10 px gap) and the title.
    int fullest = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 26; x < 40; ++x) {
            fullest = std::max(fullest, image.pixelColor(x, y).alpha());
        }
    }
    EXPECT_NEAR(fullest, Studio::color(Role::Primary).alpha(), 3)
        << "the label's colour, not the secondary " << Studio::color(Role::Secondary).alpha();
}

TEST(ProofChecklistTest, TenRowsInFixedOrderWithTheirFlags) {
    const char* titles[] = {"Creation canon",           "Selected clips",     "Playable assembly",
                            "Dialogue intelligibility", "Sound and loudness", "Caption sidecars",
                            "Visual inspection",        "Independent review", "Human decision",
                            "Delivery manifest"};
    // A default proof has no flags set; `all` sets all ten; `some` sets only sound and
    // humanReview, which the later checks find at rows 4 and 8.
    reelbase::ZuzaProof none;
    reelbase::ZuzaProof all{true, true, true, true, true, true, true, true, true, true};
    reelbase::ZuzaProof some;
    some.sound = true;
    some.humanReview = true;
    for (const auto* proof : {&none, &all, &some}) {
        const auto rows = ProofChecklist::rows(*proof);
        ASSERT_EQ(rows.size(), 10u);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].title, QString::fromUtf8(titles[i]));
            EXPECT_TRUE(Studio::hasSymbol(rows[i].symbol)) << rows[i].symbol.toStdString();
        }
        int proved = 0;
        for (const auto& r : rows) {
            proved += r.proved ? 1 : 0;
        }
        // The number of proved rows must match the proof's own completedCount.
        EXPECT_EQ(proved, proof->completedCount());
    }
    EXPECT_TRUE(ProofChecklist::rows(some)[4].proved);
    EXPECT_TRUE(ProofChecklist::rows(some)[8].proved);
    EXPECT_FALSE(ProofChecklist::rows(some)[9].proved);
}

TEST(ProofChecklistTest, ProvingAFlagReplacesItsMark) {
    ProofChecklist list;
    list.show();
    list.setProof(reelbase::ZuzaProof{});
    // Row 2 is "Playable assembly": it stays a plain circle marked Pending until the assembly flag
    // is set.
    EXPECT_EQ(list.rowWidget(2)->markSymbol(), QStringLiteral("circle"));
    EXPECT_EQ(list.rowWidget(2)->stateText(), QStringLiteral("Pending"));
    reelbase::ZuzaProof proof;
    proof.assembly = true;
    list.setProof(proof);
    EXPECT_EQ(list.rowWidget(2)->markSymbol(), QStringLiteral("checkmark.circle.fill"));
    EXPECT_EQ(list.rowWidget(2)->stateText(), QStringLiteral("Proved"));
    EXPECT_EQ(list.rowWidget(3)->markSymbol(), QStringLiteral("circle"));
}

TEST(MetricCardTest, ShowsItsTextsVerbatimAndTakesTheWidth) {
    QWidget host;
    auto* layout = new QVBoxLayout(&host);
    auto* card = new MetricCard(QStringLiteral("<b>Shots</b>"), QStringLiteral("12"),
                                QStringLiteral("planned"), &host);
    layout->addWidget(card);
    host.resize(500, 200);
    host.show();
    // The new values include markup and an ampersand; every label must be plain text, so they show
    // verbatim.
    card->setValues(QStringLiteral("<b>Shots</b>"), QStringLiteral("13"), QStringLiteral("a&b"));
    EXPECT_EQ(card->value(), QStringLiteral("13"));
    EXPECT_EQ(card->detail(), QStringLiteral("a&b"));
    EXPECT_GT(card->width(), 400);
    for (auto* label : card->findChildren<QLabel*>()) {
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
    }
}

// Made as tall as the tallest card of its row, a card keeps its texts together at the top, as
// they stand at its own height.
TEST(MetricCardTest, ACardTallerThanItsTextsKeepsThemOnTop) {
    MetricCard card(QStringLiteral("Shots"), QStringLiteral("12"),
                    QStringLiteral("planned across four scenes"));
    const int width = 240;
    // The natural height comes from heightForWidth when the card has one, and otherwise from the
    // size hint.
    const int natural =
        card.hasHeightForWidth() ? card.heightForWidth(width) : card.sizeHint().height();
    card.resize(width, natural);
    card.show();
    QApplication::processEvents();
    // Collects every child's geometry, so that the rects at rest can be compared after the card
    // grows.
    const auto texts = [&] {
        std::vector<QRect> rects;
        for (const QWidget* child : card.findChildren<QWidget*>()) {
            rects.push_back(child->geometry());
        }
        return rects;
    };
    const std::vector<QRect> atRest = texts();
    ASSERT_GE(atRest.size(), 3u);

    card.resize(width, natural + 160);
    QApplication::processEvents();
    // Growing the card by 160 px must leave every child where it was.
    EXPECT_EQ(texts(), atRest) << "the texts spread over the taller card";
}

TEST(StudioTextEditorTest, PlaceholderFollowsTheTextAndLetsClicksThrough) {
    QWidget host;
    auto* layout = new QVBoxLayout(&host);
    auto* field = new StudioTextEditor(QStringLiteral("The idea"),
                                       Studio::font(Studio::TextStyle::Body), 124, &host);
    layout->addWidget(field);
    host.resize(400, 60);
    host.show();
    EXPECT_GE(field->height(), 124);
    EXPECT_TRUE(field->isPlaceholderVisible());
    // The placeholder sits 15 px from the left and 10 px from the top of the field.
    EXPECT_EQ(field->placeholderLabel()->geometry().topLeft(), QPoint(15, 10));

    const struct {
        const char* text;
        bool placeholder;
    } cases[] = {{"a", false}, {"", true}, {" ", false}, {"\n", false}, {"", true}};
    for (const auto& c : cases) {
        field->setText(QString::fromUtf8(c.text));
        EXPECT_EQ(field->isPlaceholderVisible(), c.placeholder) << '"' << c.text << '"';
    }
    QTest::keyClicks(field->editor(), QStringLiteral("x"));
    EXPECT_EQ(field->text(), QStringLiteral("x"));
    EXPECT_FALSE(field->isPlaceholderVisible());

    // The placeholder takes no clicks: what lies under it is the editor.
    field->setText({});
    // The point (20, 14) lies inside the placeholder, which starts at (15, 10). The widget found
    // there must be the editor or one of its children.
    QWidget* under = field->childAt(20, 14);
    ASSERT_NE(under, nullptr);
    EXPECT_NE(under, field->placeholderLabel());
    EXPECT_TRUE(under == field->editor() || field->editor()->isAncestorOf(under));
}

TEST(StudioTextEditorTest, FocusFlagFollowsTheEditor) {
    QWidget host;
    auto* layout = new QVBoxLayout(&host);
    auto* field =
        new StudioTextEditor(QStringLiteral("Idea"), Studio::font(Studio::TextStyle::Body), 80);
    auto* other = new QPlainTextEdit;
    layout->addWidget(field);
    layout->addWidget(other);
    host.show();
    // The host is made the active window so that setFocus calls take effect.
    QApplication::setActiveWindow(&host);
    other->setFocus();
    EXPECT_FALSE(field->isFocused());
    field->editor()->setFocus();
    EXPECT_TRUE(field->isFocused());
    other->setFocus();
    EXPECT_FALSE(field->isFocused());
}

TEST(EmptyStageTest, KeepsItsHeightInAShortContainer) {
    QWidget host;
    auto* layout = new QVBoxLayout(&host);
    auto* stage = new EmptyStage(QStringLiteral("No cut yet"), QStringLiteral("<i>later</i>"),
                                 QStringLiteral("play.rectangle"), &host);
    layout->addWidget(stage);
    host.resize(600, 100);
    host.show();
    // The stage keeps at least 380 px of height inside a 100 px host.
    EXPECT_GE(stage->height(), 380);
    EXPECT_EQ(stage->detail(), QStringLiteral("<i>later</i>"));
}

// A program's whole standard error as the detail (the Pi room's, when its set-up fails): only
// its start and its end are laid out.
TEST(EmptyStageTest, AHugeDetailShowsItsStartAndItsEnd) {
    // A traceback with over a million characters between its first and last lines.
    QString detail = QStringLiteral("Traceback (most recent call last):\n");
    detail += QString(1 << 20, u'x');
    detail += QStringLiteral("\nValueError: no agent model");
    EmptyStage stage(QStringLiteral("Pi room unavailable"), QStringLiteral("short"),
                     QStringLiteral("terminal"));
    stage.setContent(QStringLiteral("Pi room unavailable"), detail, QStringLiteral("terminal"));
    EXPECT_TRUE(stage.detail().startsWith(QStringLiteral("Traceback")));
    EXPECT_TRUE(stage.detail().endsWith(QStringLiteral("ValueError: no agent model")));
    // The stored detail keeps the start and the end, yet stays under 1,000 characters.
    EXPECT_LT(stage.detail().size(), 1000);
}

TEST(StudioBackdropTest, GlowIsStrongestAtTheTopLeftAndGoneFarAway) {
    // The glow is sampled at the corner, near it, midway and far off: the first two match, red
    // fades towards the middle, and far away only the backdrop colour remains.
    const QColor corner = StudioBackdrop::colorAt({0, 0});
    const QColor near = StudioBackdrop::colorAt({30, 0});
    const QColor mid = StudioBackdrop::colorAt({400, 300});
    const QColor far = StudioBackdrop::colorAt({1000, 900});
    const QColor backdrop = Studio::color(Role::Backdrop);
    EXPECT_EQ(corner, near);
    EXPECT_GT(corner.red(), mid.red());
    EXPECT_GE(mid.red(), far.red());
    EXPECT_EQ(far.rgb(), backdrop.rgb());
}

} // namespace

namespace {

TEST(ElidedLabelTest, TooltipShowsTheStoredTextExactly) {
    const QString texts[] = {
        QStringLiteral("a & b"),
        QStringLiteral("<b>bold</b> & &amp; stay as typed"),
        QStringLiteral("/films/<i>x</i>/run.json"),
        QStringLiteral("two  spaces and\na break <br>"),
        QStringLiteral("plain"),
        QString(),
    };
    // One label is reused, so each setText must replace the previous text and tooltip. The empty
    // text must come back empty.
    ElidedLabel label;
    for (const QString& text : texts) {
        label.setText(text);
        EXPECT_EQ(label.text(), text);
        EXPECT_EQ(shownToolTip(label.toolTip()), text) << text.toStdString();
    }
}

} // namespace
