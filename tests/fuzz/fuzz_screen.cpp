// The terminal's screen model (and libvterm behind it) fed arbitrary program output: the
// input's last bytes choose the screen sizes, where writes end and when the screen is resized;
// the rest is the output. After every step the cursor must be on the screen and the lines
// readable.
#include "ScreenModel.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const auto rows = [&] { return input.ConsumeIntegralInRange(1, 60); };
    const auto columns = [&] { return input.ConsumeIntegralInRange(1, 200); };
    shellglass::ScreenModel model(rows(), columns());
    std::vector<shellglass::Cell> cells;
    while (input.remaining_bytes() > 0) {
        if (input.ConsumeIntegralInRange(0, 15) == 0) {
            const int r = rows();
            model.resize(r, columns());
        } else {
            const std::vector<char> bytes =
                input.ConsumeBytes<char>(input.ConsumeIntegralInRange<size_t>(1, 4096));
            model.feed(bytes.data(), bytes.size());
        }
        const VTermPos cursor = model.cursor();
        if (cursor.row < 0 || cursor.row >= model.rows() || cursor.col < 0 ||
            cursor.col >= model.columns())
            std::abort();
        model.takeDamage();
        model.takePushedLines();
        for (int line = -std::min(model.scrollbackSize(), 2); line < model.rows(); ++line)
            model.lineCells(line, cells);
        model.lineText(cursor.row);
    }
    return 0;
}
