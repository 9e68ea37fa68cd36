#include "pages/sound/SoundView.h"

#include "components/EmptyStage.h"
#include "components/StudioPageFrame.h"
#include "components/StudioPanel.h"
#include "components/SymbolTransition.h"
#include "pages/kit/LabelMeasure.h"
#include "pages/kit/VirtualColumn.h"
#include "pages/sound/SoundCuePanel.h"
#include "pages/sound/SoundCueRow.h"
#include "pages/sound/SoundMetricTile.h"
#include "theme/StudioText.h"

#include <reelbase/ZuzaProjectLoader.h>

#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace {
constexpr int panelSpacing = 20; // the page column's
} // namespace

// Hidden labels styled as a cue panel's, to measure panels without building them.
struct SoundView::Measures {
    LabelMeasure shot{SoundCuePanel::makeShotLabel(nullptr)};
    LabelMeasure duration{SoundCuePanel::makeDurationLabel(nullptr)};
    LabelMeasure time{SoundCueRow::makeTimeLabel(nullptr)};
    LabelMeasure title{SoundCueRow::makeTitleLabel(nullptr)};
    LabelMeasure detail{SoundCueRow::makeDetailLabel(nullptr)};
    // A start time's timecode: its width and its one-line fit, by the time.
    struct Time {
        int width = 0;
        int fit = 0;
    };
    QHash<double, Time> times;

    Time timeOf(double seconds) {
        const auto found = times.constFind(seconds);
        if (found != times.constEnd()) {
            return *found;
        }
        const QString text = Studio::timecode(seconds);
        return *times.insert(seconds, {time.width(text), time.oneLineWidth(text)});
    }
};

SoundView::SoundView(QWidget* parent)
    : QWidget(parent), m_frame(new StudioPageFrame(this)),
      m_empty(new EmptyStage(tr("No sound plan yet"),
                             tr("Dialogue, effects, captions, and score are planned during "
                                "preproduction and share one timeline."),
                             QStringLiteral("waveform"))),
      m_score(new StudioPanel(nullptr, 12)),
      m_prompt(Studio::makeLabel({}, Studio::TextStyle::Title3, Studio::Role::Primary)),
      m_cues(new VirtualColumn(panelSpacing)), m_measures(std::make_unique<Measures>()) {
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

    m_cues->setRows({
        [this](int index, int width) {
            const std::size_t at = std::size_t(index);
            return panelHeight(m_panels[at], m_fits[at], width);
        },
        [](QWidget* host) -> QWidget* { return new SoundCuePanel(host); },
        [this](QWidget* row, int index) {
            static_cast<SoundCuePanel*>(row)->setPanel(m_panels[std::size_t(index)]);
        },
        {},
    });

    m_frame->addRow(m_empty);
    m_frame->addRow(m_score);
    m_frame->addRow(m_cues);
    m_empty->hide();
    m_score->hide();
    m_cues->hide();
}

SoundView::~SoundView() = default;

QString SoundView::scorePrompt() const {
    return m_prompt->text();
}

SoundCuePanel* SoundView::cuePanel(int index) const {
    m_cues->settle();
    return static_cast<SoundCuePanel*>(m_cues->row(index));
}

int SoundView::cuePanelHeight(const pages::CuePanel& panel, int width) const {
    return panelHeight(panel, fit(panel), width);
}

SoundView::PanelFit SoundView::fit(const pages::CuePanel& panel) const {
    Measures& m = *m_measures;
    PanelFit fit;
    fit.shot = m.shot.oneLineWidth(panel.shotLabel);
    fit.duration = m.timeOf(panel.durationSeconds).fit;
    fit.rows.reserve(panel.rows.size());
    for (const pages::CueRow& row : panel.rows) {
        const Measures::Time time = m.timeOf(row.time);
        fit.rows.push_back({time.width, time.fit, m.title.oneLineWidth(row.title),
                            m.detail.oneLineWidth(row.detail)});
    }
    return fit;
}

int SoundView::panelHeight(const pages::CuePanel& panel, const PanelFit& fit, int width) const {
    // The panel's own layout, added up: padding, the header, then each row 12 below the last.
    // A timecode's text is made only for a fit the width does not give.
    const int pad = Studio::Metrics::panelPadding;
    const int inner = std::max(0, width - 2 * pad);
    Measures& m = *m_measures;
    const auto timeHeight = [inner](LabelMeasure& label, double seconds, int labelFit) {
        return LabelMeasure::fitsOneLine(labelFit, inner)
                   ? label.lineHeight()
                   : label.height(Studio::timecode(seconds), inner);
    };
    int height = 2 * pad + std::max(m.shot.height(panel.shotLabel, fit.shot, inner),
                                    timeHeight(m.duration, panel.durationSeconds, fit.duration));
    for (std::size_t i = 0; i < panel.rows.size(); ++i) {
        const pages::CueRow& row = panel.rows[i];
        const PanelFit::Row& at = fit.rows[i];
        const int text = std::max(0, inner - at.timeWidth - SoundCueRow::fixedWidth);
        const int rowHeight =
            std::max({timeHeight(m.time, row.time, at.time), SoundCueRow::symbolHeight,
                      m.title.height(row.title, at.title, text) + SoundCueRow::textSpacing +
                          m.detail.height(row.detail, at.detail, text)});
        height += SoundCuePanel::rowSpacing + rowHeight;
    }
    return height;
}

namespace {
template <typename Held>
bool sameCues(const Held& held, const reelbase::ZuzaProductionShot& shot) {
    return held.shotId == shot.id && held.durationSeconds == shot.durationSeconds &&
           held.dialogue == shot.dialogue && held.soundEffects == shot.soundEffects;
}
bool hasCues(const reelbase::ZuzaProductionShot& shot) {
    return !shot.dialogue.empty() || !shot.soundEffects.empty();
}
} // namespace

void SoundView::setSnapshot(const reelbase::ZuzaWorkspaceSnapshot& snapshot) {
    const auto& plan = snapshot.productionPlan;
    const auto& proof = snapshot.project.proof;

    // A reload usually changes a shot or two of many: the panels of the shots whose cues
    // stayed are kept as they are, the others made again. `kept` is the old panel of each
    // new one, matched by the shot's place in the plan, or -1.
    std::vector<int> kept;
    bool same = m_shown && m_shown->hasPlan == plan.has_value() && m_shown->proof == proof;
    if (plan) {
        std::vector<int> oldPanel(plan->shots.size(), -1);
        if (m_shown) {
            for (std::size_t p = 0; p < m_shown->cues.size(); ++p) {
                if (m_shown->cues[p].planIndex < oldPanel.size()) {
                    oldPanel[m_shown->cues[p].planIndex] = int(p);
                }
            }
        }
        for (std::size_t i = 0; i < plan->shots.size(); ++i) {
            const auto& shot = plan->shots[i];
            if (!hasCues(shot)) {
                continue;
            }
            const int old = oldPanel[i];
            const bool stays = old >= 0 && std::size_t(old) < m_panels.size() &&
                               sameCues(m_shown->cues[std::size_t(old)], shot);
            kept.push_back(stays ? old : -1);
            same = same && stays && old == int(kept.size()) - 1;
        }
        same = same && kept.size() == m_shown->cues.size() &&
               m_shown->scorePrompt == plan->scorePrompt;
    }
    if (same) {
        return;
    }

    std::vector<pages::CuePanel> panels;
    std::vector<PanelFit> fits;
    std::vector<bool> changed; // matched by position, as the column keeps its rows
    Shown shown{plan.has_value(), plan ? plan->scorePrompt : std::string(), {}, proof};
    if (plan) {
        shown.cues.reserve(kept.size());
        std::size_t next = 0;
        for (std::size_t i = 0; i < plan->shots.size(); ++i) {
            const auto& shot = plan->shots[i];
            if (!hasCues(shot)) {
                continue;
            }
            const int old = kept[next++];
            const std::size_t position = panels.size();
            if (old >= 0) {
                panels.push_back(m_panels[std::size_t(old)]);
                // Each old panel is kept at most once.
                fits.push_back(std::move(m_fits[std::size_t(old)]));
                shown.cues.push_back(std::move(m_shown->cues[std::size_t(old)]));
                changed.push_back(
                    std::size_t(old) != position &&
                    !(position < m_panels.size() && m_panels[position] == panels.back()));
            } else {
                panels.push_back(pages::cuePanel(shot));
                fits.push_back(fit(panels.back()));
                shown.cues.push_back(
                    {i, shot.id, shot.durationSeconds, shot.dialogue, shot.soundEffects});
                changed.push_back(
                    !(position < m_panels.size() && m_panels[position] == panels.back()));
            }
        }
    }
    m_shown = std::move(shown);

    m_empty->setVisible(!plan);
    m_score->setVisible(plan.has_value());
    m_cues->setVisible(plan.has_value());
    if (plan) {
        m_prompt->setText(QString::fromStdString(plan->scorePrompt));
        const std::vector<pages::SoundMetric> metrics = pages::soundMetrics(*plan, proof);
        for (std::size_t i = 0; i < m_tiles.size(); ++i) {
            m_tiles[i]->setMetric(metrics[i]);
        }
    }
    m_panels = std::move(panels);
    m_fits = std::move(fits);
    m_cues->setCount(int(m_panels.size()), &changed);
}
