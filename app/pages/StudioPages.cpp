/*
 * Builds the page widget for a section and passes the studio model only to the pages that take
 * one. Prefetching goes to the review page alone.
 */
#include "pages/StudioPages.h"

#include "pages/delivery/DeliveryView.h"
#include "pages/development/DevelopmentView.h"
#include "pages/overview/StudioOverview.h"
#include "pages/review/ReviewView.h"
#include "pages/shots/ShotBoardView.h"
#include "pages/sound/SoundView.h"

QWidget* makeStudioPage(reelyard::StudioModel& studio, reelyard::StudioSection section,
                        QWidget* parent) {
    switch (section) {
    case reelyard::StudioSection::overview:
        return new StudioOverview(studio, parent);
    case reelyard::StudioSection::story:
        return new DevelopmentView(parent);
    case reelyard::StudioSection::shots:
        return new ShotBoardView(studio, parent);
    case reelyard::StudioSection::sound:
        return new SoundView(parent);
    case reelyard::StudioSection::review:
        return new ReviewView(studio, parent);
    case reelyard::StudioSection::delivery:
        return new DeliveryView(studio, parent);
    }
    // Reached only for a value outside the six enumerators, since every case returns.
    return nullptr;
}

void prefetchStudioPages(const reelbase::ZuzaWorkspaceSnapshot& snapshot) {
    ReviewView::prefetch(snapshot);
}
