#pragma once

// The overview section: what the film is, how far its proof has come, four counts, the board
// of department tasks beside the next human decision, and the project's notes.

#include "components/StudioSnapshotView.h"
#include "model/StudioModel.h"

#include <reelbase/ZuzaProjectLoader.h>

#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

class WrappingLabel;
class DepartmentBoard;
class ElidedLabel;
class IssueStrip;
class MetricCard;
class NextMoveCard;
class ProofDial;
class StudioPageFrame;

class StudioOverview : public QWidget, public StudioSnapshotView {
    Q_OBJECT
public:
    struct Metric {
        QString label;
        QString value;
        QString detail;
        bool operator==(const Metric&) const = default;
    };

    explicit StudioOverview(reelyard::StudioModel& studio, QWidget* parent = nullptr);

    // "1 creative question for you", otherwise the count and " creative questions for you".
    static QString openQuestionsLabel(std::size_t count);
    // "awaiting plan" without a plan; otherwise the planned seconds rounded half away from zero
    // as minutes and two-digit seconds with " planned" ("1:35 planned", "60:00 planned"). A
    // negative, NaN or infinite duration reads "0:00 planned".
    static QString durationText(std::optional<double> plannedDurationSeconds);
    // Tasks whose status is exactly "succeeded" or "accepted".
    static int completedDepartments(const std::vector<reelbase::ZuzaDepartmentTask>& tasks);
    // The sum of the records' bytes, saturating at the 64-bit maximum; a negative size adds
    // nothing.
    static std::int64_t artifactBytes(const std::vector<reelbase::ZuzaArtifact>& artifacts);
    // Shots, Departments, Artifacts, Takes, in that order.
    static std::array<Metric, 4> metrics(const reelbase::ZuzaWorkspaceSnapshot& snapshot);

    void setSnapshot(const reelbase::ZuzaWorkspaceSnapshot& snapshot) override;

    StudioPageFrame* frame() const { return m_frame; }
    WrappingLabel* ideaLabel() const { return m_idea; }
    ElidedLabel* questionsLabel() const { return m_questions; }
    ProofDial* proofDial() const { return m_dial; }
    MetricCard* metricCard(int index) const { return m_metrics.at(std::size_t(index)); }
    DepartmentBoard* departmentBoard() const { return m_board; }
    NextMoveCard* nextMoveCard() const { return m_nextMove; }
    IssueStrip* issueStrip() const { return m_issues; }

private:
    StudioPageFrame* m_frame;
    WrappingLabel* m_idea;
    ElidedLabel* m_questions;
    ProofDial* m_dial;
    std::array<MetricCard*, 4> m_metrics{};
    DepartmentBoard* m_board;
    NextMoveCard* m_nextMove;
    IssueStrip* m_issues;
};
