/*
 * Builds the settings form and keeps it in step with the studio model. Two tables map each of the
 * four executables to its getter and its change signal. They share the order of the fields and
 * status rows, so one index means one setting everywhere. A change signal for one executable
 * redraws only that field and its status row. The model's general `changed` signal redraws all
 * four, the agent model label and the renderer status.
 */
#include "shell/settings/StudioSettingsView.h"

#include "components/StudioPanel.h"
#include "shell/settings/ExecutableField.h"
#include "shell/settings/PiStatusRow.h"
#include "shell/settings/ToolStatusRow.h"
#include "theme/StudioTheme.h"

#include <shellglass/Availability.h>

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <array>

using reelyard::StudioModel;

namespace {
constexpr int formWidth = 640;

// The four executables in form order: tools, vornline, Pi, Storyreel.
const std::array<QString (StudioModel::*)() const, 4> executables = {
    &StudioModel::zuzaToolExecutable, &StudioModel::vornlineExecutable, &StudioModel::piExecutable,
    &StudioModel::storyreelExecutable};
// Must keep the order of `executables` and of the settings array in the constructor;
// showExecutable indexes all of them with one index.
const std::array<void (StudioModel::*)(), 4> executableSignals = {
    &StudioModel::zuzaToolExecutableChanged, &StudioModel::vornlineExecutableChanged,
    &StudioModel::piExecutableChanged, &StudioModel::storyreelExecutableChanged};

// Adds a titled panel to the form and returns its two-column grid; column 1 stretches, so contents
// take the spare width while labels keep theirs.
QGridLayout* section(QVBoxLayout* form, const QString& header) {
    form->addWidget(Studio::makePanelTitle(header));
    auto* panel = new StudioPanel;
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(10);
    grid->setColumnStretch(1, 1);
    panel->body()->addLayout(grid);
    form->addWidget(panel);
    return grid;
}

void addRow(QGridLayout* grid, const QString& label, QWidget* content) {
    // Using rowCount() as the row appends each call below the rows already in the grid.
    const int row = grid->rowCount();
    grid->addWidget(Studio::makeLabel(label, Studio::TextStyle::Body, Studio::Role::Primary), row,
                    0, Qt::AlignLeft | Qt::AlignVCenter);
    grid->addWidget(content, row, 1);
}
} // namespace

StudioSettingsView::StudioSettingsView(StudioModel& studio, QWidget* parent)
    : QWidget(parent), m_studio(studio) {
    setFixedWidth(formWidth);
    auto* form = new QVBoxLayout(this);
    form->setContentsMargins(20, 20, 20, 20);
    form->setSpacing(10);

    QGridLayout* tools = section(form, tr("Local tools"));
    struct Setting {
        QString label;
        QString statusLabel;
        std::function<void(const QString&)> write;
    };
    // The order must match `executables` and `executableSignals`. Pi's status label is empty
    // because its row is a PiStatusRow, which supplies its own label.
    const Setting settings[4] = {
        {tr("Zuza tools"), tr("Zuza tools"),
         [&studio](const QString& text) { studio.setZuzaToolExecutable(text); }},
        {tr("vornline"), tr("vornline provider"),
         [&studio](const QString& text) { studio.setVornlineExecutable(text); }},
        {tr("Pi"), {}, [&studio](const QString& text) { studio.setPiExecutable(text); }},
        {tr("Storyreel"), tr("Storyreel"),
         [&studio](const QString& text) { studio.setStoryreelExecutable(text); }},
    };
    for (int i = 0; i < 4; ++i) {
        // Each field writes straight to the model on every edit; the model's matching change
        // signal then comes back through the connections below.
        m_fields[i] = new ExecutableField(settings[i].label, settings[i].write);
        addRow(tools, settings[i].label, m_fields[i]);
    }
    for (int i = 0; i < 4; ++i) {
        // Index 2 is Pi and gets the Pi locator; the others use the default tool resolver. All
        // four fields come first in the grid, then all four status rows.
        m_rows[i] = i == 2 ? new PiStatusRow : new ToolStatusRow(settings[i].statusLabel);
        addRow(tools, m_rows[i]->label(), m_rows[i]);
    }
    m_model = Studio::makeLabel({}, Studio::TextStyle::Body, Studio::Role::Secondary);
    addRow(tools, tr("Local agent model"), m_model);

    QGridLayout* terminal = section(form, tr("Terminal"));
    // An empty resolver makes setExecutable do nothing, so this row changes only through setStatus
    // in refresh.
    m_renderer = new ToolStatusRow(tr("Renderer"), {});
    addRow(terminal, tr("Renderer"), m_renderer);
    auto* note = Studio::makeLabel(
        tr("Provider credentials remain inside Pi and are never read or stored by Reelyard."),
        Studio::TextStyle::Caption, Studio::Role::Secondary);
    note->setWordWrap(true);
    // Spans both columns of a new row, so the note wraps across the whole form width.
    terminal->addWidget(note, terminal->rowCount(), 0, 1, 2);

    connect(&m_studio, &StudioModel::changed, this, &StudioSettingsView::refresh);
    // A typed character changes one setting: resolve that one now, the rest with the next
    // published change.
    for (int i = 0; i < 4; ++i) {
        // Capturing i by value ties each lambda to its own setting.
        connect(&m_studio, executableSignals[i], this, [this, i] { showExecutable(i); });
    }
    // Fills every row once, since nothing has been published yet when the form is built.
    refresh();
}

void StudioSettingsView::showExecutable(int index) {
    // Calls this index's getter through the member-function-pointer table.
    const QString value = (m_studio.*executables[index])();
    m_fields[index]->setText(value);
    // Resolves the value now, so the status row follows each typed character.
    m_rows[index]->setExecutable(value);
}

void StudioSettingsView::refresh() {
    for (int i = 0; i < 4; ++i) {
        showExecutable(i);
    }
    m_model->setText(m_studio.piRoomModelLabel());
    // Availability is asked of shellglass on every refresh, not kept from an earlier one.
    m_renderer->setStatus(ToolStatusRow::rendererStatus(shellglass::availability()));
}
