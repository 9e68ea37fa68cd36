/*
 * Builds the welcome screen as a horizontal row: a left column (banner, two-line headline,
 * fixed-width description, action row) and the gate card. entrance() wraps each of these five
 * blocks in a frame with its own opacity effect and AnimatedValue. The first showEvent starts each
 * block's animation after its delay, and every value change goes through applyProgress, which sets
 * the opacity and moves the frame's margins so the content rises. "Start a film" only raises the
 * model's showCreateZuza flag and "Open a film…" calls chooseProject. The Return shortcuts and the
 * activity label follow model signals.
 */
#include "shell/welcome/WelcomeView.h"

#include "components/StudioButton.h"
#include "components/StudioPanel.h"
#include "components/SymbolTransition.h"
#include "components/WrappingLabel.h"
#include "shell/welcome/GateCard.h"
#include "theme/StudioTheme.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

using reelyard::StudioModel;

namespace {
constexpr int outerSpacing = 64;
constexpr int columnSpacing = 28;
constexpr int descriptionWidth = 560;
constexpr qreal descriptionLineSpacing = 5;
constexpr int startLabelWidth = 124;
} // namespace

const QStringList& WelcomeView::gateNames() {
    static const QStringList names{"Brief", "Treatment", "Production", "Picture lock", "Delivery"};
    return names;
}

WelcomeView::WelcomeView(StudioModel& studio, QWidget* parent) : QWidget(parent), m_studio(studio) {
    setAttribute(Qt::WA_TranslucentBackground);
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(outerSpacing, outerSpacing, outerSpacing, outerSpacing);
    outer->setSpacing(outerSpacing);
    // Together with the stretch after the card, this centres the column and card horizontally.
    outer->addStretch(1);

    auto* left = new QVBoxLayout;
    // Each block carries the entrance's travel below it, so the gaps are smaller.
    left->setSpacing(columnSpacing - entranceTravel);
    // Together with the stretch after the actions, this centres the column vertically.
    left->addStretch(1);

    auto* banner = new QWidget;
    auto* bannerRow = new QHBoxLayout(banner);
    bannerRow->setContentsMargins(0, 0, 0, 0);
    bannerRow->setSpacing(10);
    bannerRow->addWidget(new StudioSymbol(QStringLiteral("camera.aperture"),
                                          Studio::color(Studio::Role::Accent), 15));
    QFont bannerFont = Studio::systemFont(12, QFont::DemiBold);
    bannerFont.setLetterSpacing(QFont::AbsoluteSpacing, 2.4);
    bannerRow->addWidget(
        Studio::makeLabel(QStringLiteral("REELYARD"), bannerFont, Studio::Role::Secondary));
    bannerRow->addStretch(1);
    left->addWidget(entrance(banner, 0));

    auto* headline = new QWidget;
    auto* lines = new QVBoxLayout(headline);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(8);
    QFont headlineFont = Studio::systemFont(54, QFont::DemiBold);
    headlineFont.setLetterSpacing(QFont::AbsoluteSpacing, -1.2);
    lines->addWidget(
        Studio::makeLabel(tr("An idea walks in."), headlineFont, Studio::Role::Primary));
    lines->addWidget(
        Studio::makeLabel(tr("A film walks out."), headlineFont, Studio::Role::Primary));
    left->addWidget(entrance(headline, 1));

    m_description = new WrappingLabel;
    m_description->setText(
        tr("Pi runs the departments. Local Vorn models make every frame, voice, sound, and note "
           "of score \u2014 all on this machine. Nothing advances without your approval."));
    m_description->setFont(Studio::font(Studio::TextStyle::Title3));
    m_description->setColor(Studio::color(Studio::Role::Secondary));
    m_description->setLineSpacing(descriptionLineSpacing);
    auto* description = m_description;
    description->setMaximumWidth(descriptionWidth);
    // Equal minimum and maximum widths fix the column width, so the text wraps the same way at any
    // window size.
    description->setMinimumWidth(descriptionWidth);
    left->addWidget(entrance(description, 2));

    auto* actions = new QWidget;
    auto* actionRow = new QHBoxLayout(actions);
    actionRow->setContentsMargins(0, 0, 0, 0);
    actionRow->setSpacing(12);
    m_start = Studio::primaryButton(tr("Start a film"), QStringLiteral("plus"));
    m_start->setMinimumLabelWidth(startLabelWidth);
    m_open = Studio::secondaryButton(tr("Open a film…"), QStringLiteral("folder"));
    actionRow->addWidget(m_start);
    actionRow->addWidget(m_open);
    // A film opening at start-up, or chosen here, loads while this screen stays live.
    m_activity = Studio::makeLabel(QString(), Studio::TextStyle::Callout, Studio::Role::Secondary);
    actionRow->addSpacing(8);
    actionRow->addWidget(m_activity);
    actionRow->addStretch(1);
    left->addWidget(entrance(actions, 3));
    left->addStretch(1);

    outer->addLayout(left);
    // The card is entrance block 4, the last to arrive.
    outer->addWidget(entrance(new GateCard(gateNames()), 4), 0, Qt::AlignVCenter);
    outer->addStretch(1);

    // The view does not open the sheet itself; it only sets the model flag.
    connect(m_start, &QAbstractButton::clicked, this, [this] { m_studio.setShowCreateZuza(true); });
    connect(m_open, &QAbstractButton::clicked, &m_studio, &StudioModel::chooseProject);

    // Return starts a film while no other button has the keyboard (the focused button takes
    // Return itself), but not while the new-film sheet is up over this screen: there Return
    // belongs to the sheet.
    for (std::size_t i = 0; i < m_return.size(); ++i) {
        // Index 0 is Return and index 1 is keypad Enter. A window-wide context lets them fire from
        // anywhere in this window. Each one clicks m_start, so it goes through the same handler as
        // a pointer click.
        m_return[i] = new QShortcut(QKeySequence(i == 0 ? Qt::Key_Return : Qt::Key_Enter), this);
        m_return[i]->setContext(Qt::WindowShortcut);
        connect(m_return[i], &QShortcut::activated, m_start, &QAbstractButton::click);
    }
    auto syncShortcuts = [this] {
        for (QShortcut* shortcut : m_return) {
            shortcut->setEnabled(!m_studio.showCreateZuza());
        }
    };
    connect(&m_studio, &StudioModel::showCreateZuzaChanged, this, syncShortcuts);
    // This runs once now so the shortcuts match the model before any change is signalled.
    syncShortcuts();

    auto syncActivity = [this] {
        // When idle, the text is cleared as well as hidden, so stale activity text never reappears
        // on the next busy spell.
        m_activity->setText(m_studio.isBusy() ? m_studio.activity() : QString());
        m_activity->setVisible(m_studio.isBusy());
    };
    connect(&m_studio, &StudioModel::isBusyChanged, this, syncActivity);
    connect(&m_studio, &StudioModel::activityChanged, this, syncActivity);
    syncActivity();
}

// The frame starts at opacity 0 with a 14 px top margin, so its content sits low and unseen until
// animated. The frame owns the effect and the AnimatedValue. The index must be 0 to 4, because it
// selects the slot in m_blocks.
QWidget* WelcomeView::entrance(QWidget* content, int index) {
    auto* frame = new QWidget;
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, entranceTravel, 0, 0);
    layout->addWidget(content);
    auto* effect = new QGraphicsOpacityEffect(frame);
    effect->setOpacity(0);
    frame->setGraphicsEffect(effect);
    auto* progress = new AnimatedValue(frame, 0.0);
    m_blocks[index] = {frame, progress};
    connect(progress, &AnimatedValue::valueChanged, this, [this, index] { applyProgress(index); });
    return frame;
}

void WelcomeView::applyProgress(int index) {
    const Block& block = m_blocks[index];
    const qreal t = block.progress->value();
    static_cast<QGraphicsOpacityEffect*>(block.frame->graphicsEffect())->setOpacity(t);
    // The top and bottom margins always sum to entranceTravel, so the frame's height never changes
    // and its neighbours stay put. For example, t = 0.5 gives down = 7, that is 7 px above and 7
    // px below.
    const int down = int(std::lround(entranceTravel * (1 - t)));
    block.frame->layout()->setContentsMargins(0, down, 0, entranceTravel - down);
}

void WelcomeView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only the first show animates; later shows find the blocks already at rest.
    if (m_appeared) {
        return;
    }
    m_appeared = true;
    for (int i = 0; i < int(m_blocks.size()); ++i) {
        // The delays become milliseconds (0.08 → 80 ms). Because the timer's context is this view,
        // it does not fire after the view is destroyed.
        QTimer::singleShot(int(entranceDelays[i] * 1000), this, [this, i] {
            m_blocks[i].progress->animateTo(1.0, Studio::easeOut(entranceSeconds));
        });
    }
}
