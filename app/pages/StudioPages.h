#pragma once

// The page of each section of the workspace's middle column. Every page derives from
// StudioSnapshotView and updates in place on a new snapshot; the workspace builds a fresh one
// only when the section changes.

#include "model/StudioModel.h"
#include "model/StudioSection.h"

class QWidget;

QWidget* makeStudioPage(reelyard::StudioModel& studio, reelyard::StudioSection section,
                        QWidget* parent);

// Starts decoding the pictures a page shows on its first frame, whichever section is open
// now (the keyframe the review page's player shows until the cut's first frame), so that they
// are there when the page is.
void prefetchStudioPages(const reelbase::ZuzaWorkspaceSnapshot& snapshot);
