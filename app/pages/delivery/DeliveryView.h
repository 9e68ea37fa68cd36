#pragma once

// The delivery section: whether the package is locked with the proof dial, the proof
// checklist, and the Storyreel panel with Verify, Push to Storyreel and the two receipt lines,
// read live from the studio. A new snapshot or a new receipt updates it in place.

#include "components/StudioSnapshotView.h"

#include <reelbase/ZuzaModels.h>

#include <QWidget>

namespace reelyard {
class StudioModel;
}

class DeliveryReceiptLine;
class ProofChecklist;
class ProofDial;
class WrappingLabel;
class StudioButton;
class StudioPageFrame;

class DeliveryView : public QWidget, public StudioSnapshotView {
    Q_OBJECT
public:
    DeliveryView(reelyard::StudioModel& studio, QWidget* parent = nullptr);

    void setSnapshot(const reelbase::ZuzaWorkspaceSnapshot& snapshot) override;

    QString headline() const;
    ProofDial* dial() const { return m_dial; }
    ProofChecklist* checklist() const { return m_checklist; }
    StudioButton* verifyButton() const { return m_verify; }
    StudioButton* pushButton() const { return m_push; }
    DeliveryReceiptLine* verificationLine() const { return m_verification; }
    DeliveryReceiptLine* importLine() const { return m_import; }

private:
    void updateFromStudio();

    reelyard::StudioModel& m_studio;
    StudioPageFrame* m_frame;
    WrappingLabel* m_headline;
    ProofDial* m_dial;
    ProofChecklist* m_checklist;
    QWidget* m_buttons;
    StudioButton* m_verify;
    StudioButton* m_push;
    DeliveryReceiptLine* m_verification;
    DeliveryReceiptLine* m_import;
    bool m_hasPlan = false;
};
