// What the terminal answers and does itself, beside libvterm: the sequences the guard hands to
// ScreenModel::handle(), whole and in order with the rest of the output.
#include "ScreenModel.h"

#include <QByteArray>

#include <algorithm>

#include <cstdio>
#include <vector>

#ifndef SHELLGLASS_VERSION
// Used only when the build gives no version, so the XTVERSION answer in handleCsi() still joins
// into one string literal.
#define SHELLGLASS_VERSION "0"
#endif

namespace shellglass {

namespace {

// A control sequence as parseCsi() splits it: the private leader byte, the numbers, the bytes
// between the numbers and the final byte, and that final byte.
struct Csi {
    char leader = 0;
    std::vector<long> parameters; // -1: missing
    std::string intermediates;
    char final = 0;

    // Gives `missing` both past the end and for an empty field, so CSI ; 5 t and CSI 5 t both read
    // parameter(0, 0) as 0.
    long parameter(size_t index, long missing) const {
        return index < parameters.size() && parameters[index] >= 0 ? parameters[index] : missing;
    }
};

// Reading starts after ESC [. A leader from '<' to '?' is taken once. Digits build a number, and
// ';' and ':' both close one, so subparameters flatten into the same list. Every other byte before
// the final lands in intermediates. Example: "\x1b[?1;2$p" gives leader '?', parameters {1, 2},
// intermediates "$" and final 'p'.
Csi parseCsi(const std::string& sequence) {
    Csi csi;
    size_t i = 2;
    if (i < sequence.size() && sequence[i] >= '<' && sequence[i] <= '?')
        csi.leader = sequence[i++];
    long value = -1;
    bool any = false;
    // Stops one short of the end, because the last byte is the final and is read separately below.
    for (; i + 1 < sequence.size(); ++i) {
        const char c = sequence[i];
        if (c >= '0' && c <= '9') {
            // The value starts at -1, so a field with no digits stays "missing" and is never read
            // as 0.
            value = (value < 0 ? 0 : value) * 10 + (c - '0');
            any = true;
        } else if (c == ';' || c == ':') {
            csi.parameters.push_back(value);
            value = -1;
            any = true;
        } else {
            csi.intermediates += c;
        }
    }
    // The last field is pushed only when a digit or separator was seen. So CSI u has no
    // parameters, while CSI ; u has two missing ones ({-1, -1}).
    if (any)
        csi.parameters.push_back(value);
    // An empty sequence gives final 0, which matches no case in handleCsi().
    csi.final = sequence.empty() ? 0 : sequence.back();
    return csi;
}

// xterm's form of a colour in a report: rgb:RRRR/GGGG/BBBB.
std::string rgbSpec(QRgb rgb) {
    // Each 8-bit channel is printed twice to widen it to xterm's 16-bit form. Example:
    // 0x12,0x34,0x56 gives "rgb:1212/3434/5656", which is 18 characters and fits the buffer.
    char text[32];
    std::snprintf(text, sizeof text, "rgb:%02x%02x/%02x%02x/%02x%02x", qRed(rgb), qRed(rgb),
                  qGreen(rgb), qGreen(rgb), qBlue(rgb), qBlue(rgb));
    return text;
}

// A notification's text as the program gave it, without controls, and not too long.
QString noticeText(const QByteArray& bytes) {
    // Invalid UTF-8 is converted by Qt's decoder. Control characters are then dropped, the text is
    // cut to kMaxNoticeText UTF-16 units, and whitespace is trimmed last, so the result can be
    // shorter than the cut.
    QString text = QString::fromUtf8(bytes);
    text.removeIf([](QChar c) { return c.category() == QChar::Other_Control; });
    if (text.size() > ScreenModel::kMaxNoticeText)
        text = text.left(ScreenModel::kMaxNoticeText);
    return text.trimmed();
}

} // namespace

// RIS (ESC c) resets the keyboard modes of both screens and ends any open hyperlink. The pen's
// other extras stay as they are and are numbered again. Any sequence that is not RIS, CSI or OSC
// is ignored here.
void ScreenModel::handle(const std::string& sequence) {
    if (sequence == "\x1b"
                    "c") {
        keyboard_.reset();
        penExtras_.link = 0;
        numberPenExtras();
        return;
    }
    if (sequence.starts_with("\x1b["))
        handleCsi(sequence);
    else if (sequence.starts_with("\x1b]"))
        handleOsc(sequence);
}

// Whether libvterm has a mode set, by its own report.
bool ScreenModel::libvtermMode(bool dec, int mode) {
    // Builds a DECRQM request, e.g. "\x1b[?25$p", and sends it through ask(), so libvterm's answer
    // never reaches the program. Only a state of 1 counts as set.
    const std::string request = "\x1b[" + std::string(dec ? "?" : "") + std::to_string(mode) + "$p";
    return ask(request.c_str()).find(";1$y") != std::string::npos;
}

// DECRQM: every mode the terminal implements, in one table, with where its state is read:
// libvterm's own report, or a reading of ours.
int ScreenModel::modeState(bool dec, int mode) {
    // A mode with a `read` reports our own state, because these modes are kept beside libvterm or
    // answered by it differently.
    struct Mode {
        bool dec;
        int number;
        bool (ScreenModel::*read)() const; // nullptr: libvterm's report
    };
    static constexpr Mode kModes[] = {
        {false, 4, &ScreenModel::insertModeOn},      // IRM
        {false, 20, &ScreenModel::newlineModeOn},    // LNM
        {true, 1, nullptr},                          // DECCKM
        {true, 5, nullptr},                          // DECSCNM
        {true, 6, nullptr},                          // DECOM
        {true, 7, nullptr},                          // DECAWM
        {true, 12, nullptr},                         // cursor blink
        {true, 25, nullptr},                         // DECTCEM
        {true, 69, nullptr},                         // DECLRMM
        {true, 1000, nullptr},                       // mouse: clicks
        {true, 1002, nullptr},                       // mouse: drags
        {true, 1003, nullptr},                       // mouse: all motion
        {true, 1004, nullptr},                       // focus events
        {true, 1005, nullptr},                       // mouse: UTF-8 coordinates
        {true, 1006, nullptr},                       // mouse: SGR coordinates
        {true, 1015, nullptr},                       // mouse: urxvt coordinates
        {true, 1047, &ScreenModel::screenAlternate}, // alternate screen
        {true, 1048, &ScreenModel::modeNeverSet},    // save cursor: an action, never on
        {true, 1049, &ScreenModel::screenAlternate}, // alternate screen, cursor saved
        {true, 2004, nullptr},                       // bracketed paste
        {true, 2026, &ScreenModel::synchronizedOn},  // synchronized output
        {true, 2027, &ScreenModel::graphemesOn},     // grapheme clusters
    };
    // A linear scan of a small table; the first entry matching both dec and number decides.
    // Example: CSI ? 1048 $ p always reports 2, because modeNeverSet() returns false. Modes not in
    // the table report 0.
    for (const Mode& m : kModes) {
        if (m.dec != dec || m.number != mode)
            continue;
        const bool set = m.read ? (this->*m.read)() : libvtermMode(dec, mode);
        return set ? 1 : 2;
    }
    return 0;
}

// The answer is built here and sent once at the end through reply(), which passes it to onInput as
// if the user had typed it.
void ScreenModel::handleCsi(const std::string& sequence) {
    const Csi csi = parseCsi(sequence);
    // Keyboard modes are kept per screen, so every keyboard case below acts on the screen in use
    // right now.
    const bool alternate = altScreen();
    std::string answer;
    switch (csi.final) {
    // CSI ? u reports the flags. CSI > n u pushes n, with 0 when missing. CSI < n u pops n
    // entries, with 1 when missing. CSI = flags ; how u sets the flags, with how defaulting to 1.
    case 'u':
        if (csi.leader == '?')
            answer = "\x1b[?" + std::to_string(keyboard_.flags(alternate)) + "u";
        else if (csi.leader == '>')
            keyboard_.push(alternate, static_cast<int>(csi.parameter(0, 0)));
        else if (csi.leader == '<')
            keyboard_.pop(alternate, static_cast<int>(csi.parameter(0, 1)));
        else if (csi.leader == '=')
            keyboard_.set(alternate, static_cast<int>(csi.parameter(0, 0)),
                          static_cast<int>(csi.parameter(1, 1)));
        break;
    // XTVERSION (CSI > q or CSI > 0 q) is answered as a DCS string ended by ESC backslash. Any
    // other parameter gets no answer.
    case 'q':
        if (csi.leader == '>' && csi.parameter(0, 0) == 0)
            answer = "\x1bP>|shellglass(" SHELLGLASS_VERSION ") libvterm(" SHELLGLASS_VTERM_VERSION
                     ")\x1b\\";
        break;
    case 'm':
        // XTMODKEYS and its query; only modifyOtherKeys (4) is kept.
        if (csi.leader == '>' && csi.parameter(0, -1) == 4)
            keyboard_.setModifyOtherKeys(static_cast<int>(csi.parameter(1, 0)));
        else if (csi.leader == '?' && csi.parameter(0, -1) == 4)
            answer = "\x1b[>4;" + std::to_string(keyboard_.mode(alternate).modifyOtherKeys) + "m";
        break;
    case 'n':
        // CSI > 4 n turns modifyOtherKeys off.
        if (csi.leader == '>' && csi.parameter(0, -1) == 4)
            keyboard_.setModifyOtherKeys(0);
        break;
    // Example with 24 rows, 80 columns and 8x16 cells: 14 answers "\x1b[4;384;640t", 16 answers
    // "\x1b[6;16;8t" and 18 answers "\x1b[8;24;80t". Other operations get no answer.
    case 't': {
        const int cellWidth = cellPixels_.width();
        const int cellHeight = cellPixels_.height();
        switch (csi.parameter(0, 0)) {
        case 14:
            answer = "\x1b[4;" + std::to_string(rows_ * cellHeight) + ";" +
                     std::to_string(columns_ * cellWidth) + "t";
            break;
        case 16:
            answer = "\x1b[6;" + std::to_string(cellHeight) + ";" + std::to_string(cellWidth) + "t";
            break;
        case 18:
            answer = "\x1b[8;" + std::to_string(rows_) + ";" + std::to_string(columns_) + "t";
            break;
        default:
            break;
        }
        break;
    }
    // DECRQM. A missing mode reads as 0 and is reported as unknown. A mode above kMaxParameter is
    // reported 0 before the narrowing cast. The answer echoes the mode, e.g. CSI ? 2026 $ p inside
    // a synchronized frame gives "\x1b[?2026;1$y".
    case 'p': {
        const long mode = csi.parameter(0, 0);
        const bool dec = csi.leader == '?';
        const int state =
            mode <= InputGuard::kMaxParameter ? modeState(dec, static_cast<int>(mode)) : 0;
        answer = "\x1b[" + std::string(dec ? "?" : "") + std::to_string(mode) + ";" +
                 std::to_string(state) + "$y";
        break;
    }
    default:
        break;
    }
    // An empty answer means the request needs no reply, or was not recognised.
    if (!answer.empty())
        reply(answer.data(), answer.size());
}

// Answers reuse the terminator the program used. The body drops ESC ] and that terminator.
// `number` is the text before the first ';', or the whole body when there is none.
void ScreenModel::handleOsc(const std::string& sequence) {
    // ESC ] number ; text, then BEL or ESC backslash.
    const bool bel = sequence.back() == '\x07';
    const std::string terminator = bel ? "\x07" : "\x1b\\";
    const std::string body = sequence.substr(2, sequence.size() - 2 - terminator.size());
    const size_t semicolon = body.find(';');
    const std::string number = body.substr(0, semicolon);
    const std::string rest =
        semicolon == std::string::npos ? std::string() : body.substr(semicolon + 1);

    // The loop answers one "?" per field and stops at the first field that is anything else.
    // Example: OSC 10;?;? has rest "?;?", which answers 10 and then 11 in a single reply. An empty
    // rest answers nothing, and OSC 12 answers at most once because index reaches 3.
    if (number == "10" || number == "11" || number == "12") {
        // Colour queries, one after another from the number given: OSC 10 ; ? ; ? asks for
        // the text and the background. A colour to set is not taken.
        const QRgb colours[] = {palette_.foreground, palette_.background, palette_.cursor};
        // std::stoi cannot fail here, since number is one of the three strings just checked.
        int index = std::stoi(number) - 10;
        std::string answer;
        size_t from = 0;
        while (index < 3 && from <= rest.size()) {
            const size_t to = std::min(rest.find(';', from), rest.size());
            if (rest.compare(from, to - from, "?") != 0)
                break;
            answer +=
                "\x1b]" + std::to_string(10 + index) + ";" + rgbSpec(colours[index]) + terminator;
            ++index;
            from = to + 1;
        }
        if (!answer.empty())
            reply(answer.data(), answer.size());
        return;
    }
    if (number == "52") {
        // OSC 52 ; selections ; base64: a write. A read ("?") is refused: the program gets no
        // answer, so nothing on the clipboard leaks to it.
        const size_t split = rest.find(';');
        if (split == std::string::npos)
            return;
        const std::string targets = rest.substr(0, split);
        const std::string data = rest.substr(split + 1);
        if (data.empty() || data == "?")
            return;
        // Strict decoding: any base64 error drops the whole write.
        const auto decoded = QByteArray::fromBase64Encoding(
            QByteArray::fromStdString(data), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return;
        const QString text = QString::fromUtf8(*decoded);
        // 'p' or 's' select the primary selection. 'c', the cut buffers 0-7 or an empty list
        // select the clipboard. A list with neither, e.g. "q", still goes to the clipboard, and
        // "cp" goes to both.
        const bool primary = targets.find_first_of("ps") != std::string::npos;
        const bool clipboard = targets.empty() || targets.find('c') != std::string::npos ||
                               targets.find_first_of("01234567") != std::string::npos;
        if (clipboard || !primary)
            emit copied(text, QClipboard::Clipboard);
        if (primary)
            emit copied(text, QClipboard::Selection);
        return;
    }
    if (number == "8") {
        // OSC 8 ; parameters ; target: what follows links there, until a target is empty.
        const size_t split = rest.find(';');
        if (split == std::string::npos)
            return;
        QString id;
        for (const QString& parameter :
             QString::fromUtf8(rest.substr(0, split)).split(QLatin1Char(':')))
            if (parameter.startsWith(QLatin1String("id=")))
                id = parameter.mid(3);
        const std::string target = rest.substr(split + 1);
        // A target is a URI: printable ASCII only.
        if (std::any_of(target.begin(), target.end(), [](char c) { return c < 0x20 || c > 0x7e; }))
            return;
        startLink(id, QString::fromLatin1(target));
        return;
    }
    if (number == "9") {
        // OSC 9 ; text. OSC 9 ; 4 ; … and the like are progress reports, not notices.
        size_t digits = 0;
        while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9')
            ++digits;
        if (digits > 0 && (digits == rest.size() || rest[digits] == ';'))
            return;
        notify(QString(), noticeText(QByteArray::fromStdString(rest)));
        return;
    }
    if (number == "777") {
        // OSC 777 ; notify ; title ; body
        if (!rest.starts_with("notify;"))
            return;
        // The title runs to the first ';' after "notify;". The body keeps any further semicolons
        // and is empty when none follows.
        const std::string fields = rest.substr(7);
        const size_t split = fields.find(';');
        const std::string title = fields.substr(0, split);
        const std::string text =
            split == std::string::npos ? std::string() : fields.substr(split + 1);
        notify(noticeText(QByteArray::fromStdString(title)),
               noticeText(QByteArray::fromStdString(text)));
        return;
    }
}

// Links are keyed by id and target joined with '\n', so two links with no id and the same URL
// share a number. New numbers grow from 1 until links_ holds kMaxNumbers + 1 entries, slot 0 being
// none.
void ScreenModel::startLink(const QString& id, const QString& target) {
    if (target.isEmpty()) {
        penExtras_.link = 0;
        numberPenExtras();
        return;
    }
    // The same id and target again (a link drawn across lines, or printed anew) is the same
    // link, so hovering shows it whole.
    const QString key = id + QLatin1Char('\n') + target;
    if (const auto known = linkNumbers_.constFind(key); known != linkNumbers_.cend()) {
        penExtras_.link = *known;
        numberPenExtras();
        return;
    }
    uint16_t number;
    if (links_.size() <= kMaxNumbers) {
        number = static_cast<uint16_t>(links_.size());
        links_.push_back({id, target});
    } else {
        // Once the table is full, numbers are reused in turn from 1 to 65535, and the old key is
        // unmapped. Cells still holding a reused number then read the new target.
        number = nextLink_;
        nextLink_ = nextLink_ == kMaxNumbers ? 1 : static_cast<uint16_t>(nextLink_ + 1);
        Link& old = links_[number];
        linkNumbers_.remove(old.id + QLatin1Char('\n') + old.target);
        old = {id, target};
    }
    linkNumbers_.insert(key, number);
    penExtras_.link = number;
    numberPenExtras();
}

// All-default extras give 0. Other extras are packed into one key: link in bits 0-15, faint at 16,
// underlineColoured at 17 and underline from 32. Equal pens share a number, which is handed out
// and reused the same way as link numbers.
void ScreenModel::numberPenExtras() {
    if (penExtras_ == CellExtras{}) {
        pen_.extras = 0;
        return;
    }
    const quint64 key = quint64{penExtras_.link} | quint64{penExtras_.faint} << 16 |
                        quint64{penExtras_.underlineColoured} << 17 |
                        quint64{penExtras_.underline} << 32;
    if (const auto known = extrasNumbers_.constFind(key); known != extrasNumbers_.cend()) {
        pen_.extras = *known;
        return;
    }
    uint16_t number;
    if (extras_.size() <= kMaxNumbers) {
        number = static_cast<uint16_t>(extras_.size());
        extras_.push_back(penExtras_);
    } else {
        number = nextExtras_;
        nextExtras_ = nextExtras_ == kMaxNumbers ? 1 : static_cast<uint16_t>(nextExtras_ + 1);
        const CellExtras& old = extras_[number];
        extrasNumbers_.remove(quint64{old.link} | quint64{old.faint} << 16 |
                              quint64{old.underlineColoured} << 17 | quint64{old.underline} << 32);
        extras_[number] = penExtras_;
    }
    extrasNumbers_.insert(key, number);
    pen_.extras = number;
}

int ScreenModel::underlineSlot(SgrExtras::Colour colour) {
    // An indexed colour is looked up in indexed_, with its value masked to 0-255. A direct colour
    // gets an opaque alpha added.
    const QRgb rgb = colour.indexed ? indexed_[colour.value & 0xff] : (0xff000000u | colour.value);
    // Slot 0 is never given out. A colour already held by a slot reuses that slot.
    for (int slot = 1; slot < static_cast<int>(underlineSlots_.size()); ++slot)
        if (underlineSlots_[static_cast<size_t>(slot)] == rgb)
            return slot;
    // New colours take slots 1 to 4 in turn, so a fifth distinct colour overwrites slot 1.
    const int slot = nextUnderlineSlot_;
    nextUnderlineSlot_ = slot == 4 ? 1 : slot + 1;
    underlineSlots_[static_cast<size_t>(slot)] = rgb;
    return slot;
}

// Notices that arrive inside the gap are dropped, not queued. Example at clock times 0, 500 and
// 1000: the first and third are sent, since 1000 - 0 is not below kNoticeGapMs. lastNotice_ starts
// at -kNoticeGapMs, so a notice at time 0 passes.
void ScreenModel::notify(const QString& title, const QString& body) {
    if (title.isEmpty() && body.isEmpty())
        return;
    const qint64 now = clock();
    if (now - lastNotice_ < kNoticeGapMs)
        return;
    lastNotice_ = now;
    emit notified(title, body);
}

} // namespace shellglass
