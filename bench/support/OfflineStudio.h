#pragma once

// Studio services for the window benchmarks: settings in memory, and every outside program
// pointed at a path that does not exist, so that no benchmark starts one.

#include "model/SettingsStore.h"
#include "model/StudioModel.h"

#include <memory>

inline reelyard::StudioServices offlineStudioServices() {
    reelyard::StudioServices services;
    auto settings = std::make_shared<reelyard::MemorySettingsStore>();
    for (const QString& key :
         {reelyard::settingsKeys::zuzaToolExecutable, reelyard::settingsKeys::piExecutable,
          reelyard::settingsKeys::vornlineExecutable}) {
        settings->setString(key, QStringLiteral("/nonexistent/tool"));
    }
    services.settings = settings;
    return services;
}
