#include "components/EmptyStage.h"

#include "components/StudioPanel.h"
#include "components/SymbolTransition.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// A detail may be a program's whole standard error: a wrapping label lays out all it is given,
// so only its start and its end are shown.
constexpr qsizetype shownEnds = 400;

QString shownDetail(const QString& detail) {
    if (detail.size() <= 2 * shownEnds + 1) {
        return detail;
    }
    // Neither end splits a surrogate pair.
    const qsizetype head = detail.at(shownEnds - 1).isHighSurrogate() ? shownEnds - 1 : shownEnds;
    const qsizetype tail =
        detail.at(detail.size() - shownEnds).isLowSurrogate() ? shownEnds - 1 : shownEnds;
    return detail.left(head) + QStringLiteral("\n\u2026\n") + detail.right(tail);
}

} // namespace

EmptyStage::EmptyStage(const QString& title, const QString& detail, const QString& symbol,
                       QWidget* parent)
    : QWidget(parent), m_symbol(new StudioSymbol(symbol, Studio::color(Studio::Role::Tertiary),
                                                 Studio::Metrics::emptyStageSymbolSize, this)),
      m_title(Studio::makeLabel(title, Studio::font(Studio::TextStyle::Title3, QFont::DemiBold),
                                Studio::Role::Primary, this)),
      m_detail(Studio::makeLabel(shownDetail(detail), Studio::TextStyle::Callout,
                                 Studio::Role::Secondary, this)) {
    setMinimumHeight(Studio::Metrics::emptyStageMinHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_title->setAlignment(Qt::AlignHCenter);
    m_detail->setAlignment(Qt::AlignHCenter);
    m_detail->setWordWrap(true);
    m_detail->setMaximumWidth(420);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(0);
    column->addStretch(1);
    column->addWidget(m_symbol, 0, Qt::AlignHCenter);
    column->addSpacing(16);
    column->addWidget(m_title, 0, Qt::AlignHCenter);
    column->addSpacing(6);
    // An aligned item gets its size hint, not its height for width, so a
    // wrapped reason would show one line; a row of stretches keeps it centred.
    auto* detailRow = new QHBoxLayout;
    detailRow->addStretch(1);
    detailRow->addWidget(m_detail, 100);
    detailRow->addStretch(1);
    column->addLayout(detailRow);
    column->addStretch(1);
}

void EmptyStage::setContent(const QString& title, const QString& detail, const QString& symbol) {
    m_title->setText(title);
    m_detail->setText(shownDetail(detail));
    m_symbol->setSymbol(symbol, Studio::color(Studio::Role::Tertiary), false);
}

QString EmptyStage::title() const {
    return m_title->text();
}
QString EmptyStage::detail() const {
    return m_detail->text();
}
QString EmptyStage::symbol() const {
    return m_symbol->symbol();
}
