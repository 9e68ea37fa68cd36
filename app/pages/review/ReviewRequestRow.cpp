#include "pages/review/ReviewRequestRow.h"

#include "components/StudioButton.h"
#include "components/StudioPanel.h"
#include "components/SymbolTransition.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

ReviewRequestRow::ReviewRequestRow(QWidget* parent)
    : QWidget(parent),
      m_shot(Studio::makeLabel({}, Studio::TextStyle::Headline, Studio::Role::Primary, this)),
      m_note(Studio::makeLabel({}, Studio::TextStyle::Body, Studio::Role::Secondary, this)),
      m_prepare(Studio::secondaryButton(tr("Prepare"), {}, this)) {
    m_shot->setWordWrap(true);
    m_note->setWordWrap(true);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new StudioSymbol(QStringLiteral("arrow.triangle.2.circlepath.circle.fill"),
                                    Studio::color(Studio::Role::Accent),
                                    Studio::pixelSize(Studio::TextStyle::Title3), this),
                   0, Qt::AlignTop);
    auto* text = new QVBoxLayout;
    text->addWidget(m_shot);
    text->addWidget(m_note);
    row->addLayout(text, 1);
    row->addWidget(m_prepare, 0, Qt::AlignTop);
    connect(m_prepare, &QAbstractButton::clicked, this, &ReviewRequestRow::prepareRequested);
}

void ReviewRequestRow::setRow(const pages::RerollRow& row) {
    if (row == m_row && !m_shot->text().isEmpty()) {
        return;
    }
    m_row = row;
    m_shot->setText(row.shotLabel);
    m_note->setText(QString::fromStdString(row.note));
}
