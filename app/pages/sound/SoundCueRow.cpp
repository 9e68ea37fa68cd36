/*
 * Builds one cue row: the time label at the top left, a fixed-width frame holding the symbol, then
 * a stretching column with the title above the detail. The constructor ends with setRow on an
 * empty row, so the labels hold that row's texts from the start. setRow stores the row and updates
 * each widget, or returns when nothing differs. The static factories are shared with SoundView's
 * measuring labels, so measured heights use the same fonts as the built row.
 */
#include "pages/sound/SoundCueRow.h"

#include "components/StudioPanel.h"
#include "components/SymbolTransition.h"
#include "components/WrappingLabel.h"
#include "theme/StudioText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

QLabel* SoundCueRow::makeTimeLabel(QWidget* parent) {
    QLabel* label = Studio::makeTimecodeLabel({}, parent);
    Studio::setTextColor(label, Studio::color(Studio::Role::Accent));
    return label;
}

WrappingLabel* SoundCueRow::makeTitleLabel(QWidget* parent) {
    return WrappingLabel::styled(Studio::font(Studio::TextStyle::Caption, QFont::DemiBold),
                                 Studio::color(Studio::Role::Primary), parent);
}

WrappingLabel* SoundCueRow::makeDetailLabel(QWidget* parent) {
    return WrappingLabel::styled(Studio::font(Studio::TextStyle::Callout),
                                 Studio::color(Studio::Role::Secondary), parent);
}

SoundCueRow::SoundCueRow(QWidget* parent)
    : QWidget(parent), m_time(makeTimeLabel(this)),
      m_symbol(new StudioSymbol({}, Studio::color(Studio::Role::Secondary), symbolSize, this)),
      m_title(makeTitleLabel(this)), m_detail(makeDetailLabel(this)) {
    // The row has no margins, so its width is the panel's inner width that SoundView measures
    // against.
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    row->addWidget(m_time, 0, Qt::AlignTop);
    // The frame's fixed width keeps every row's text column at the same offset after its time
    // label. Together with the two row spacings, it is what fixedWidth counts. Changing one
    // without the other makes measured heights drift from the built rows.
    auto* frame = new QWidget(this);
    frame->setFixedWidth(symbolFrame);
    auto* frameLayout = new QHBoxLayout(frame);
    // The frame's top margin of symbolTop nudges the symbol down. symbolHeight adds that margin to
    // the symbol's size.
    frameLayout->setContentsMargins(0, symbolTop, 0, 0);
    frameLayout->addWidget(m_symbol, 0, Qt::AlignHCenter | Qt::AlignTop);
    row->addWidget(frame, 0, Qt::AlignTop);
    auto* text = new QVBoxLayout;
    text->setSpacing(textSpacing);
    text->addWidget(m_title);
    text->addWidget(m_detail);
    // The text layout gets stretch 1, so title and detail wrap in whatever width the time and
    // symbol columns leave.
    row->addLayout(text, 1);
    // m_time is still empty here, so this call passes the early-return check and fills the labels.
    setRow({});
}

void SoundCueRow::setRow(const pages::CueRow& row) {
    // The empty-time check lets the first real call through even if it equals the stored default
    // row.
    if (row == m_row && !m_time->text().isEmpty()) {
        return;
    }
    m_row = row;
    m_time->setText(Studio::timecode(row.time));
    m_symbol->setSymbol(row.symbol, Studio::color(Studio::Role::Secondary), false);
    m_title->setText(row.title);
    m_detail->setText(row.detail);
}
