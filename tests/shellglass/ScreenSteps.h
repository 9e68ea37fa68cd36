#pragma once

#include "ScreenModel.h"

#include <QByteArray>

#include <variant>

namespace shellglass::testing {

// What a program does to a screen: writes bytes, or has the screen resized.
struct Resize {
    int rows;
    int columns;
};
using Step = std::variant<QByteArray, Resize>;

inline void apply(ScreenModel& model, const Step& step) {
    if (const auto* bytes = std::get_if<QByteArray>(&step))
        model.feed(bytes->constData(), static_cast<size_t>(bytes->size()));
    else
        model.resize(std::get<Resize>(step).rows, std::get<Resize>(step).columns);
}

} // namespace shellglass::testing
