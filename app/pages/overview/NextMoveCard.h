#pragma once

// The one human decision the pipeline waits for: the first pending gate and its approval, or,
// when no gate waits, the offer to let Pi and the studio advance the film.

#include "model/StudioModel.h"
#include "theme/StudioMotion.h"
#include "theme/StudioTheme.h"

#include <reelbase/ZuzaModels.h>

#include "components/StudioPanel.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

class QGraphicsOpacityEffect;
class StudioButton;
class StudioSymbol;
class WrappingLabel;

class NextMoveCard : public StudioPanel {
    Q_OBJECT
public:
    using Approvals = std::map<std::string, reelbase::ZuzaApproval>;

    // What the card shows for one set of approvals.
    struct Move {
        std::optional<std::string> gate; // the raw gate word that waits, if any
        QString symbol;
        Studio::Role tint;
        QString headline;
        QString detail;
        QString buttonLabel;
        bool operator==(const Move&) const = default;
    };

    explicit NextMoveCard(reelyard::StudioModel& studio, QWidget* parent = nullptr);

    // The waiting gate's summary when it has one, otherwise the fixed line about advancing.
    static QString detail(const Approvals& approvals);
    // The gate's display name, all lower case ("picture lock").
    static QString gateWording(const std::string& gate);
    static Move moveFor(const Approvals& approvals);

    void setApprovals(const Approvals& approvals);
    const Move& move() const { return m_move; }
    StudioButton* button() const { return m_button; }
    StudioSymbol* stateSymbol() const { return m_symbol; }
    // How far the headline, detail and button have faded in after the waiting gate changed (1
    // at rest).
    qreal swapProgress() const { return m_swap.value(); }

private:
    void activate();
    void updateEnabled();
    void showSwap();

    reelyard::StudioModel& m_studio;
    Move m_move;
    bool m_initialised = false;
    StudioSymbol* m_symbol;
    WrappingLabel* m_headline;
    WrappingLabel* m_detail;
    StudioButton* m_button;
    AnimatedValue m_swap{this, 1.0};
    std::vector<QGraphicsOpacityEffect*> m_fades;
};
