/*
 * Builds one reroll request row: a symbol, a column with the shot label above the note, and a
 * Prepare button whose click is re-emitted as prepareRequested. setRow fills the labels and keeps
 * the row it shows, so a press can read the row's current values. frame reports the measurements
 * every row shares, so row heights can be worked out without building each row.
 */
#include "pages/review/ReviewRequestRow.h"

#include "components/StudioButton.h"
#include "components/StudioPanel.h"
#include "components/SymbolTransition.h"
#include "components/WrappingLabel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

WrappingLabel* ReviewRequestRow::makeShotLabel(QWidget* parent) {
    return WrappingLabel::styled(Studio::font(Studio::TextStyle::Headline),
                                 Studio::color(Studio::Role::Primary), parent);
}

WrappingLabel* ReviewRequestRow::makeNoteLabel(QWidget* parent) {
    return WrappingLabel::styled(Studio::font(Studio::TextStyle::Body),
                                 Studio::color(Studio::Role::Secondary), parent);
}

ReviewRequestRow::ReviewRequestRow(QWidget* parent)
    : QWidget(parent),
      m_symbol(new StudioSymbol(QStringLiteral("arrow.triangle.2.circlepath.circle.fill"),
                                Studio::color(Studio::Role::Accent),
                                Studio::pixelSize(Studio::TextStyle::Title3), this)),
      m_shot(makeShotLabel(this)), m_note(makeNoteLabel(this)),
      m_prepare(Studio::secondaryButton(tr("Prepare"), {}, this)), m_layout(new QHBoxLayout(this)),
      m_text(new QVBoxLayout) {
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->addWidget(m_symbol, 0, Qt::AlignTop);
    m_text->addWidget(m_shot);
    m_text->addWidget(m_note);
    m_layout->addLayout(m_text, 1);
    m_layout->addWidget(m_prepare, 0, Qt::AlignTop);
    connect(m_prepare, &QAbstractButton::clicked, this, &ReviewRequestRow::prepareRequested);
}

// The fixed width is the symbol and button widths plus the two layout gaps beside the text column;
// e.g. a 24 px symbol, an 80 px button and 8 px spacing leave the row's width less 120 for text.
// The minimum height is the taller of symbol and button.
ReviewRequestRow::Frame ReviewRequestRow::frame() const {
    return {m_symbol->sizeHint().width() + m_prepare->sizeHint().width() + 2 * m_layout->spacing(),
            std::max(m_symbol->sizeHint().height(), m_prepare->sizeHint().height()),
            m_text->spacing()};
}

void ReviewRequestRow::setRow(const pages::RerollRow& row) {
    // An identical row is skipped so the labels are not reset; m_filled makes the first call
    // always fill, even when the row equals the default-constructed one.
    if (m_filled && row == m_row) {
        return;
    }
    m_filled = true;
    m_row = row;
    m_shot->setText(row.shotLabel);
    m_note->setText(QString::fromStdString(row.note));
}

QString ReviewRequestRow::shotText() const {
    return m_shot->text();
}

QString ReviewRequestRow::noteText() const {
    return m_note->text();
}
