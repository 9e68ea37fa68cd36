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
#include "components/WrappedLabel.h"
#include "theme/StudioIcons.h"
#include "theme/StudioTheme.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextDocument>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>

using Studio::Role;

namespace {

reelbase::ZuzaApproval approval(const std::string& status) {
    reelbase::ZuzaApproval a;
    a.status = status;
    return a;
}

TEST(WrappedLabelTest, BreaksOnlyAtSpacesSlashesAndLineBreaks) {
    // A monospaced font makes a line exactly `columns` characters wide.
    const QFontMetricsF metrics(Studio::monoFont(12));
    const qreal cell = metrics.horizontalAdvance(QStringLiteral("x"));
    struct Case {
        const char* text;
        int columns;
        QStringList lines;
    };
    const Case cases[] = {
        {"Could not read /home/me/film-project.json",
         20,
         {"Could not read /", "home/me/", "film-project.json"}},
        {"film-project.json is missing", 18, {"film-project.json", "is missing"}},
        {"a-b-c-d e-f-g-h", 10, {"a-b-c-d", "e-f-g-h"}},
        {"one   two", 5, {"one", "two"}},
        {"stderr:\nline two\n\nend", 30, {"stderr:", "line two", "", "end"}},
        {"abcdefghij", 4, {"abcd", "efgh", "ij"}},
        {"fits on one line", 40, {"fits on one line"}},
        {"", 10, {""}},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(WrappedLabel::wrap(text, metrics, cell * c.columns + 0.5), c.lines) << c.text;
    }
}

TEST(WrappedLabelTest, TakesTheHeightOfItsLines) {
    WrappedLabel label;
    label.setFont(Studio::monoFont(12));
    const QFontMetricsF metrics(label.font());
    const int width = int(metrics.horizontalAdvance(QStringLiteral("x")) * 20 + 0.5);
    label.setText(QStringLiteral("Could not read /home/me/film-project.json"));
    EXPECT_TRUE(label.hasHeightForWidth());
    EXPECT_EQ(label.heightForWidth(width), int(std::ceil(3 * metrics.lineSpacing())));
    label.resize(width, label.heightForWidth(width));
    EXPECT_EQ(label.lines().size(), 3);
}

TEST(StatusBadgeTest, DotAndLabelFollowTheWord) {
    struct Case {
        const char* word;
        Role dot;
        const char* label;
    };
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
    EXPECT_GT(large.sizeHint().width(), small.sizeHint().width());
}

TEST(GateRailTest, FiveRowsInOrderWhateverTheApprovals) {
    GateRail rail;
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
    const QColor top = image.pixelColor(52, 3);
    const QColor pass = Studio::color(Role::Pass);
    EXPECT_NEAR(top.green(), pass.green(), 30);
    EXPECT_GT(top.green(), top.red());
}

TEST(ProofChecklistTest, TenRowsInFixedOrderWithTheirFlags) {
    const char* titles[] = {"Creation canon",           "Selected clips",     "Playable assembly",
                            "Dialogue intelligibility", "Sound and loudness", "Caption sidecars",
                            "Visual inspection",        "Independent review", "Human decision",
                            "Delivery manifest"};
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
    card->setValues(QStringLiteral("<b>Shots</b>"), QStringLiteral("13"), QStringLiteral("a&b"));
    EXPECT_EQ(card->value(), QStringLiteral("13"));
    EXPECT_EQ(card->detail(), QStringLiteral("a&b"));
    EXPECT_GT(card->width(), 400);
    for (auto* label : card->findChildren<QLabel*>()) {
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
    }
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
    EXPECT_GE(stage->height(), 380);
    EXPECT_EQ(stage->detail(), QStringLiteral("<i>later</i>"));
}

TEST(StudioBackdropTest, GlowIsStrongestAtTheTopLeftAndGoneFarAway) {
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

// The text a tooltip shows: Qt reads it as rich text when it looks like markup.
QString shownToolTip(const QString& tip) {
    if (!Qt::mightBeRichText(tip)) {
        return tip;
    }
    QTextDocument document;
    document.setHtml(tip);
    return document.toPlainText();
}

TEST(ElidedLabelTest, TooltipShowsTheStoredTextExactly) {
    const QString texts[] = {
        QStringLiteral("a & b"),
        QStringLiteral("<b>bold</b> & &amp; stay as typed"),
        QStringLiteral("/films/<i>x</i>/run.json"),
        QStringLiteral("two  spaces and\na break <br>"),
        QStringLiteral("plain"),
        QString(),
    };
    ElidedLabel label;
    for (const QString& text : texts) {
        label.setText(text);
        EXPECT_EQ(label.text(), text);
        EXPECT_EQ(shownToolTip(label.toolTip()), text) << text.toStdString();
    }
}

} // namespace
