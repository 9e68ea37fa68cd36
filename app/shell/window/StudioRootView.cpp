#include "shell/window/StudioRootView.h"

#include "shell/window/StudioAlert.h"
#include "shell/window/StudioSheetHost.h"
#include "shell/workspace/StudioWorkspaceView.h"

#include <QApplication>
#include <QStackedLayout>

StudioRootView::StudioRootView(reelyard::StudioModel& studio, StudioSlots screens, QWidget* parent)
    : StudioBackdrop(parent), m_studio(studio), m_slots(std::move(screens)),
      m_stack(new QStackedLayout(this)), m_welcome(nullptr),
      m_workspace(new StudioWorkspaceView(studio, m_slots, this)),
      m_sheet(new StudioSheetHost(this)), m_alert(new StudioAlert(this)) {
    m_stack->setContentsMargins(0, 0, 0, 0);
    buildWelcome();
    m_stack->addWidget(m_workspace);

    using M = reelyard::StudioModel;
    connect(&studio, &M::snapshotChanged, this, &StudioRootView::syncContent);
    connect(&studio, &M::showCreateZuzaChanged, this, &StudioRootView::syncSheet);
    connect(&studio, &M::errorMessageChanged, this, &StudioRootView::syncAlert);
    connect(m_sheet, &StudioSheetHost::dismissRequested, this,
            [this] { m_studio.setShowCreateZuza(false); });
    connect(m_alert, &StudioAlert::dismissed, this,
            [this] { m_studio.setErrorMessage(std::nullopt); });

    syncContent();
    syncSheet();
    syncAlert();
}

bool StudioRootView::isShowingWorkspace() const {
    return m_stack->currentWidget() == m_workspace;
}

void StudioRootView::buildWelcome() {
    if (m_welcome) {
        m_stack->removeWidget(m_welcome);
        m_welcome->hide();
        m_welcome->deleteLater();
    }
    m_welcome = m_slots.welcome ? m_slots.welcome(m_studio, this) : nullptr;
    if (!m_welcome) {
        m_welcome = new QWidget(this);
    }
    m_welcome->setAttribute(Qt::WA_TranslucentBackground);
    m_stack->insertWidget(0, m_welcome);
}

void StudioRootView::syncContent() {
    const bool open = m_studio.snapshot().has_value();
    const bool opening = open && !isShowingWorkspace();
    if (!open && isShowingWorkspace()) {
        // A fresh welcome screen each time it comes back, so its entrance plays again.
        buildWelcome();
    }
    m_stack->setCurrentWidget(open ? static_cast<QWidget*>(m_workspace) : m_welcome.data());
    if (opening && isVisible()) {
        // The switch hands the keyboard to the first control it finds (the toolbar's Refresh).
        m_workspace->focusPageArea();
    }
    if (!open && window() != this) {
        window()->setWindowTitle(QStringLiteral("Reelyard"));
    } else if (open && window() != this) {
        window()->setWindowTitle(m_workspace->currentTitle());
    }
    // The overlays stay above whatever the switch brought forward.
    m_sheet->raise();
    m_alert->raise();
}

void StudioRootView::syncSheet() {
    const bool wanted = m_studio.showCreateZuza();
    if (wanted == m_sheet->isPresented()) {
        return;
    }
    if (!wanted) {
        m_sheet->close();
        return;
    }
    QWidget* content = nullptr;
    if (m_slots.createZuza) {
        content = m_slots.createZuza(
            m_studio, [this] { m_studio.setShowCreateZuza(false); }, m_sheet);
    }
    if (!content) {
        // Without a sheet to show, the request cannot stay raised.
        m_studio.setShowCreateZuza(false);
        return;
    }
    m_sheet->present(content);
    m_alert->raise();
    if (m_alert->isPresented()) {
        // The alert keeps the keyboard; the sheet's first field has it once the alert goes.
        m_alert->setReturnFocus(m_sheet->firstField());
        m_alert->setFocus(Qt::OtherFocusReason);
    }
}

void StudioRootView::syncAlert() {
    m_alert->present(m_studio.errorMessage());
    if (m_alert->isPresented()) {
        m_alert->raise();
        return;
    }
    // A sheet under the alert gets the keyboard back even when nothing in it had it before.
    QWidget* focus = QApplication::focusWidget();
    if (m_sheet->isPresented() && (!focus || !m_sheet->isAncestorOf(focus))) {
        m_sheet->focusFirstField();
    }
}
