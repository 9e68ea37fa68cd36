/*
 * Builds one notes row: a mark the height of one body text line, top-aligned beside a column with
 * the wrapping message above the code. The label factories, markSide and codeText are static, so
 * IssueStrip can style hidden measuring labels exactly like a row's and compute heights without
 * building rows. setIssue fills a built row from one issue.
 */
#include "pages/overview/IssueRow.h"

#include "components/StudioPanel.h"
#include "components/SymbolTransition.h"
#include "components/WrappingLabel.h"
#include "pages/overview/IssueStrip.h"
#include "theme/StudioText.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QVBoxLayout>

WrappingLabel* IssueRow::makeMessageLabel(QWidget* parent) {
    return WrappingLabel::styled(Studio::font(Studio::TextStyle::Body),
                                 Studio::color(Studio::Role::Primary), parent);
}

WrappingLabel* IssueRow::makeCodeLabel(QWidget* parent) {
    return WrappingLabel::styled(Studio::font(Studio::TextStyle::Caption),
                                 Studio::color(Studio::Role::Tertiary), parent);
}

// Measured from the body font, the same font the message label uses, so the mark matches exactly
// one message line.
int IssueRow::markSide() {
    return QFontMetrics(Studio::font(Studio::TextStyle::Body)).height();
}

QString IssueRow::codeText(const reelbase::ZuzaIssue& issue) {
    return StudioText::displayLabel(issue.code);
}

IssueRow::IssueRow(QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    // The mark takes the size of the message's text and sits on its first line.
    m_mark = new StudioSymbol({}, {}, markSide(), this);
    row->addWidget(m_mark, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(textSpacing);
    m_message = makeMessageLabel(this);
    m_code = makeCodeLabel(this);
    texts->addWidget(m_message);
    texts->addWidget(m_code);
    row->addLayout(texts, 1);
}

void IssueRow::setIssue(const reelbase::ZuzaIssue& issue) {
    // The symbol and tint come from IssueStrip, so built rows and the strip agree on how a
    // blocking issue looks.
    m_mark->setSymbol(IssueStrip::markSymbol(issue.blocking),
                      Studio::color(IssueStrip::markRole(issue.blocking)), false);
    m_message->setText(QString::fromStdString(issue.message));
    m_code->setText(codeText(issue));
}
