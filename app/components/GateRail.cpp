/*
 * Builds one GateRow per gate key, in the order of gates(), and passes approval statuses to them.
 * setApprovals turns the approval map into a fixed five-entry status array and skips updates that
 * change nothing. It animates only after the first call, so the initial state appears without
 * motion.
 */
#include "components/GateRail.h"

#include "components/GateRow.h"
#include "theme/StudioText.h"

#include <QVBoxLayout>

#include <reelbase/ZuzaGates.h>

GateRail::GateRail(QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        m_rows[i] = new GateRow(StudioText::gateName(gates()[i]), this);
        column->addWidget(m_rows[i]);
    }
    setAttribute(Qt::WA_TranslucentBackground);
}

const std::array<QString, 5>& GateRail::gates() {
    // Converted once, on first use, from reelbase::kZuzaGates; every later call returns the same
    // array.
    static const std::array<QString, 5> keys = [] {
        std::array<QString, 5> words;
        for (std::size_t i = 0; i < words.size(); ++i) {
            const std::string_view gate = reelbase::kZuzaGates[i];
            words[i] = QString::fromUtf8(gate.data(), qsizetype(gate.size()));
        }
        return words;
    }();
    return keys;
}

GateRail::Statuses GateRail::statuses(const Approvals& approvals) {
    Statuses result;
    for (std::size_t i = 0; i < result.size(); ++i) {
        // Looked up by the key as a std::string. A gate with no entry keeps an empty optional.
        const auto it = approvals.find(gates()[i].toStdString());
        if (it != approvals.end()) {
            result[i] = QString::fromStdString(it->second.status);
        }
    }
    return result;
}

void GateRail::setApprovals(const Approvals& approvals) {
    const Statuses next = statuses(approvals);
    if (m_initialised && next == m_statuses) {
        return;
    }
    const bool animated = m_initialised;
    m_statuses = next;
    m_initialised = true;
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        m_rows[i]->setStatus(next[i], animated);
    }
}
