#pragma once

// The page of each section of the workspace's middle column. Every page derives from
// StudioSnapshotView and updates in place on a new snapshot; the workspace builds a fresh one
// only when the section changes.

#include "model/StudioModel.h"
#include "model/StudioSection.h"

class QWidget;

QWidget* makeStudioPage(reelyard::StudioModel& studio, reelyard::StudioSection section,
                        QWidget* parent);
