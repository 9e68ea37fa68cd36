/*
 * Shows one shot at a time: a one-line elided title, a keyframe image, six fact rows, the wrapped
 * motion prompt, and a note editor with a reroll button. setShot refreshes all of these in place,
 * but it loads the caller's draft into the editor only when the shot id or the film changes. Edits
 * leave through noteEdited. The button, pressed by click or by Ctrl+Return through the event
 * filter, asks the studio to reroll with the note. updateEnabled runs after every edit, every shot
 * change and every change of the studio's busy state.
 */
#include "pages/inspector/ShotInspector.h"

#include "components/ElidedLabel.h"
#include "components/StudioButton.h"
#include "components/StudioPanel.h"
#include "components/StudioTextEditor.h"
#include "components/WrappingLabel.h"
#include "media/ArtifactImage.h"
#include "model/PathText.h"
#include "pages/inspector/InspectorField.h"
#include "pages/inspector/InspectorRules.h"
#include "pages/kit/ArtifactLookup.h"
#include "theme/StudioText.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

// Ctrl+Return in a note sends its form, as in a mail or chat client; plain Return stays a line
// break.
bool isSend(const QKeyEvent* key) {
    // Keypad Enter carries KeypadModifier, which is masked out, so Ctrl with either Enter key
    // matches; Ctrl together with any other modifier, such as Shift, does not.
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
           (key->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
}

} // namespace

ShotInspector::ShotInspector(reelyard::StudioModel& studio, QWidget* parent,
                             ArtifactImageLoader* loader)
    : QWidget(parent), m_studio(studio), m_title(new ElidedLabel(this)),
      m_keyframe(new ArtifactImage(this, loader)),
      m_prompt(
          new WrappingLabel(WrappingLabel::BreakRule::Anywhere, WrappingLabel::unlimited, this)),
      m_editor(new StudioTextEditor(tr("What should change?"),
                                    Studio::font(Studio::TextStyle::Callout), 84, this)),
      m_reroll(Studio::secondaryButton(tr("Prepare reroll"), {}, this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    // The id is one line cut at its tail: the column's width is the inspector's, never the id's.
    m_title->setFont(Studio::font(Studio::TextStyle::Subheadline, QFont::DemiBold));
    m_title->setColor(Studio::color(Studio::Role::Secondary));
    m_title->setElideMode(Qt::ElideRight);
    layout->addWidget(m_title);
    m_keyframe->setFixedHeight(160);
    m_keyframe->setCornerRadius(10);
    layout->addWidget(m_keyframe);
    // Six rows are built up front and setShot fills them by index, so shotFacts must return at
    // most six fields.
    for (int i = 0; i < 6; ++i) {
        auto* row = new InspectorField(this);
        layout->addWidget(row);
        m_facts.push_back(row);
    }
    layout->addWidget(pages::makeInspectorDivider(this));
    layout->addWidget(Studio::makePanelTitle(tr("Motion prompt"), this));
    m_prompt->setSelectable(true);
    m_prompt->setFont(Studio::font(Studio::TextStyle::Callout));
    m_prompt->setColor(Studio::color(Studio::Role::Secondary));
    layout->addWidget(m_prompt);
    layout->addWidget(pages::makeInspectorDivider(this));
    layout->addWidget(Studio::makePanelTitle(tr("Targeted reroll"), this));
    layout->addWidget(m_editor);
    layout->addWidget(m_reroll, 0, Qt::AlignLeft);

    // Before any shot is set there is no id, so edits only refresh the button and are not
    // reported.
    connect(m_editor, &StudioTextEditor::textChanged, this, [this](const QString& text) {
        updateEnabled();
        if (m_hasShot) {
            emit noteEdited(m_shotId, text);
        }
    });
    connect(m_reroll, &QAbstractButton::clicked, this, [this] {
        // The same test that enables the button is repeated here, so a click that lands as the
        // studio turns busy does nothing.
        if (m_hasShot && pages::canPrepareReroll(note(), m_studio.isBusy())) {
            m_studio.reroll(m_shotId, note()); // as typed: the trim only gates the button
        }
    });
    // A change in the studio's busy state re-evaluates the button without needing a new shot.
    connect(&studio, &reelyard::StudioModel::isBusyChanged, this, &ShotInspector::updateEnabled);
    // Key events reach the inner text widget rather than the StudioTextEditor wrapper, so the
    // filter is installed on that inner widget.
    m_editor->editor()->installEventFilter(this);
    updateEnabled();
}

bool ShotInspector::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // ShortcutOverride is accepted as well, so a window shortcut on Ctrl+Return never takes the
    // key before the editor receives its KeyPress.
    if (watched == m_editor->editor() &&
        (type == QEvent::ShortcutOverride || type == QEvent::KeyPress) &&
        isSend(static_cast<QKeyEvent*>(event))) {
        // The note's own key, never the window's approve behind it.
        event->accept();
        // An auto-repeated key, or a button that is disabled or hidden, leaves the key swallowed
        // but presses nothing, so holding the keys sends once.
        if (type == QEvent::KeyPress && !static_cast<QKeyEvent*>(event)->isAutoRepeat() &&
            m_reroll->isEnabled() && m_reroll->isVisible()) {
            m_reroll->click();
        }
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

QString ShotInspector::note() const {
    return m_editor->text();
}

void ShotInspector::setShot(const reelbase::ZuzaWorkspaceSnapshot& snapshot,
                            const reelbase::ZuzaProductionShot& shot, const QString& note) {
    const QString id = QString::fromStdString(shot.id);
    // Another film may plan a shot of the same id: it is another shot with its own note.
    const bool newShot = !m_hasShot || id != m_shotId || snapshot.runManifest != m_film;
    // newShot must be computed before these members are overwritten, because it compares against
    // the previous shot and film.
    m_shotId = id;
    m_film = snapshot.runManifest;
    m_hasShot = true;
    m_title->setText(StudioText::displayLabel(shot.id));
    m_keyframe->setPath(pages::shotKeyframe(snapshot, shot.id));
    const auto facts = pages::shotFacts(shot);
    for (std::size_t i = 0; i < facts.size(); ++i) {
        m_facts[i]->setField(facts[i]);
    }
    m_prompt->setText(QString::fromStdString(shot.prompt));
    if (newShot) {
        // Blocking textChanged keeps noteEdited from echoing the loaded draft back as an edit, and
        // keeps it from running updateEnabled.
        const QSignalBlocker quiet(m_editor); // showing a draft is not editing it
        m_editor->setText(note);
    }
    // This call is still needed because the blocked signal did not refresh the button for the new
    // note and shot.
    updateEnabled();
}

void ShotInspector::updateEnabled() {
    m_reroll->setEnabled(m_hasShot && pages::canPrepareReroll(note(), m_studio.isBusy()));
}
