/*
 * Builds the story page as four rows in a page frame (empty stage, treatment panel, beats panel,
 * canon grid) and, on each snapshot, shows the rows shapeFor picks and refills them. Treatment
 * text, language cards and beats are refreshed only when the snapshot has a treatment, and the
 * canon only when it has a production plan; a hidden row keeps its last content. setBeats keeps
 * pools of beat rows and dividers, growing or shrinking them and rebuilding the panel's order only
 * when the beat count changes.
 */
#include "pages/development/DevelopmentView.h"

#include "components/EmptyStage.h"
#include "components/StudioPageFrame.h"
#include "components/StudioPanel.h"
#include "components/WrappingLabel.h"
#include "pages/development/BeatRow.h"
#include "pages/development/CanonGrid.h"
#include "pages/kit/PanelDivider.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
constexpr int loglinePixelSize = 24;
constexpr qreal loglineTracking = -0.2;
constexpr qreal synopsisLineSpacing = 5;
constexpr qreal treatmentDividerOpacity = 0.4;
constexpr qreal beatDividerOpacity = 0.25;

QString text(const std::string& value) {
    return QString::fromStdString(value);
}
} // namespace

// The empty stage and the treatment rows are exact opposites keyed on the treatment alone, while
// the canon depends only on the plan, so a plan without a treatment shows the empty stage above
// the canon.
DevelopmentView::Shape DevelopmentView::shapeFor(const reelbase::ZuzaWorkspaceSnapshot& snapshot) {
    const bool treatment = snapshot.treatment.has_value();
    return {!treatment, treatment, snapshot.productionPlan.has_value()};
}

QString DevelopmentView::beatNumber(std::size_t position) {
    // rightJustified only pads, never truncates, so 7 gives "07" while 123 stays "123".
    return QString::number(position).rightJustified(2, u'0');
}

std::array<LanguageCard::Content, 3>
DevelopmentView::languageCards(const reelbase::ZuzaTreatment& treatment) {
    // Symbol names pass through to LanguageCard, which sets them on the title label.
    return {{
        {tr("Visual language"), text(treatment.visualLanguage), QStringLiteral("eye")},
        {tr("Sound language"), text(treatment.soundLanguage), QStringLiteral("ear")},
        {tr("Theme"), text(treatment.theme), QStringLiteral("lightbulb")},
    }};
}

DevelopmentView::DevelopmentView(QWidget* parent)
    : QWidget(parent), m_frame(new StudioPageFrame(this)) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_frame);
    QWidget* content = m_frame->widget();

    m_empty = new EmptyStage(
        tr("No treatment yet"),
        tr("Develop the idea with Pi in the room below. Approving the brief starts development."),
        QStringLiteral("text.book.closed"), content);
    m_frame->addRow(m_empty);

    m_treatment = new StudioPanel(content, 14);
    m_treatment->body()->addWidget(Studio::makePanelTitle(tr("Treatment"), m_treatment));
    QFont loglineFont = Studio::systemFont(loglinePixelSize, QFont::DemiBold);
    loglineFont.setLetterSpacing(QFont::AbsoluteSpacing, loglineTracking);
    m_logline =
        WrappingLabel::styled(loglineFont, Studio::color(Studio::Role::Primary), m_treatment);
    m_treatment->body()->addWidget(m_logline);
    m_synopsis = new WrappingLabel(m_treatment);
    m_synopsis->setLineSpacing(synopsisLineSpacing);
    m_synopsis->setFont(Studio::font(Studio::TextStyle::Body));
    m_synopsis->setColor(Studio::color(Studio::Role::Secondary));
    m_treatment->body()->addWidget(m_synopsis);
    m_treatment->body()->addWidget(new PanelDivider(treatmentDividerOpacity, m_treatment));
    auto* languages = new QHBoxLayout;
    languages->setSpacing(22);
    // Each card gets stretch 1, so the three share the row's width evenly and stay top-aligned
    // when their texts differ in length.
    for (auto& card : m_languages) {
        card = new LanguageCard(m_treatment);
        languages->addWidget(card, 1, Qt::AlignTop);
    }
    m_treatment->body()->addLayout(languages);
    m_frame->addRow(m_treatment);

    // The beats panel starts with only its title; setBeats adds rows and dividers beneath it.
    m_beats = new StudioPanel(content, 14);
    m_beats->body()->addWidget(Studio::makePanelTitle(tr("Story beats"), m_beats));
    m_frame->addRow(m_beats);

    m_canon = new CanonGrid(content);
    m_frame->addRow(m_canon);
}

void DevelopmentView::setSnapshot(const reelbase::ZuzaWorkspaceSnapshot& snapshot) {
    const Shape shape = shapeFor(snapshot);
    m_empty->setVisible(shape.emptyStage);
    m_treatment->setVisible(shape.treatment);
    m_beats->setVisible(shape.treatment);
    // Filled only when there is a treatment; without one the hidden panels keep the text they had.
    if (snapshot.treatment) {
        const auto& treatment = *snapshot.treatment;
        m_logline->setText(text(treatment.logline));
        m_logline->setMinimumHeight(
            treatment.logline.empty() ? QFontMetrics(m_logline->font()).lineSpacing() : 0);
        m_synopsis->setText(text(treatment.synopsis));
        // An empty logline or synopsis keeps its line.
        m_synopsis->setMinimumHeight(
            treatment.synopsis.empty() ? QFontMetrics(m_synopsis->font()).lineSpacing() : 0);
        const auto cards = languageCards(treatment);
        for (std::size_t i = 0; i < cards.size(); ++i) {
            m_languages[i]->setContent(cards[i]);
        }
        setBeats(treatment.beats);
    }
    m_canon->setVisible(shape.canon);
    if (snapshot.productionPlan) {
        m_canon->setCanon(snapshot, *snapshot.productionPlan);
    }
}

void DevelopmentView::setBeats(const std::vector<std::string>& beats) {
    const std::size_t count = beats.size();
    // count - 1 on an empty list would wrap around std::size_t, so zero beats means zero dividers.
    const std::size_t dividers = count == 0 ? 0 : count - 1;
    // Taken before the pools change: only a different count forces the layout to be rebuilt; the
    // same count just rewrites texts.
    const bool reshaped = m_beatRows.size() != count;
    // Deleting a widget also removes it from the body layout, so shrinking needs no layout work of
    // its own.
    while (m_beatRows.size() > count) {
        delete m_beatRows.back();
        m_beatRows.pop_back();
    }
    while (m_dividers.size() > dividers) {
        delete m_dividers.back();
        m_dividers.pop_back();
    }
    // New rows and dividers are parented to the panel but join its layout only in the rebuild
    // below, which always runs when the count changed.
    while (m_beatRows.size() < count) {
        m_beatRows.push_back(new BeatRow(m_beats));
    }
    while (m_dividers.size() < dividers) {
        m_dividers.push_back(new PanelDivider(beatDividerOpacity, m_beats));
    }
    if (reshaped) {
        // Rows and dividers alternate under the title, so lay them out again in that order.
        QVBoxLayout* body = m_beats->body();
        // Every pooled widget is removed first so the re-adds below append in order after the
        // title; removeWidget does not delete anything.
        for (std::size_t i = 0; i < count; ++i) {
            body->removeWidget(m_beatRows[i]);
            if (i < dividers) {
                body->removeWidget(m_dividers[i]);
            }
        }
        // With three beats this gives row 0, divider 0, row 1, divider 1, row 2.
        for (std::size_t i = 0; i < count; ++i) {
            body->addWidget(m_beatRows[i]);
            if (dividerFollows(i, count)) {
                body->addWidget(m_dividers[i]);
            }
        }
    }
    // Numbers are 1-based: index 0 shows "01".
    for (std::size_t i = 0; i < count; ++i) {
        m_beatRows[i]->setBeat(beatNumber(i + 1), text(beats[i]));
    }
}
