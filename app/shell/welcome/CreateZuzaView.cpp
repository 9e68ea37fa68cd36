#include "shell/welcome/CreateZuzaView.h"

#include "components/ElidedLabel.h"
#include "components/SegmentedControl.h"
#include "components/StudioBackdrop.h"
#include "components/StudioButton.h"
#include "components/StudioPanel.h"
#include "components/StudioTextEditor.h"
#include "components/StudioTextField.h"
#include "components/SymbolTransition.h"
#include "theme/StudioTheme.h"

#include <QDir>
#include <QFileDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {
constexpr int sheetWidth = 680;
constexpr int margin = 28;
constexpr int rowSpacing = 22;
constexpr int lengthWidth = 280;
constexpr int ideaMinHeight = 124;
constexpr int markSize = 38;

QVBoxLayout* column(int spacing) {
    auto* layout = new QVBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}
} // namespace

QString CreateZuzaView::lengthLabel(int seconds) {
    return QString::number(seconds / 60) + QLatin1Char(':') +
           QStringLiteral("%1").arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString CreateZuzaView::trimmedIdea(const QString& idea) {
    return idea.trimmed();
}

QString CreateZuzaView::effectiveTitle(const QString& title, const QString& idea) {
    const QString trimmed = title.trimmed();
    if (!trimmed.isEmpty()) {
        return trimmed;
    }
    return idea.split(QLatin1Char(' '), Qt::SkipEmptyParts).mid(0, 6).join(QLatin1Char(' '));
}

QString CreateZuzaView::folderName(const QString& effectiveTitle) {
    static const QRegularExpression separators(QStringLiteral("[^a-z0-9]+"));
    QString name = effectiveTitle.toLower();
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
    return name.isEmpty() ? QStringLiteral("untitled-film") : name;
}

QString CreateZuzaView::projectDirectory(const QString& parentDirectory,
                                         const QString& effectiveTitle) {
    return QDir(parentDirectory).filePath(folderName(effectiveTitle));
}

QString CreateZuzaView::defaultParentDirectory() {
    return QStandardPaths::writableLocation(QStandardPaths::MoviesLocation) +
           QStringLiteral("/Vorn Films");
}

CreateZuzaView::CreateZuzaView(reelyard::StudioModel& studio, std::function<void()> dismiss,
                               QWidget* parent)
    : QWidget(parent), m_studio(studio), m_dismiss(std::move(dismiss)),
      m_parentDirectory(defaultParentDirectory()), m_backdrop(new StudioBackdrop(this)) {
    m_chooseFolder = [](QWidget* owner) -> std::optional<QString> {
        const QString folder = QFileDialog::getExistingDirectory(owner);
        return folder.isEmpty() ? std::nullopt : std::optional(folder);
    };
    m_backdrop->lower();
    setFixedWidth(sheetWidth);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(rowSpacing);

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
    m_location->setText(m_parentDirectory);
    locationColumn->addWidget(m_location);
    locationRow->addLayout(locationColumn, 1);
    m_choose = Studio::secondaryButton(tr("Choose…"));
    locationRow->addWidget(m_choose);
    layout->addLayout(locationRow);

    auto* divider = new QFrame;
    divider->setFixedHeight(1);
    divider->setAutoFillBackground(true);
    QPalette dividerPalette = divider->palette();
    dividerPalette.setColor(QPalette::Window, Studio::color(Studio::Role::Separator));
    divider->setPalette(dividerPalette);
    layout->addWidget(divider);

    // Buttons.
    auto* buttons = new QHBoxLayout;
    m_cancel = Studio::secondaryButton(tr("Cancel"));
    m_create = Studio::primaryButton(tr("Create film"), QStringLiteral("arrow.right"));
    buttons->addWidget(m_cancel);
    buttons->addStretch(1);
    buttons->addWidget(m_create);
    layout->addLayout(buttons);

    connect(m_choose, &QAbstractButton::clicked, this, &CreateZuzaView::chooseDirectory);
    connect(m_cancel, &QAbstractButton::clicked, this, [this] {
        if (m_dismiss) {
            m_dismiss();
        }
    });
    connect(m_create, &QAbstractButton::clicked, this, &CreateZuzaView::create);
    connect(m_idea, &StudioTextEditor::textChanged, this, &CreateZuzaView::updateEnabled);
    connect(&m_studio, &reelyard::StudioModel::isBusyChanged, this, &CreateZuzaView::updateEnabled);
    updateEnabled();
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
    return !trimmedIdea(idea()).isEmpty() && !m_studio.isBusy();
}

void CreateZuzaView::updateEnabled() {
    m_create->setEnabled(canCreate());
}

QSize CreateZuzaView::sizeHint() const {
    return {sheetWidth, layout()->sizeHint().height()};
}

void CreateZuzaView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_backdrop->setGeometry(rect());
}

void CreateZuzaView::keyPressEvent(QKeyEvent* event) {
    // Return reaches here from every control but the idea editor, which keeps
    // it as a line break.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (canCreate()) {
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
    if (const auto folder = m_chooseFolder(this)) {
        m_parentDirectory = *folder;
        m_location->setText(m_parentDirectory);
    }
}

void CreateZuzaView::create() {
    if (!canCreate()) {
        return;
    }
    const QString title = effectiveTitle(this->title(), idea());
    m_studio.createZuza(trimmedIdea(idea()), title, duration(),
                        projectDirectory(m_parentDirectory, title));
}
