/*
 * Builds one shot's cue panel: a header of the wrapping shot label and the timecode duration, then
 * one SoundCueRow per cue in the body layout. setPanel reuses row widgets by position. It deletes
 * extra rows from the back, appends missing ones, and then hands every row its values. The static
 * label factories are also used by SoundView's hidden measuring labels, so measured and built
 * labels share fonts.
 */
#include "pages/sound/SoundCuePanel.h"

#include "components/WrappingLabel.h"
#include "pages/sound/SoundCueRow.h"
#include "theme/StudioText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

WrappingLabel* SoundCuePanel::makeShotLabel(QWidget* parent) {
    return WrappingLabel::styled(Studio::font(Studio::TextStyle::Headline),
                                 Studio::color(Studio::Role::Primary), parent);
}

QLabel* SoundCuePanel::makeDurationLabel(QWidget* parent) {
    QLabel* label = Studio::makeTimecodeLabel({}, parent);
    Studio::setTextColor(label, Studio::color(Studio::Role::Secondary));
    return label;
}

// rowSpacing goes to the panel body, so it separates the header from the first row as well as each
// row from the next.
SoundCuePanel::SoundCuePanel(QWidget* parent)
    : StudioPanel(parent, rowSpacing), m_shot(makeShotLabel(this)),
      m_duration(makeDurationLabel(this)) {
    // The shot takes all the room the duration leaves, so a long one wraps there.
    auto* header = new QHBoxLayout;
    header->setSpacing(headerSpacing);
    header->addWidget(m_shot, 1, Qt::AlignVCenter);
    header->addWidget(m_duration, 0, Qt::AlignVCenter);
    body()->addLayout(header);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SoundCuePanel::setPanel(const pages::CuePanel& panel) {
    // The duration label starts empty. Checking it lets the first call fill the labels even when
    // the panel equals the default-constructed m_panel.
    if (panel == m_panel && !m_duration->text().isEmpty()) {
        return;
    }
    m_panel = panel;
    m_shot->setText(panel.shotLabel);
    m_duration->setText(Studio::timecode(panel.durationSeconds));
    // Trimming from the back keeps every surviving row at its index. Example: going from 5 rows to
    // 3 deletes the rows at index 4 and 3.
    while (m_rows.size() > panel.rows.size()) {
        delete m_rows.back();
        m_rows.pop_back();
    }
    while (m_rows.size() < panel.rows.size()) {
        auto* row = new SoundCueRow(this);
        body()->addWidget(row);
        m_rows.push_back(row);
    }
    // Every row gets setRow. That call returns early itself when the row's values are unchanged.
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        m_rows[i]->setRow(panel.rows[i]);
    }
}
