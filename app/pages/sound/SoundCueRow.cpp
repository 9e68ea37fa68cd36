#include "pages/sound/SoundCueRow.h"

#include "components/StudioPanel.h"
#include "components/SymbolTransition.h"
#include "theme/StudioText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
constexpr int symbolFrame = 20;
constexpr int symbolSize = 14;
} // namespace

SoundCueRow::SoundCueRow(QWidget* parent)
    : QWidget(parent), m_time(Studio::makeTimecodeLabel({}, this)),
      m_symbol(new StudioSymbol({}, Studio::color(Studio::Role::Secondary), symbolSize, this)),
      m_title(Studio::makeLabel({}, Studio::font(Studio::TextStyle::Caption, QFont::DemiBold),
                                Studio::Role::Primary, this)),
      m_detail(Studio::makeLabel({}, Studio::TextStyle::Callout, Studio::Role::Secondary, this)) {
    Studio::setTextColor(m_time, Studio::color(Studio::Role::Accent));
    m_detail->setWordWrap(true);
    m_title->setWordWrap(true);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(m_time, 0, Qt::AlignTop);
    auto* frame = new QWidget(this);
    frame->setFixedWidth(symbolFrame);
    auto* frameLayout = new QHBoxLayout(frame);
    frameLayout->setContentsMargins(0, 1, 0, 0);
    frameLayout->addWidget(m_symbol, 0, Qt::AlignHCenter | Qt::AlignTop);
    row->addWidget(frame, 0, Qt::AlignTop);
    auto* text = new QVBoxLayout;
    text->setSpacing(2);
    text->addWidget(m_title);
    text->addWidget(m_detail);
    row->addLayout(text, 1);
    setRow({});
}

void SoundCueRow::setRow(const pages::CueRow& row) {
    if (row == m_row && !m_time->text().isEmpty()) {
        return;
    }
    m_row = row;
    m_time->setText(Studio::timecode(row.time));
    m_symbol->setSymbol(row.symbol, Studio::color(Studio::Role::Secondary), false);
    m_title->setText(row.title);
    m_detail->setText(row.detail);
}
