#include "pages/StudioPages.h"

#include "components/EmptyStage.h"
#include "components/StudioSnapshotView.h"
#include "pages/ShotBoardView.h"

#include <QVBoxLayout>

namespace {

// Stands in for a department whose page this build does not have, so the column is never blank.
class UnbuiltPage : public QWidget, public StudioSnapshotView {
public:
    UnbuiltPage(reelyard::StudioSection section, QWidget* parent) : QWidget(parent) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(24, 24, 24, 24);
        layout->addWidget(
            new EmptyStage(reelyard::title(section),
                           QObject::tr("This department's page is not part of this build yet."),
                           reelyard::symbol(section), this));
        layout->addStretch(1);
    }
    void setSnapshot(const reelbase::ZuzaWorkspaceSnapshot&) override {}
};

} // namespace

QWidget* makeStudioPage(reelyard::StudioModel& studio, reelyard::StudioSection section,
                        QWidget* parent) {
    (void)studio;
    switch (section) {
    case reelyard::StudioSection::overview:
    case reelyard::StudioSection::story:
    case reelyard::StudioSection::sound:
    case reelyard::StudioSection::review:
    case reelyard::StudioSection::delivery:
        break;
    case reelyard::StudioSection::shots:
        return new ShotBoardView(studio, parent);
    }
    return new UnbuiltPage(section, parent);
}
