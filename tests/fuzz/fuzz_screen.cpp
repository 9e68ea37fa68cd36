// The terminal's screen model (and libvterm behind it) fed arbitrary program output, in writes
// of up to 64 KiB between resizes that shrink and grow the screen down to 2x2. After every step
// the cursor must be on the screen and the lines readable, and a second model that leaves all
// text to libvterm (no typed runs) must show the same: cells, cursor and scrollback.
//
// Input: two bytes for the first size (rows, columns), then program output. Inside it the
// marker FF FE starts a command, which is not output:
//   FF FE 'W'          ends the write here;
//   FF FE 'R' r c      ends the write and resizes to rows 2 + r % 79, columns 2 + c % 249;
//   FF FE 'X' n        repeats the write so far up to 256 n bytes (at most 64 KiB);
//   FF FE 'T' n        adds a run of n printable ASCII letters, from character n on.
// Any other FF FE is output. Seeds are in seeds/fuzz_screen, words in screen.dict.
#include "ScreenModel.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr size_t kMaxWrite = 64 * 1024;

int rowsOf(uint8_t byte) {
    return 2 + byte % 79;
}

int columnsOf(uint8_t byte) {
    return 2 + byte % 249;
}

void check(shellglass::ScreenModel& model, shellglass::ScreenModel& reference) {
    const VTermPos cursor = model.cursor();
    if (cursor.row < 0 || cursor.row >= model.rows() || cursor.col < 0 ||
        cursor.col >= model.columns())
        std::abort();
    const VTermPos expected = reference.cursor();
    if (cursor.row != expected.row || cursor.col != expected.col ||
        model.scrollbackSize() != reference.scrollbackSize() ||
        model.altScreen() != reference.altScreen())
        std::abort();
    for (shellglass::ScreenModel* m : {&model, &reference}) {
        m->takeDamage();
        m->takePushedLines();
    }
    std::vector<shellglass::Cell> cells;
    std::vector<shellglass::Cell> expectedCells;
    for (int line = -std::min(model.scrollbackSize(), 2); line < model.rows(); ++line) {
        model.lineCells(line, cells);
        reference.lineCells(line, expectedCells);
        if (cells != expectedCells)
            std::abort();
    }
    model.lineText(cursor.row);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    shellglass::ScreenModel model(rowsOf(data[0]), columnsOf(data[1]));
    shellglass::ScreenModel reference(rowsOf(data[0]), columnsOf(data[1]));
    reference.setTypesText(false);
    model.onInput = reference.onInput = [](const char*, size_t) {};
    std::string write;
    const auto flush = [&] {
        if (!write.empty()) {
            model.feed(write.data(), write.size());
            reference.feed(write.data(), write.size());
        }
        write.clear();
        check(model, reference);
    };
    for (size_t at = 2; at < size;) {
        if (at + 2 < size && data[at] == 0xff && data[at + 1] == 0xfe) {
            const uint8_t command = data[at + 2];
            if (command == 'W') {
                flush();
                at += 3;
                continue;
            }
            if (command == 'R' && at + 4 < size) {
                flush();
                model.resize(rowsOf(data[at + 3]), columnsOf(data[at + 4]));
                reference.resize(rowsOf(data[at + 3]), columnsOf(data[at + 4]));
                check(model, reference);
                at += 5;
                continue;
            }
            if (command == 'T' && at + 3 < size) {
                const int count = data[at + 3];
                for (int i = 0; i < count; ++i)
                    write += static_cast<char>(0x20 + (count + i) % 0x5f);
                at += 4;
                continue;
            }
            if (command == 'X' && at + 3 < size) {
                const size_t target = std::min(kMaxWrite, size_t{256} * data[at + 3]);
                const std::string piece = write;
                while (!piece.empty() && write.size() + piece.size() <= target)
                    write += piece;
                at += 4;
                continue;
            }
        }
        write += static_cast<char>(data[at++]);
        if (write.size() >= kMaxWrite)
            flush();
    }
    flush();
    return 0;
}
