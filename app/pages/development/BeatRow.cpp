/*
 * Builds one beat row: a timecode-styled number in the accent colour beside a body-text label,
 * both aligned to the top. setBeat only swaps the two texts, so one row can be reused for any
 * beat.
 */
#include "pages/development/BeatRow.h"

#include "components/StudioPanel.h"
#include "components/WrappingLabel.h"

#include <QHBoxLayout>
#include <QLabel>

BeatRow::BeatRow(QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    m_number = Studio::makeTimecodeLabel({}, this);
    Studio::setTextColor(m_number, Studio::color(Studio::Role::Accent));
    // The number sits on the text's first line.
    m_number->setFixedHeight(QFontMetrics(Studio::font(Studio::TextStyle::Body)).height());
    row->addWidget(m_number, 0, Qt::AlignTop);
    m_text = WrappingLabel::styled(Studio::font(Studio::TextStyle::Body),
                                   Studio::color(Studio::Role::Primary), this);
    // Stretch factor 1 gives the text all the width the number leaves, so long beats wrap there
    // instead of pushing the number aside.
    row->addWidget(m_text, 1, Qt::AlignTop);
}

void BeatRow::setBeat(const QString& number, const QString& text) {
    m_number->setText(number);
    m_text->setText(text);
}
