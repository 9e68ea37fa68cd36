#include "pages/development/CanonCard.h"

#include "components/StudioPanel.h"
#include "components/WrappingLabel.h"
#include "media/ArtifactImage.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {
constexpr int imageHeight = 170;
constexpr int textPadding = 13;
constexpr qreal cardRadius = Studio::Metrics::panelRadius;
constexpr qreal liftScale = 1.008;
} // namespace

CanonCard::CanonCard(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The image is placed by hand (resizeEvent): its frame reaches below the visible band so
    // that only its top corners are rounded with the card.
    column->addSpacing(imageHeight);
    m_image = new ArtifactImage(this);
    m_image->setCornerRadius(cardRadius);

    auto* text = new QVBoxLayout;
    text->setContentsMargins(textPadding, textPadding, textPadding, textPadding);
    text->setSpacing(6);
    m_category = Studio::makeFieldLabel({}, this);
    m_title = WrappingLabel::styled(Studio::font(Studio::TextStyle::Title3, QFont::DemiBold),
                                    Studio::color(Studio::Role::Primary), this);
    m_detail = new WrappingLabel(WrappingLabel::BreakRule::Anywhere, 3, this);
    m_detail->setFont(Studio::font(Studio::TextStyle::Callout));
    m_detail->setColor(Studio::color(Studio::Role::Secondary));
    m_footnote = new WrappingLabel(WrappingLabel::BreakRule::Anywhere, 2, this);
    m_footnote->setFont(Studio::font(Studio::TextStyle::Caption));
    m_footnote->setColor(Studio::color(Studio::Role::Tertiary));
    text->addWidget(m_category);
    text->addWidget(m_title);
    text->addWidget(m_detail);
    text->addWidget(m_footnote);
    column->addLayout(text);
    column->addStretch(1);

    m_lift = new HoverLift(this, liftScale);
}

void CanonCard::setContent(const Content& content) {
    // The master is decoded once the card is first drawn, that is once it comes into view: a
    // long cast does not load every master at once.
    m_imagePath = content.image;
    if (m_drawn) {
        m_image->setPath(m_imagePath);
    }
    m_category->setText(content.category);
    m_title->setText(content.title);
    m_detail->setText(content.detail);
    // An empty detail still keeps its line.
    m_detail->setMinimumHeight(
        content.detail.isEmpty() ? QFontMetrics(m_detail->font()).lineSpacing() : 0);
    m_footnote->setText(content.footnote);
    m_footnote->setVisible(showsFootnote(content.footnote));
}

void CanonCard::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int reach = imageHeight + int(cardRadius);
    m_image->setGeometry(0, 0, width(), reach);
    m_image->setMask(QRegion(0, 0, width(), imageHeight));
}

void CanonCard::paintEvent(QPaintEvent*) {
    if (!m_drawn) {
        m_drawn = true;
        m_image->setPath(m_imagePath);
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    QPainterPath shape;
    shape.addRoundedRect(bounds, cardRadius, cardRadius);
    painter.fillPath(shape, Studio::color(Studio::Role::Raised));
    Studio::strokeInside(painter, bounds, cardRadius, Studio::color(Studio::Role::Stroke));
}
