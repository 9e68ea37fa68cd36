#pragma once

// What the sound page shows, decided from the snapshot alone: the four tiles, which planned
// shots get a cue panel, and the rows of each panel in stored order (dialogue first, then
// effects; neither sorted by time nor interleaved).

#include <reelbase/ZuzaModels.h>

#include <QString>

#include <vector>

namespace pages {

struct SoundMetric {
    QString symbol;
    QString value;
    QString label;
    bool operator==(const SoundMetric&) const = default;
};

struct CueRow {
    double time = 0;
    QString symbol;
    QString title;
    QString detail;
    bool operator==(const CueRow&) const = default;
};

// The header and rows of one shot's cue panel.
struct CuePanel {
    QString shotLabel;
    double durationSeconds = 0;
    std::vector<CueRow> rows;
    bool operator==(const CuePanel&) const = default;
};

// "quote.bubble" dialogue cues, "waveform.badge.plus" sound cues, captions, the mix.
std::vector<SoundMetric> soundMetrics(const reelbase::ZuzaProductionPlan& plan,
                                      const reelbase::ZuzaProof& proof);

// One panel per planned shot with at least one dialogue line or sound effect, in plan order.
std::vector<CuePanel> cuePanels(const reelbase::ZuzaProductionPlan& plan);
CuePanel cuePanel(const reelbase::ZuzaProductionShot& shot);
CuePanel cuePanel(const std::string& shotId, double durationSeconds,
                  const std::vector<reelbase::ZuzaDialogueLine>& dialogue,
                  const std::vector<reelbase::ZuzaSoundEffect>& soundEffects);

// A level in whole decibels, truncated toward zero: -12.7 gives "-12", -0.4 gives "0"; NaN
// gives "0" and values beyond the 64-bit range saturate.
QString effectLevelText(double levelDb);
// "SFX · <level> dB".
QString effectTitle(double levelDb);

} // namespace pages
