/*
 * Builds the overview page as four rows in a StudioPageFrame. The rows are a header with the idea,
 * the open-question count and the proof dial; four metric cards in an adaptive grid; the
 * department board beside a fixed-width next-move card; and the notes strip. The static helpers
 * turn snapshot data into display text without touching widgets. setSnapshot pushes one snapshot
 * into every part at once and hides the question line and the notes when they are empty.
 */
#include "pages/overview/StudioOverview.h"

#include "components/AdaptiveGridLayout.h"
#include "components/ElidedLabel.h"
#include "components/MetricCard.h"
#include "components/ProofChecklist.h"
#include "components/ProofDial.h"
#include "components/StudioPageFrame.h"
#include "components/StudioPanel.h"
#include "components/WrappingLabel.h"
#include "pages/overview/DepartmentBoard.h"
#include "pages/overview/IssueStrip.h"
#include "pages/overview/NextMoveCard.h"
#include "theme/ByteCountText.h"
#include "theme/StudioText.h"
#include "theme/StudioTheme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

namespace {
constexpr int metricMinimumWidth = 185;
constexpr int metricSpacing = 14;
constexpr int nextMoveWidth = 310;
constexpr int ideaPixelSize = 26;
constexpr qreal ideaTracking = -0.3;
constexpr int ideaLines = 4;
} // namespace

QString StudioOverview::openQuestionsLabel(std::size_t count) {
    // Zero takes the plural branch ("0 creative questions for you"), though setSnapshot hides the
    // label in that case.
    if (count == 1) {
        return tr("1 creative question for you");
    }
    return tr("%1 creative questions for you").arg(QString::number(count));
}

QString StudioOverview::durationText(std::optional<double> plannedDurationSeconds) {
    if (!plannedDurationSeconds) {
        return tr("awaiting plan");
    }
    const double planned = *plannedDurationSeconds;
    std::int64_t seconds = 0;
    // NaN, infinities, zero and negative values skip the conversion and read "0:00".
    if (std::isfinite(planned) && planned > 0) {
        seconds = Studio::saturatingInt64(std::round(planned));
    }
    const std::int64_t minutes = seconds / 60;
    // For example, 599.6 s rounds to 600, giving 10 minutes with a rest of 0, padded to "10:00".
    // Minutes are never split into hours.
    const std::int64_t rest = seconds - 60 * minutes;
    return tr("%1 planned")
        .arg(QString::number(minutes) + u':' + QString::number(rest).rightJustified(2, u'0'));
}

int StudioOverview::completedDepartments(const std::vector<reelbase::ZuzaDepartmentTask>& tasks) {
    int count = 0;
    for (const auto& task : tasks) {
        if (task.status == "succeeded" || task.status == "accepted") {
            ++count;
        }
    }
    return count;
}

std::int64_t StudioOverview::artifactBytes(const std::vector<reelbase::ZuzaArtifact>& artifacts) {
    constexpr std::int64_t most = std::numeric_limits<std::int64_t>::max();
    std::int64_t sum = 0;
    for (const auto& artifact : artifacts) {
        if (artifact.bytes <= 0) {
            continue; // only a corrupt record has a negative size
        }
        // The check compares against most - sum before adding, so the sum never overflows. With
        // sum at most - 5, an artifact of 10 bytes yields exactly most.
        sum = artifact.bytes > most - sum ? most : sum + artifact.bytes;
    }
    return sum;
}

std::array<StudioOverview::Metric, 4>
StudioOverview::metrics(const reelbase::ZuzaWorkspaceSnapshot& snapshot) {
    const auto& project = snapshot.project;
    const auto& plan = snapshot.productionPlan;
    // Shots come from the production plan when one exists, otherwise from the project's own shot
    // list. A duration is only known when there is a plan.
    const std::size_t shots = plan ? plan->shots.size() : project.shots.size();
    const std::optional<double> planned =
        plan ? std::optional<double>(plan->plannedDurationSeconds) : std::nullopt;
    return {{
        {tr("Shots"), QString::number(shots), durationText(planned)},
        {tr("Departments"),
         QString::number(completedDepartments(project.departments)) + u'/' +
             QString::number(project.departments.size()),
         tr("creative tasks complete")},
        {tr("Artifacts"), QString::number(project.artifacts.size()),
         Studio::byteCountText(artifactBytes(project.artifacts))},
        {tr("Takes"), QString::number(project.production.takesPerShot) + QChar(0x00D7),
         StudioText::displayLabel(project.production.mode) + tr(" mode")},
    }};
}

StudioOverview::StudioOverview(reelyard::StudioModel& studio, QWidget* parent)
    : QWidget(parent), m_frame(new StudioPageFrame(this)) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_frame);

    // The header: the idea and its open questions, the proof dial at the trailing edge.
    auto* header = new StudioPanel(m_frame->widget());
    auto* headerRow = new QHBoxLayout;
    headerRow->setSpacing(20);
    header->body()->addLayout(headerRow);
    auto* text = new QVBoxLayout;
    text->setSpacing(10);
    text->addWidget(Studio::makePanelTitle(tr("Now in production"), header));
    m_idea = new WrappingLabel(WrappingLabel::BreakRule::Anywhere, ideaLines, header);
    QFont ideaFont = Studio::systemFont(ideaPixelSize, QFont::DemiBold);
    ideaFont.setLetterSpacing(QFont::AbsoluteSpacing, ideaTracking);
    m_idea->setFont(ideaFont);
    m_idea->setColor(Studio::color(Studio::Role::Primary));
    text->addWidget(m_idea);
    m_questions = new ElidedLabel(header);
    m_questions->setFont(Studio::font(Studio::TextStyle::Callout));
    m_questions->setColor(Studio::color(Studio::Role::Accent));
    m_questions->setSymbol(QStringLiteral("bubble.left.and.exclamationmark.bubble.right"));
    m_questions->setElideMode(Qt::ElideRight);
    text->addWidget(m_questions);
    text->addStretch(1);
    headerRow->addLayout(text, 1);
    m_dial = new ProofDial(header);
    headerRow->addWidget(m_dial, 0, Qt::AlignTop);
    m_frame->addRow(header);

    auto* metrics = new QWidget(m_frame->widget());
    auto* grid = new AdaptiveGridLayout(metricMinimumWidth, metricSpacing, metrics);
    grid->setContentsMargins(0, 0, 0, 0);
    // Cards start empty and get their texts on the first setSnapshot. m_metrics and metrics() both
    // hold four entries, so setSnapshot can index them together.
    for (auto& card : m_metrics) {
        card = new MetricCard({}, {}, {}, metrics);
        grid->addWidget(card);
    }
    m_frame->addRow(metrics);

    auto* boardRow = new QWidget(m_frame->widget());
    auto* boardLayout = new QHBoxLayout(boardRow);
    boardLayout->setContentsMargins(0, 0, 0, 0);
    boardLayout->setSpacing(16);
    m_board = new DepartmentBoard(boardRow);
    boardLayout->addWidget(m_board, 1, Qt::AlignTop);
    m_nextMove = new NextMoveCard(studio, boardRow);
    // The fixed width lets the board take all the remaining row width through its stretch factor
    // of 1.
    m_nextMove->setFixedWidth(nextMoveWidth);
    boardLayout->addWidget(m_nextMove, 0, Qt::AlignTop);
    m_frame->addRow(boardRow);

    m_issues = new IssueStrip(m_frame->widget());
    // Hidden until a snapshot brings at least one issue.
    m_issues->hide();
    m_frame->addRow(m_issues);
}

void StudioOverview::setSnapshot(const reelbase::ZuzaWorkspaceSnapshot& snapshot) {
    const auto& project = snapshot.project;
    m_idea->setText(QString::fromStdString(project.idea));
    m_questions->setText(openQuestionsLabel(project.brief.openQuestions.size()));
    m_questions->setVisible(!project.brief.openQuestions.empty());
    // The dial's total is the number of checklist rows, so it follows whatever ProofChecklist
    // lists rather than a fixed count.
    m_dial->setValues(project.proof.completedCount(),
                      int(ProofChecklist::rows(project.proof).size()));

    const auto values = metrics(snapshot);
    for (std::size_t i = 0; i < values.size(); ++i) {
        m_metrics[i]->setValues(values[i].label, values[i].value, values[i].detail);
    }
    // The board reuses its tiles, the next-move card skips an unchanged move, and the strip
    // remeasures only changed notes. This keeps a repeated snapshot cheap.
    m_board->setTasks(project.departments);
    m_nextMove->setApprovals(project.approvals);
    m_issues->setIssues(project.issues);
    m_issues->setVisible(!project.issues.empty());
}
