#include "pages/StudioPages.h"

#include "components/EmptyStage.h"
#include "components/StudioSnapshotView.h"
#include "pages/DevelopmentView.h"
#include "pages/StudioOverview.h"
#include "pages/DeliveryView.h"
#include "pages/ReviewView.h"
#include "pages/SoundView.h"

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
    switch (section) {
    case reelyard::StudioSection::overview:
        return new StudioOverview(studio, parent);
    case reelyard::StudioSection::story:
        return new DevelopmentView(parent);
    case reelyard::StudioSection::shots:
        break;
    case reelyard::StudioSection::sound:
        return new SoundView(parent);
    case reelyard::StudioSection::review:
        return new ReviewView(studio, parent);
    case reelyard::StudioSection::delivery:
        return new DeliveryView(studio, parent);
    }
    return new UnbuiltPage(section, parent);
}
