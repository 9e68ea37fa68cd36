#include "pages/overview/IssueRow.h"

#include "components/StudioPanel.h"
#include "components/SymbolTransition.h"
#include "pages/overview/IssueStrip.h"
#include "theme/StudioText.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

IssueRow::IssueRow(QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    const QFont body = Studio::font(Studio::TextStyle::Body);
    // The mark takes the size of the message's text and sits on its first line.
    const int side = QFontMetrics(body).height();
    m_mark = new StudioSymbol({}, {}, side, this);
    row->addWidget(m_mark, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_message = Studio::makeLabel({}, body, Studio::Role::Primary, this);
    m_message->setWordWrap(true);
    m_code = Studio::makeLabel({}, Studio::TextStyle::Caption, Studio::Role::Tertiary, this);
    m_code->setWordWrap(true);
    texts->addWidget(m_message);
    texts->addWidget(m_code);
    row->addLayout(texts, 1);
}

void IssueRow::setIssue(const reelbase::ZuzaIssue& issue) {
    m_mark->setSymbol(IssueStrip::markSymbol(issue.blocking),
                      Studio::color(IssueStrip::markRole(issue.blocking)), false);
    m_message->setText(QString::fromStdString(issue.message));
    m_code->setText(StudioText::displayLabel(issue.code));
}
