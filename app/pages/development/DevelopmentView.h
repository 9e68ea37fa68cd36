#pragma once

// The story section: the treatment as the film tools wrote it (logline, synopsis, the three
// languages, the numbered beats) or, without one, how development starts; under it the
// continuity canon whenever the project has a production plan. Read-only.

#include "components/StudioSnapshotView.h"
#include "pages/development/LanguageCard.h"

#include <reelbase/ZuzaProjectLoader.h>

#include <QWidget>

#include <array>
#include <vector>

class BeatRow;
class CanonGrid;
class EmptyStage;
class PanelDivider;
class WrappingLabel;
class StudioPageFrame;
class StudioPanel;

class DevelopmentView : public QWidget, public StudioSnapshotView {
    Q_OBJECT
public:
    // Which blocks the page shows for a snapshot.
    struct Shape {
        bool emptyStage = false;
        bool treatment = false; // the treatment panel and the story beats panel
        bool canon = false;
        bool operator==(const Shape&) const = default;
    };

    explicit DevelopmentView(QWidget* parent = nullptr);

    static Shape shapeFor(const reelbase::ZuzaWorkspaceSnapshot& snapshot);
    // The 1-based position with at least two digits: "01" … "09", "10", "100".
    static QString beatNumber(std::size_t position);
    // Every beat but the last is followed by a divider.
    static bool dividerFollows(std::size_t index, std::size_t count) { return index + 1 < count; }
    // Visual language, sound language, theme, in that order.
    static std::array<LanguageCard::Content, 3>
    languageCards(const reelbase::ZuzaTreatment& treatment);

    void setSnapshot(const reelbase::ZuzaWorkspaceSnapshot& snapshot) override;

    StudioPageFrame* frame() const { return m_frame; }
    EmptyStage* emptyStage() const { return m_empty; }
    StudioPanel* treatmentPanel() const { return m_treatment; }
    StudioPanel* beatsPanel() const { return m_beats; }
    CanonGrid* canonGrid() const { return m_canon; }
    WrappingLabel* loglineLabel() const { return m_logline; }
    WrappingLabel* synopsisLabel() const { return m_synopsis; }
    LanguageCard* languageCard(int index) const { return m_languages.at(std::size_t(index)); }
    int beatCount() const { return int(m_beatRows.size()); }
    BeatRow* beatRow(int index) const { return m_beatRows.at(std::size_t(index)); }
    int dividerCount() const { return int(m_dividers.size()); }

private:
    void setBeats(const std::vector<std::string>& beats);

    StudioPageFrame* m_frame;
    EmptyStage* m_empty;
    StudioPanel* m_treatment;
    WrappingLabel* m_logline;
    WrappingLabel* m_synopsis;
    std::array<LanguageCard*, 3> m_languages{};
    StudioPanel* m_beats;
    std::vector<BeatRow*> m_beatRows;
    std::vector<PanelDivider*> m_dividers;
    CanonGrid* m_canon;
};
