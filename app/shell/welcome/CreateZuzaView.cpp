/*
 * Builds the new-film sheet and turns its inputs into one createZuza call on the studio model.
 * Each change to idea, title or parent folder derives a folder name and asks a background task for
 * a free folder under the parent. Only the newest answer is kept; it decides both the folder line
 * and whether Create is enabled. Create needs a non-empty idea, an idle studio and no refusal. If
 * pressed before the answer arrives, it waits and runs when the answer comes.
 */
#include "shell/welcome/CreateZuzaView.h"

#include "components/ElidedLabel.h"
#include "components/SegmentedControl.h"
#include "components/StudioBackdrop.h"
#include "components/StudioButton.h"
#include "components/StudioPanel.h"
#include "components/StudioTextEditor.h"
#include "components/StudioTextField.h"
#include "components/SymbolTransition.h"
#include "model/BackgroundTask.h"
#include "model/NewFilmFolder.h"
#include "model/PathText.h"
#include "shell/keys/KeyboardInView.h"
#include "theme/StudioTheme.h"

#include <QDir>
#include <QFileDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {
constexpr int sheetWidth = 680;
constexpr int margin = 28;
constexpr int rowSpacing = 22;
constexpr int lengthWidth = 280;
constexpr int ideaMinHeight = 124;
constexpr int markSize = 38;

// A margin-free vertical layout, used to stack a field label above its control.
QVBoxLayout* column(int spacing) {
    auto* layout = new QVBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}
} // namespace

// Minutes, a colon, then seconds padded to two digits: 90 gives "1:30", 45 gives "0:45", 600 gives
// "10:00".
QString CreateZuzaView::lengthLabel(int seconds) {
    return QString::number(seconds / 60) + QLatin1Char(':') +
           QStringLiteral("%1").arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString CreateZuzaView::trimmedIdea(const QString& idea) {
    return idea.trimmed();
}

// A typed title wins after trimming. Otherwise the idea's first six words are used, split on
// spaces only with empty pieces dropped. So an empty title and the idea "  A lighthouse keeper
// receives a signal from" give "A lighthouse keeper receives a signal", while a line break does
// not split words.
QString CreateZuzaView::effectiveTitle(const QString& title, const QString& idea) {
    const QString trimmed = title.trimmed();
    if (!trimmed.isEmpty()) {
        return trimmed;
    }
    return idea.split(QLatin1Char(' '), Qt::SkipEmptyParts).mid(0, 6).join(QLatin1Char(' '));
}

QString CreateZuzaView::folderName(const QString& effectiveTitle) {
    // Static, so the pattern is built once. After lowercasing, anything but an ASCII letter or
    // digit counts as a separator.
    static const QRegularExpression separators(QStringLiteral("[^a-z0-9]+"));
    QString name = effectiveTitle.toLower();
    // Each run of separators becomes one hyphen: "The Last Ship!" becomes "the-last-ship-", and
    // the trimming below makes it "the-last-ship".
    name.replace(separators, QStringLiteral("-"));
    qsizetype start = 0;
    qsizetype end = name.size();
    while (start < end && name[start] == QLatin1Char('-')) {
        ++start;
    }
    while (end > start && name[end - 1] == QLatin1Char('-')) {
        --end;
    }
    name = name.mid(start, end - start);
    // An empty name, or one with no ASCII letters or digits, falls back to "untitled-film".
    // Accented letters are dropped too, so "Élan" gives "lan".
    return name.isEmpty() ? QStringLiteral("untitled-film") : name;
}

QString CreateZuzaView::projectDirectory(const QString& parentDirectory,
                                         const QString& effectiveTitle) {
    // Only joins the parent and the name without looking at the disk; pickFolder is what finds a
    // folder that is free.
    return QDir(parentDirectory).filePath(folderName(effectiveTitle));
}

QString CreateZuzaView::defaultParentDirectory() {
    // If QStandardPaths returns an empty path, the result is just "/Vorn Films".
    return QStandardPaths::writableLocation(QStandardPaths::MoviesLocation) +
           QStringLiteral("/Vorn Films");
}

CreateZuzaView::CreateZuzaView(reelyard::StudioModel& studio, std::function<void()> dismiss,
                               QWidget* parent)
    : QWidget(parent), m_studio(studio), m_dismiss(std::move(dismiss)),
      m_parentDirectory(defaultParentDirectory()), m_backdrop(new StudioBackdrop(this)) {
    // A cancelled directory dialog returns an empty string, which becomes nullopt, so
    // chooseDirectory leaves the location alone.
    m_chooseFolder = [](QWidget* owner) -> std::optional<QString> {
        const QString folder = QFileDialog::getExistingDirectory(owner);
        return folder.isEmpty() ? std::nullopt : std::optional(folder);
    };
    // The backdrop is a child kept below all other children; resizeEvent keeps it covering the
    // whole view.
    m_backdrop->lower();
    setFixedWidth(sheetWidth);

    // Everything above the buttons scrolls when the window is too short for the sheet;
    // Cancel and Create stay in view below it.
    auto* outer = new QVBoxLayout(this);
    // No top or side margins here: the scrolled fields carry their own, and the bottom margin sits
    // under the buttons.
    outer->setContentsMargins(0, 0, 0, margin);
    outer->setSpacing(0);
    m_scroll = new QScrollArea;
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setFocusPolicy(Qt::NoFocus); // its controls take the keyboard
    // The viewport must not paint, so the backdrop shows through behind the fields.
    m_scroll->viewport()->setAutoFillBackground(false);
    m_fields = new QWidget;
    auto* layout = new QVBoxLayout(m_fields);
    layout->setContentsMargins(margin, margin, margin, rowSpacing);
    layout->setSpacing(rowSpacing);
    m_scroll->setWidget(m_fields);
    // setWidget() turns background filling on; the fields sit on the sheet's backdrop.
    m_fields->setAutoFillBackground(false);
    outer->addWidget(m_scroll, 1);

    // Header.
    auto* header = new QHBoxLayout;
    auto* heading = column(4);
    heading->addWidget(Studio::makeLabel(tr("New film"),
                                         Studio::font(Studio::TextStyle::LargeTitle, QFont::Bold),
                                         Studio::Role::Primary));
    heading->addWidget(Studio::makeLabel(tr("Give Pi the spark. You approve everything after."),
                                         Studio::TextStyle::Body, Studio::Role::Secondary));
    header->addLayout(heading);
    header->addStretch(1);
    header->addWidget(new StudioSymbol(QStringLiteral("camera.aperture"),
                                       Studio::color(Studio::Role::Accent), markSize));
    layout->addLayout(header);

    // Idea.
    auto* ideaRow = column(8);
    ideaRow->addWidget(Studio::makeFieldLabel(tr("Idea")));
    m_idea = new StudioTextEditor(
        tr("A lighthouse keeper receives a signal from a ship that vanished thirty years ago…"),
        Studio::font(Studio::TextStyle::Title3), ideaMinHeight);
    // Tab moves focus out of the idea editor instead of typing a tab character.
    m_idea->editor()->setTabChangesFocus(true);
    ideaRow->addWidget(m_idea);
    layout->addLayout(ideaRow);

    // Working title and target length.
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(16);
    auto* titleColumn = column(8);
    titleColumn->addWidget(Studio::makeFieldLabel(tr("Working title")));
    m_title = new StudioTextField(tr("Untitled film"));
    titleColumn->addWidget(m_title);
    titleColumn->addStretch(1);
    titleRow->addLayout(titleColumn, 1);
    auto* lengthColumn = column(8);
    lengthColumn->addWidget(Studio::makeFieldLabel(tr("Target length")));
    QList<SegmentedControl::Segment> segments;
    for (int seconds : targetLengths) {
        // Each segment shows its length as m:ss and carries the length in seconds as its value,
        // which duration() returns.
        segments.append({lengthLabel(seconds), seconds});
    }
    m_length = new SegmentedControl(segments);
    m_length->setValue(defaultLength);
    m_length->setFixedWidth(lengthWidth);
    lengthColumn->addWidget(m_length);
    lengthColumn->addStretch(1);
    titleRow->addLayout(lengthColumn);
    layout->addLayout(titleRow);

    // Location.
    auto* locationRow = new QHBoxLayout;
    auto* locationColumn = column(4);
    locationColumn->addWidget(Studio::makeFieldLabel(tr("Location")));
    m_location = new ElidedLabel;
    m_location->setFont(Studio::font(Studio::TextStyle::Caption));
    // The parent folder is shown here; m_folder below shows the planned subfolder or why none can
    // be used.
    m_location->setText(m_parentDirectory);
    locationColumn->addWidget(m_location);
    // The folder the film gets inside it: never one that is there already.
    m_folder = new ElidedLabel;
    m_folder->setFont(Studio::font(Studio::TextStyle::Caption));
    locationColumn->addWidget(m_folder);
    locationRow->addLayout(locationColumn, 1);
    m_choose = Studio::secondaryButton(tr("Choose…"));
    locationRow->addWidget(m_choose);
    layout->addLayout(locationRow);

    auto* footer = column(rowSpacing);
    footer->setContentsMargins(margin, 0, margin, 0);
    auto* divider = new QFrame;
    divider->setFixedHeight(1);
    // A one-pixel frame filled with the separator colour draws the line above the buttons.
    divider->setAutoFillBackground(true);
    QPalette dividerPalette = divider->palette();
    dividerPalette.setColor(QPalette::Window, Studio::color(Studio::Role::Separator));
    divider->setPalette(dividerPalette);
    footer->addWidget(divider);

    // Buttons.
    auto* buttons = new QHBoxLayout;
    m_cancel = Studio::secondaryButton(tr("Cancel"));
    m_create = Studio::primaryButton(tr("Create film"), QStringLiteral("arrow.right"));
    buttons->addWidget(m_cancel);
    buttons->addStretch(1);
    buttons->addWidget(m_create);
    footer->addLayout(buttons);
    outer->addLayout(footer);

    connect(m_choose, &QAbstractButton::clicked, this, &CreateZuzaView::chooseDirectory);
    connect(m_cancel, &QAbstractButton::clicked, this, [this] {
        if (m_dismiss) {
            m_dismiss();
        }
    });
    connect(m_create, &QAbstractButton::clicked, this, &CreateZuzaView::create);
    // An idea change re-checks Create and may re-pick the folder, since an empty title takes its
    // words from the idea.
    connect(m_idea, &StudioTextEditor::textChanged, this, &CreateZuzaView::updateEnabled);
    connect(m_idea, &StudioTextEditor::textChanged, this, [this] { pickFolder(false); });
    connect(m_title, &QLineEdit::textChanged, this, [this] { pickFolder(false); });
    // Create turns off while the studio is busy and back on once it is idle.
    connect(&m_studio, &reelyard::StudioModel::isBusyChanged, this, &CreateZuzaView::updateEnabled);
    // A creation that failed may have met a folder made meanwhile: look again.
    connect(&m_studio, &reelyard::StudioModel::errorMessageChanged, this,
            [this] { pickFolder(true); });
    // Tab and the sheet's first field scroll what takes the keyboard into view.
    new KeyboardInView(this);
    // Starts the first lookup for the empty idea and title, which name "untitled-film";
    // updateEnabled then keeps Create off until an idea is typed.
    pickFolder(false);
    updateEnabled();
}

QString CreateZuzaView::plannedFolder() const {
    // Empty while a lookup is pending or after a refusal.
    return m_picked && m_picked->folder ? reelyard::toText(*m_picked->folder) : QString();
}

QString CreateZuzaView::folderRefusal() const {
    return m_picked ? m_picked->refusal : QString();
}

void CreateZuzaView::pickFolder(bool again) {
    // Uses the same naming as create(), so the planned folder matches the title that is sent.
    const QString name = folderName(effectiveTitle(title(), idea()));
    const QString wanted = QDir(m_parentDirectory).filePath(name);
    // Unless forced, a change that keeps the wanted path starts no lookup: titles "Ship" and
    // "Ship!" both want ".../ship".
    if (!again && wanted == m_pickedFor) {
        return;
    }
    m_pickedFor = wanted;
    // Clearing the answer empties plannedFolder and lifts a stale refusal from canCreate. The
    // folder line keeps its old text until showFolder runs with the new answer.
    m_picked.reset();
    // Each lookup gets a sequence number. Only the callback whose number is still the latest
    // applies its answer, so a slow older lookup cannot overwrite a newer one.
    const std::uint64_t pick = ++m_pick;
    // Looking at the disk may block (a network folder): never on the GUI thread.
    reelyard::runInBackground(
        this, reelyard::CancelToken(),
        [parent = reelyard::toPath(m_parentDirectory), name](const reelyard::CancelToken&) {
            // Works only on the copied path and name, so the view is not touched off the GUI
            // thread.
            return reelyard::pickNewFilmFolder(parent, name);
        },
        [this, pick](reelyard::TaskOutcome<reelyard::NewFilmFolder> outcome) {
            if (pick != m_pick) {
                return;
            }
            // A failed lookup becomes a refusal carrying the error text, which turns Create off
            // and shows in the fail colour.
            m_picked = outcome.succeeded() ? *outcome.value
                                           : reelyard::NewFilmFolder{std::nullopt, outcome.error};
            showFolder();
            updateEnabled();
            // Reads and clears the waiting request in one step. create() checks canCreate again,
            // so a refusal or a busy studio drops the request.
            if (std::exchange(m_createWhenPicked, false)) {
                create();
            }
        });
}

void CreateZuzaView::showFolder() {
    if (!m_picked) {
        return; // the last answer stays until the new one is in
    }
    if (m_picked->folder) {
        m_folder->setText(tr("New folder: %1").arg(reelyard::toText(m_picked->folder->filename())));
        m_folder->setColor(Studio::color(Studio::Role::Secondary));
    } else {
        m_folder->setText(m_picked->refusal);
        m_folder->setColor(Studio::color(Studio::Role::Fail));
    }
    // The tool tip holds the full path or refusal, since the label itself may be elided.
    m_folder->setToolTip(m_picked->folder ? plannedFolder() : m_picked->refusal);
}

QString CreateZuzaView::idea() const {
    return m_idea->text();
}
QString CreateZuzaView::title() const {
    return m_title->text();
}
int CreateZuzaView::duration() const {
    return m_length->value();
}

bool CreateZuzaView::canCreate() const {
    // A pending lookup does not block; create() waits for its answer instead.
    const bool refused = m_picked && !m_picked->folder;
    return !trimmedIdea(idea()).isEmpty() && !m_studio.isBusy() && !refused;
}

void CreateZuzaView::updateEnabled() {
    m_create->setEnabled(canCreate());
}

QSize CreateZuzaView::sizeHint() const {
    // The whole of the fields: a scroll area's own hint is capped at a few lines.
    const int fields = m_fields->sizeHint().height();
    // Swaps the scroll area's capped hint for the fields' full height, so the sheet asks for
    // enough room to show everything without scrolling.
    return {sheetWidth, layout()->sizeHint().height() - m_scroll->sizeHint().height() + fields};
}

void CreateZuzaView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Keeps the backdrop covering the view after every resize.
    m_backdrop->setGeometry(rect());
}

void CreateZuzaView::keyPressEvent(QKeyEvent* event) {
    // Return reaches here from every control but the idea editor, which keeps
    // it as a line break.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Both Return and keypad Enter count. The key is accepted even when Create is off, so it
        // never passes on to a parent.
        if (canCreate()) {
            // click() emits clicked, so a key press takes the same path as a mouse press.
            m_create->click();
        }
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CreateZuzaView::chooseDirectory() {
    if (!m_chooseFolder) {
        return;
    }
    // A cancelled picker leaves the parent folder and any pending lookup as they are.
    if (const auto folder = m_chooseFolder(this)) {
        m_parentDirectory = *folder;
        m_location->setText(m_parentDirectory);
        // A different parent gives a different wanted path, so this starts a new lookup unless the
        // same folder was picked again.
        pickFolder(false);
    }
}

void CreateZuzaView::create() {
    // Checks again because the call may come from a delayed lookup or a key press after the state
    // has changed.
    if (!canCreate()) {
        return;
    }
    if (!m_picked) {
        m_createWhenPicked = true; // the free name for what is typed now is on its way
        return;
    }
    if (!m_picked->folder) {
        return;
    }
    const QString title = effectiveTitle(this->title(), idea());
    // Sends the trimmed idea, the title derived from the same inputs that named the folder, the
    // chosen length in seconds, and the planned folder as a full path.
    m_studio.createZuza(trimmedIdea(idea()), title, duration(), plannedFolder());
}
