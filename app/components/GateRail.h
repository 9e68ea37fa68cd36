#pragma once

// The five human approval gates in their fixed order, each a GateRow with a tinted symbol,
// the gate's name and its state. A change of any gate's status springs the rail.

#include "theme/StudioTheme.h"

#include <reelbase/ZuzaModels.h>

#include <QWidget>

#include <array>
#include <map>
#include <optional>
#include <string>

class GateRow;

class GateRail : public QWidget {
    Q_OBJECT
public:
    using Approvals = std::map<std::string, reelbase::ZuzaApproval>;
    using Statuses = std::array<std::optional<QString>, 5>;

    explicit GateRail(QWidget* parent = nullptr);

    // The gate keys, in pipeline order; the only source of the rows.
    static const std::array<QString, 5>& gates();
    // For each gate in order, its approval's status, or none without a record.
    static Statuses statuses(const Approvals& approvals);

    void setApprovals(const Approvals& approvals);
    Statuses currentStatuses() const { return m_statuses; }
    GateRow* row(int index) const { return m_rows.at(std::size_t(index)); }

private:
    Statuses m_statuses;
    std::array<GateRow*, 5> m_rows{};
    bool m_initialised = false;
};
