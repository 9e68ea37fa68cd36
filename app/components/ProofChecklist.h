#pragma once

// The ten proofs of a film in a panel, each proved or pending. rows() is the one place where
// the proofs get their titles, symbols and order.

#include "components/StudioPanel.h"

#include <reelbase/ZuzaModels.h>

#include <QString>

#include <vector>

class ProofChecklistRow;

class ProofChecklist : public StudioPanel {
    Q_OBJECT
public:
    struct Row {
        QString title;
        bool proved = false;
        QString symbol;
        bool operator==(const Row&) const = default;
    };

    explicit ProofChecklist(QWidget* parent = nullptr);

    static std::vector<Row> rows(const reelbase::ZuzaProof& proof);

    void setProof(const reelbase::ZuzaProof& proof);
    const std::vector<Row>& currentRows() const { return m_rows; }
    ProofChecklistRow* rowWidget(int index) const { return m_widgets.at(std::size_t(index)); }

private:
    std::vector<Row> m_rows;
    std::vector<ProofChecklistRow*> m_widgets;
    bool m_initialised = false;
};
