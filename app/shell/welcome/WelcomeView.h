#pragma once

#include "model/StudioModel.h"
#include "theme/StudioMotion.h"

#include <QStringList>
#include <QWidget>

#include <array>

class GateCard;
class QLabel;
class QShortcut;
class StudioButton;
class WrappingLabel;

// The first screen while no project is open: the banner, the headline, the
// description, "Start a film" and "Open a film…", and the gate card. Its five
// blocks fade in and rise 14 px into place one after another when first shown.
class WelcomeView : public QWidget {
    Q_OBJECT
public:
    static const QStringList& gateNames();
    // Entrance delays in seconds: banner, headline, description, actions, card.
    static constexpr std::array<double, 5> entranceDelays{0.0, 0.08, 0.16, 0.24, 0.3};
    static constexpr double entranceSeconds = 0.5;
    static constexpr int entranceTravel = 14;

    explicit WelcomeView(reelyard::StudioModel& studio, QWidget* parent = nullptr);

    bool hasAppeared() const { return m_appeared; }
    StudioButton* startButton() const { return m_start; }
    StudioButton* openButton() const { return m_open; }
    // The model's busy text while it is busy (a film loading), else hidden.
    QLabel* activityLabel() const { return m_activity; }
    WrappingLabel* description() const { return m_description; }
    // 0 before a block's entrance, 1 at rest.
    qreal blockProgress(int block) const { return m_blocks[block].progress->value(); }
    QWidget* block(int index) const { return m_blocks[index].frame; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct Block {
        QWidget* frame = nullptr;
        AnimatedValue* progress = nullptr;
    };
    QWidget* entrance(QWidget* content, int index);
    void applyProgress(int index);

    reelyard::StudioModel& m_studio;
    bool m_appeared = false;
    std::array<Block, 5> m_blocks{};
    StudioButton* m_start = nullptr;
    StudioButton* m_open = nullptr;
    QLabel* m_activity = nullptr;
    WrappingLabel* m_description = nullptr;
    std::array<QShortcut*, 2> m_return{};
};
