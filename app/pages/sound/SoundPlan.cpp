/*
 * Pure functions that turn a plan and its proof into display values, with no widgets. soundMetrics
 * counts every dialogue line and sound effect across all shots and returns four tiles in fixed
 * order. cuePanels keeps the shots with any cue and builds each panel through cuePanel. The
 * field-wise cuePanel overload lets SoundView build a panel from its own kept copy of a shot's
 * cues, without the whole shot.
 */
#include "pages/sound/SoundPlan.h"

#include "theme/StudioText.h"

namespace pages {

std::vector<SoundMetric> soundMetrics(const reelbase::ZuzaProductionPlan& plan,
                                      const reelbase::ZuzaProof& proof) {
    // Totals run over every shot. Example: shots with 2 and 0 lines and with 1 and 3 effects give
    // "2" dialogue cues and "4" sound cues.
    std::size_t dialogue = 0;
    std::size_t effects = 0;
    for (const auto& shot : plan.shots) {
        dialogue += shot.dialogue.size();
        effects += shot.soundEffects.size();
    }
    return {
        {QStringLiteral("quote.bubble"), QString::number(dialogue),
         QStringLiteral("dialogue cues")},
        {QStringLiteral("waveform.badge.plus"), QString::number(effects),
         QStringLiteral("sound cues")},
        {QStringLiteral("captions.bubble"),
         proof.captions ? QStringLiteral("Ready") : QStringLiteral("Pending"),
         QStringLiteral("captions")},
        {QStringLiteral("dial.high"),
         proof.sound ? QStringLiteral("Mixed") : QStringLiteral("Pending"),
         QStringLiteral("-16 LUFS target")},
    };
}

CuePanel cuePanel(const reelbase::ZuzaProductionShot& shot) {
    return cuePanel(shot.id, shot.durationSeconds, shot.dialogue, shot.soundEffects);
}

CuePanel cuePanel(const std::string& shotId, double durationSeconds,
                  const std::vector<reelbase::ZuzaDialogueLine>& dialogue,
                  const std::vector<reelbase::ZuzaSoundEffect>& soundEffects) {
    CuePanel panel;
    panel.shotLabel = StudioText::displayLabel(shotId);
    panel.durationSeconds = durationSeconds;
    // The reserve covers both loops, so appending rows never reallocates.
    panel.rows.reserve(dialogue.size() + soundEffects.size());
    for (const auto& line : dialogue) {
        panel.rows.push_back({line.startSeconds, QStringLiteral("quote.bubble.fill"),
                              StudioText::displayLabel(line.speaker),
                              QString::fromStdString(line.text)});
    }
    // Effects are appended after all dialogue, so rows below dialogue.size() are lines.
    // SoundView's fit and panelHeight walk the cues in this same order, one row per cue.
    for (const auto& effect : soundEffects) {
        panel.rows.push_back({effect.startSeconds, QStringLiteral("waveform"),
                              effectTitle(effect.levelDb), QString::fromStdString(effect.prompt)});
    }
    return panel;
}

std::vector<CuePanel> cuePanels(const reelbase::ZuzaProductionPlan& plan) {
    std::vector<CuePanel> panels;
    for (const auto& shot : plan.shots) {
        // A shot with neither list gets no panel, though its id and duration still exist.
        if (!shot.dialogue.empty() || !shot.soundEffects.empty()) {
            panels.push_back(cuePanel(shot));
        }
    }
    return panels;
}

QString effectLevelText(double levelDb) {
    // SoundView keys its cached effect-title widths by this same saturated integer. Two levels
    // that print alike, such as −12.2 and −12.9, therefore share one measurement.
    return QString::number(Studio::saturatingInt64(levelDb));
}

QString effectTitle(double levelDb) {
    return QStringLiteral("SFX \u00b7 ") + effectLevelText(levelDb) + QStringLiteral(" dB");
}

} // namespace pages
