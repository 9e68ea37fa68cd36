#include "pages/sound/SoundView.h"

#include "components/EmptyStage.h"
#include "components/StudioPageFrame.h"
#include "components/StudioPanel.h"
#include "components/SymbolTransition.h"
#include "pages/sound/SoundCuePanel.h"
#include "pages/sound/SoundMetricTile.h"
#include "pages/sound/SoundPlan.h"

#include <reelbase/ZuzaProjectLoader.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

SoundView::SoundView(QWidget* parent)
    : QWidget(parent), m_frame(new StudioPageFrame(this)),
      m_empty(new EmptyStage(tr("No sound plan yet"),
                             tr("Dialogue, effects, captions, and score are planned during "
                                "preproduction and share one timeline."),
                             QStringLiteral("waveform"))),
      m_score(new StudioPanel(nullptr, 12)),
      m_prompt(Studio::makeLabel({}, Studio::TextStyle::Title3, Studio::Role::Primary)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_frame);

    m_score->body()->addWidget(Studio::makePanelTitle(tr("Score"), m_score));
    auto* promptRow = new QHBoxLayout;
    promptRow->setSpacing(8);
    promptRow->addWidget(new StudioSymbol(QStringLiteral("music.note.list"),
                                          Studio::color(Studio::Role::Primary),
                                          Studio::pixelSize(Studio::TextStyle::Title3), m_score),
                         0, Qt::AlignTop);
    m_prompt->setWordWrap(true);
    promptRow->addWidget(m_prompt, 1);
    m_score->body()->addLayout(promptRow);
    auto* tiles = new QHBoxLayout;
    tiles->setSpacing(14);
    for (int i = 0; i < 4; ++i) {
        auto* tile = new SoundMetricTile(m_score);
        tiles->addWidget(tile, 0, Qt::AlignVCenter);
        m_tiles.push_back(tile);
    }
    tiles->addStretch(1);
    m_score->body()->addLayout(tiles);
    m_score->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    m_frame->addRow(m_empty);
    m_frame->addRow(m_score);
    m_empty->hide();
    m_score->hide();
}

QString SoundView::scorePrompt() const {
    return m_prompt->text();
}

void SoundView::setSnapshot(const reelbase::ZuzaWorkspaceSnapshot& snapshot) {
    const auto& plan = snapshot.productionPlan;
    const auto& proof = snapshot.project.proof;
    if (m_plan && *m_plan == plan && m_proof == proof) {
        return;
    }
    m_plan = plan;
    m_proof = proof;

    m_empty->setVisible(!plan);
    m_score->setVisible(plan.has_value());
    const std::vector<pages::CuePanel> panels =
        plan ? pages::cuePanels(*plan) : std::vector<pages::CuePanel>{};
    if (plan) {
        m_prompt->setText(QString::fromStdString(plan->scorePrompt));
        const std::vector<pages::SoundMetric> metrics = pages::soundMetrics(*plan, proof);
        for (std::size_t i = 0; i < m_tiles.size(); ++i) {
            m_tiles[i]->setMetric(metrics[i]);
        }
    }
    while (m_panels.size() > panels.size()) {
        delete m_panels.back();
        m_panels.pop_back();
    }
    while (m_panels.size() < panels.size()) {
        auto* panel = new SoundCuePanel;
        m_frame->addRow(panel);
        m_panels.push_back(panel);
    }
    for (std::size_t i = 0; i < panels.size(); ++i) {
        m_panels[i]->setPanel(panels[i]);
    }
}
