/*
 * Shows the score panel and a virtual column of cue panels. setSnapshot keeps a copy of only what
 * the page reads, in Shown. It reuses the old ShownCues of each shot whose cues are unchanged,
 * with its measured PanelFit, and marks which column positions need rebuilding. It then gives the
 * column the new count and those flags. The column calls back for a height (panelHeight, added
 * from stored one-line widths), for a new SoundCuePanel, and for a panel's values
 * (cuePanelValues). Measures holds hidden labels and caches widths by value, so repeated timecodes
 * and levels are measured once.
 */
#include "pages/sound/SoundView.h"

#include "components/EmptyStage.h"
#include "components/StudioPageFrame.h"
#include "components/StudioPanel.h"
#include "components/SymbolTransition.h"
#include "components/WrappingLabel.h"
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
    // The key is the exact double, so two times that print the same timecode but differ slightly
    // are measured separately.
    QHash<double, Time> times;
    // An effect's title fit, by its level as shown (whole decibels).
    QHash<qint64, int> effectTitles;

    // This returns the cached width and fit of a time's timecode. On a miss, it formats the
    // timecode once and measures it. The value handed back is what insert stored.
    Time timeOf(double seconds) {
        const auto found = times.constFind(seconds);
        if (found != times.constEnd()) {
            return *found;
        }
        const QString text = Studio::timecode(seconds);
        return *times.insert(seconds, {time.width(text), time.oneLineWidth(text)});
    }
    int effectTitleFit(double levelDb) {
        // The key is the level as printed, so every effect showing "−12 dB" shares one title
        // measurement.
        const qint64 level = Studio::saturatingInt64(levelDb);
        const auto found = effectTitles.constFind(level);
        if (found != effectTitles.constEnd()) {
            return *found;
        }
        return *effectTitles.insert(level, title.oneLineWidth(pages::effectTitle(levelDb)));
    }
};

SoundView::SoundView(QWidget* parent)
    : QWidget(parent), m_frame(new StudioPageFrame(this)),
      m_empty(new EmptyStage(tr("No sound plan yet"),
                             tr("Dialogue, effects, captions, and score are planned during "
                                "preproduction and share one timeline."),
                             QStringLiteral("waveform"))),
      m_score(new StudioPanel(nullptr, 12)),
      m_prompt(WrappingLabel::styled(Studio::font(Studio::TextStyle::Title3),
                                     Studio::color(Studio::Role::Primary))),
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
    promptRow->addWidget(m_prompt, 1);
    m_score->body()->addLayout(promptRow);
    auto* tiles = new QHBoxLayout;
    tiles->setSpacing(14);
    // There are exactly four tiles. setSnapshot gives tile i the metric at index i, matching the
    // four that soundMetrics returns.
    for (int i = 0; i < 4; ++i) {
        auto* tile = new SoundMetricTile(m_score);
        tiles->addWidget(tile, 0, Qt::AlignVCenter);
        m_tiles.push_back(tile);
    }
    // The stretch keeps the fixed-size tiles packed at the left.
    tiles->addStretch(1);
    m_score->body()->addLayout(tiles);
    m_score->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    // The height callback reads m_shown without checks. The column asks only for indexes below the
    // count it was last given, and setSnapshot sets that count only after m_shown holds those
    // cues.
    m_cues->setRows({
        [this](int index, int width) {
            return panelHeight(m_shown->cues[std::size_t(index)], width);
        },
        [](QWidget* host) -> QWidget* { return new SoundCuePanel(host); },
        [this](QWidget* row, int index) {
            static_cast<SoundCuePanel*>(row)->setPanel(cuePanelValues(index));
        },
        {},
    });

    m_frame->addRow(m_empty);
    m_frame->addRow(m_score);
    m_frame->addRow(m_cues);
    // All three rows start hidden until the first snapshot picks between the empty stage and the
    // plan.
    m_empty->hide();
    m_score->hide();
    m_cues->hide();
}

SoundView::~SoundView() = default;

QString SoundView::scorePrompt() const {
    return m_prompt->text();
}

SoundCuePanel* SoundView::cuePanel(int index) const {
    // settle comes first, so the returned row reflects the current layout and scroll position.
    m_cues->settle();
    return static_cast<SoundCuePanel*>(m_cues->row(index));
}

pages::CuePanel SoundView::cuePanelValues(int index) const {
    // value() and at() throw when there is no snapshot or the index is out of range.
    const ShownCues& cues = m_shown.value().cues.at(std::size_t(index));
    return pages::cuePanel(cues.shotId, cues.durationSeconds, cues.dialogue, cues.soundEffects);
}

int SoundView::cuePanelHeight(int index, int width) const {
    return panelHeight(m_shown.value().cues.at(std::size_t(index)), width);
}

SoundView::PanelFit SoundView::fit(const ShownCues& cues) const {
    Measures& m = *m_measures;
    PanelFit fit;
    // Each label's single-line width is taken once, when a shot's cues are new or changed. Rows
    // are measured dialogue first, then effects, the same order in which panelHeight consumes them
    // with `next`.
    fit.shot = m.shot.displayLabelWidth(cues.shotId);
    const Measures::Time duration = m.timeOf(cues.durationSeconds);
    fit.duration = duration.fit;
    fit.durationWidth = duration.width;
    fit.rows.reserve(cues.dialogue.size() + cues.soundEffects.size());
    for (const auto& line : cues.dialogue) {
        const Measures::Time time = m.timeOf(line.startSeconds);
        fit.rows.push_back({time.width, time.fit, m.title.displayLabelWidth(line.speaker),
                            m.detail.oneLineWidth(std::string_view(line.text))});
    }
    for (const auto& effect : cues.soundEffects) {
        const Measures::Time time = m.timeOf(effect.startSeconds);
        fit.rows.push_back({time.width, time.fit, m.effectTitleFit(effect.levelDb),
                            m.detail.oneLineWidth(std::string_view(effect.prompt))});
    }
    return fit;
}

int SoundView::panelHeight(const ShownCues& cues, int width) const {
    // The panel's own layout, added up: padding, the header (the shot in the room its
    // duration leaves), then each row 12 below the last, dialogue first. A text is made only
    // for a fit the width does not give.
    const int pad = Studio::Metrics::panelPadding;
    // Example: an inner width of 360, a 60-wide duration and a header spacing of 8 leave 292 for
    // the shot label.
    const int inner = std::max(0, width - 2 * pad);
    Measures& m = *m_measures;
    const PanelFit& fit = cues.fit;
    const int shotWidth = std::max(0, inner - fit.durationWidth - SoundCuePanel::headerSpacing);
    int height =
        2 * pad + std::max(m.shot.height(fit.shot, shotWidth,
                                         [&] { return StudioText::displayLabel(cues.shotId); }),
                           m.duration.height(fit.duration, inner, [&] {
                               return Studio::timecode(cues.durationSeconds);
                           }));
    std::size_t next = 0;
    const auto addRow = [&](double time, const auto& title, const auto& detail) {
        const PanelFit::Row& at = fit.rows[next++];
        // Example: with an inner width of 360, a 50-wide time and a fixedWidth of 20 + 2×12 = 44,
        // the title and detail get 266.
        const int text = std::max(0, inner - at.timeWidth - SoundCueRow::fixedWidth);
        // A row is as tall as its tallest column: the time, the symbol at 15, or the title plus 2
        // plus the detail.
        const int rowHeight =
            std::max({m.time.height(at.time, inner, [&] { return Studio::timecode(time); }),
                      SoundCueRow::symbolHeight,
                      m.title.height(at.title, text, title) + SoundCueRow::textSpacing +
                          m.detail.height(at.detail, text, detail)});
        // Each row, the first included, adds the body spacing above it, as the panel's layout
        // does.
        height += SoundCuePanel::rowSpacing + rowHeight;
    };
    for (const auto& line : cues.dialogue) {
        addRow(
            line.startSeconds, [&] { return StudioText::displayLabel(line.speaker); },
            [&] { return QString::fromStdString(line.text); });
    }
    for (const auto& effect : cues.soundEffects) {
        addRow(
            effect.startSeconds, [&] { return pages::effectTitle(effect.levelDb); },
            [&] { return QString::fromStdString(effect.prompt); });
    }
    return height;
}

namespace {
// This is a template so it compares the ShownCues kept in m_shown. The == comparisons cover every
// dialogue line and effect in full.
template <typename Held> bool sameCues(const Held& held, const reelbase::ZuzaProductionShot& shot) {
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
    // same can stay true only if there was a previous snapshot with the same plan presence and the
    // same proof.
    bool same = m_shown && m_shown->hasPlan == plan.has_value() && m_shown->proof == proof;
    if (plan) {
        // This maps each plan index to the old panel that showed that shot. Old indexes past the
        // new plan's end are dropped.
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
            // A panel is kept only when the shot at the same plan index has identical cues. If a
            // shot is inserted at index 0, every later shot is compared with the old panel at its
            // new index.
            const bool stays = old >= 0 && sameCues(m_shown->cues[std::size_t(old)], shot);
            kept.push_back(stays ? old : -1);
            // Nothing changed only if each kept panel also sits at its own old position.
            same = same && stays && old == int(kept.size()) - 1;
        }
        // The earlier `same &&` short-circuits when m_shown is empty, so it is not dereferenced
        // then.
        same = same && kept.size() == m_shown->cues.size() &&
               m_shown->scorePrompt == plan->scorePrompt;
    }
    // An unchanged reload returns here without touching any widget.
    if (same) {
        return;
    }

    // The column keeps its rows by position: a panel is changed unless the old panel at its
    // position shows the same cues. Found before the old panels' cues are moved on.
    std::vector<bool> changed;
    const std::size_t oldCount = m_shown ? m_shown->cues.size() : 0;
    if (plan) {
        changed.reserve(kept.size());
        for (const auto& shot : plan->shots) {
            if (!hasCues(shot)) {
                continue;
            }
            const std::size_t position = changed.size();
            // Example: old positions 0–2 with kept = [0, −1, 2] mark position 1 as changed, unless
            // the old panel at position 1 happens to hold cues equal to the new shot's.
            changed.push_back(!(position < oldCount && (kept[position] == int(position) ||
                                                        sameCues(m_shown->cues[position], shot))));
        }
    }

    // The proof is copied, and the prompt is kept as given, so the next reload can compare both.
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
            if (old >= 0) {
                // Each old panel is kept at most once.
                shown.cues.push_back(std::move(m_shown->cues[std::size_t(old)]));
            } else {
                shown.cues.push_back(
                    {i, shot.id, shot.durationSeconds, shot.dialogue, shot.soundEffects});
                // Only new or changed cues are measured. Kept cues carry their earlier fit.
                shown.cues.back().fit = fit(shown.cues.back());
            }
        }
    }

    m_empty->setVisible(!plan);
    m_score->setVisible(plan.has_value());
    m_cues->setVisible(plan.has_value());
    if (plan) {
        m_prompt->setText(QString::fromStdString(plan->scorePrompt));
        const std::vector<pages::SoundMetric> metrics = pages::soundMetrics(*plan, proof);
        // The loop is bounded by the tile count, so it reads only the first four metrics.
        for (std::size_t i = 0; i < m_tiles.size(); ++i) {
            m_tiles[i]->setMetric(metrics[i]);
        }
    }
    // The cues and the column's count change together: the column asks heights of the
    // values it counts.
    m_shown = std::move(shown);
    // Without a plan the count is 0 and `changed` is empty.
    m_cues->setCount(cuePanelCount(), &changed);
}
