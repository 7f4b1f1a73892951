// See Replay.h.
#include "tools/Replay.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

#include <nlohmann/json.hpp>

#include "app/PageSettings.h"
#include "engine/Log.h"
#include "engine/Math.h"
#include "engine/World.h"
#include "engine/ui/UiQuery.h"
#include "kits/android/AndroidBridge.h"
#include "kits/shooter/PlayerCharacter.h"
#include "kits/shooter/ShooterWorld.h"

namespace ktq {

namespace {

// The first four bytes of a replay, followed by the version byte. Both stand at fixed places, so
// DecodeReplay can judge them before it reads anything else.
constexpr char kMagic[4] = {'K', 'T', 'Q', 'R'};
// Caps on what one file may hold: well above any play, low enough that a
// damaged length cannot make the reader allocate without bound.
constexpr uint64_t kMaxString = 64 * 1024;
// The highest number a string reference may carry. Reader::Ref tests it before it compares the
// number with the strings it knows.
constexpr uint64_t kMaxStrings = 1 << 16;
constexpr uint64_t kMaxStoreEntries = 100'000;
constexpr uint64_t kMaxEventsPerFrame = 100'000;
// The longest step of a frame, one second. The recorder clamps to it and the decoder refuses more,
// so the two have to agree.
constexpr uint32_t kMaxMicros = 1'000'000;

// The common reflected CRC-32, as zlib and PNG use it. The table of 256 remainders is made on the
// first call and kept, so each later byte costs one lookup.
uint32_t Crc32(const unsigned char* p, size_t n) {
    static uint32_t table[256];
    static bool made = false;
    if (!made) {
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[i] = c;
        }
        made = true;
    }
    uint32_t c = 0xFFFFFFFFu;
    // The low byte of the running value, mixed with the input byte, picks the table entry that
    // stands for eight single-bit steps.
    for (size_t i = 0; i < n; ++i) c = table[(c ^ p[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// Builds the replay's bytes in `out`. It numbers names in the order they first appear, and Reader
// rebuilds the same numbering while reading. The two classes must therefore change together, and
// values must be read in the order they were written.
class Writer {
public:
    void U8(uint8_t v) { out.push_back(char(v)); }
    // Lowest byte first, whatever the machine's own byte order, so files can move between the
    // native tool and the browser module.
    void Fixed(uint64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) U8(uint8_t(v >> (8 * i)));
    }
    // Seven bits a byte, lowest first, with the top bit set while more follow. 300 becomes the two
    // bytes 0xAC 0x02, and values below 128 take one byte.
    void Var(uint64_t v) {
        while (v >= 0x80) {
            U8(uint8_t(v | 0x80));
            v >>= 7;
        }
        U8(uint8_t(v));
    }
    void F32(float f) {
        uint32_t u;
        // Copies the bits, so the exact value comes back, NaN patterns and -0 included.
        std::memcpy(&u, &f, 4);
        Fixed(u, 4);
    }
    void F64(double d) {
        uint64_t u;
        std::memcpy(&u, &d, 8);
        Fixed(u, 8);
    }
    void Str(const std::string& s) {
        Var(s.size());
        out += s;
    }
    // An event's op with the name it carries: a name among the first 15 strings
    // seen goes in the op byte's high half.
    void OpRef(uint8_t op, const std::string& s) {
        auto it = index.find(s);
        // The number goes in plus one because a high half of 0 means "the name follows". Numbers 0
        // to 14 thus become 1 to 15. A name not seen before takes the other path, since its text
        // still has to be written.
        if (it != index.end() && it->second < 15) return U8(uint8_t(op | ((it->second + 1) << 4)));
        U8(op);
        Ref(s);
    }
    // An axis value: a multiple of 1/8 (whole mouse pixels, stick steps) as a
    // zig-zag varint of eighths, anything else as 1 and the float's bits.
    void Value(float v) {
        // Example: 2.5 is 20 eighths, zig-zag 40, shifted 80, one byte. -0.125 is -1 eighth,
        // zig-zag 1, shifted 2. The shift leaves the lowest bit 0, which tells these values from
        // the raw form.
        float eighths = v * 8.0f;
        // Below 2^24 a float holds each whole number exactly and the cast to int32_t cannot
        // overflow. NaN and the infinities fail this comparison and go out as raw bits.
        if (std::fabs(eighths) < 16777216.0f && !(v == 0 && std::signbit(v))) {  // -0 keeps its bits
            int32_t k = int32_t(eighths);
            // Only values that come back exactly take the short form. 0.1 gives 0.8 eighths, which
            // the cast cuts to 0, so it is written raw.
            if (float(k) == eighths && float(k) / 8.0f == v) {
                uint64_t z = (uint32_t(k) << 1) ^ uint32_t(k >> 31);
                return Var(z << 1);
            }
        }
        // An odd number marks the raw form, and the four bytes of the float follow.
        Var(1);
        F32(v);
    }
    void Ref(const std::string& s) {
        auto it = index.find(s);
        // A known name costs only its number. A new one gets the next free number followed by its
        // text: the first name is written as 0, length, text, and afterwards as 0 alone.
        if (it != index.end()) return Var(it->second);
        // Read before the insertion below, so the first name gets number 0.
        uint64_t n = index.size();
        index[s] = n;
        Var(n);
        Str(s);
    }
    std::string out;

private:
    // Name to number, in order of first use. Only OpRef and Ref touch it: text written with Str
    // gets no number.
    std::map<std::string, uint64_t> index;
};

// Reads what Writer wrote and remembers the first error. From then on U8 yields 0 and the loops in
// DecodeReplay stop, so a caller can read several fields in a row and test ok() once.
class Reader {
public:
    // `end` is where the content stops, before the checksum, so no read can run into it. The bytes
    // are held by reference and have to outlive the reader.
    Reader(const std::string& b, size_t end) : bytes(b), end(end) {}
    bool ok() const { return error.empty(); }
    size_t at() const { return pos; }
    // Keeps only the first reason, since later ones tend to follow from it. The position is the
    // current one unless `errorAt` was set to the start of the value at fault.
    bool Fail(const std::string& why) {
        if (error.empty()) error = "byte " + std::to_string(errorAt == SIZE_MAX ? pos : errorAt) + ": " + why;
        return false;
    }
    uint8_t U8() {
        if (!ok()) return 0;
        if (pos >= end) {
            Fail("the file ends early");
            return 0;
        }
        return uint8_t(bytes[pos++]);
    }
    uint64_t Fixed(int n) {
        uint64_t v = 0;
        for (int i = 0; i < n; ++i) v |= uint64_t(U8()) << (8 * i);
        return v;
    }
    uint64_t Var(const char* what, uint64_t max) {
        size_t start = pos;
        uint64_t v = 0;
        for (int shift = 0; ok(); shift += 7) {
            // Shifts 0 to 63 allow ten bytes, enough for 64 bits. An eleventh is refused, which
            // also keeps the shift below the width of the type.
            if (shift > 63) {
                Fail(std::string("a number (") + what + ") too long");
                return 0;
            }
            uint8_t b = U8();
            v |= uint64_t(b & 0x7F) << shift;
            if (!(b & 0x80)) break;
        }
        // A value above `max` is still returned after the error is set, so a caller must test ok()
        // before it uses the number as a size or a count.
        if (ok() && v > max) {
            errorAt = start;
            Fail(std::string(what) + " " + std::to_string(v) + " is more than " + std::to_string(max));
        }
        return v;
    }
    float F32() {
        uint32_t u = uint32_t(Fixed(4));
        float f;
        std::memcpy(&f, &u, 4);
        return f;
    }
    double F64() {
        uint64_t u = Fixed(8);
        double d;
        std::memcpy(&d, &u, 8);
        return d;
    }
    std::string Str(const char* what) {
        uint64_t n = Var(what, kMaxString);
        if (!ok()) return {};
        // Compared with what is left instead of adding `n` to `pos`, so a huge length cannot wrap
        // around and pass.
        if (n > end - pos) {
            Fail(std::string("the file ends inside ") + what);
            return {};
        }
        std::string s = bytes.substr(pos, size_t(n));
        pos += size_t(n);
        return s;
    }
    // See Writer::OpRef: the name of an event whose op byte is `op`.
    std::string OpRef(uint8_t op, const char* what) {
        if (!(op >> 4)) return Ref(what);
        // Takes off the one that Writer::OpRef added: a high half of 3 is string 2.
        size_t i = size_t(op >> 4) - 1;
        if (i < strings.size()) return strings[i];
        // The number came from the op byte, which has just been read, so the error points one byte
        // back.
        errorAt = pos - 1;
        Fail(std::string(what) + " names string " + std::to_string(i) + " of " + std::to_string(strings.size()));
        return {};
    }
    float Value() {
        // Whole eighths stay below 2^26 in this form, so the limit leaves room and still refuses
        // numbers far outside what Writer makes.
        uint64_t z = Var("an axis value", 1ull << 27);
        if (z & 1) return F32();
        z >>= 1;
        // Undoes the zig-zag: an even number is its half, an odd one has all bits flipped. 40
        // gives 20 and so 2.5, while 1 gives -1 and so -0.125.
        int32_t k = int32_t(uint32_t(z >> 1) ^ (0u - uint32_t(z & 1)));
        return float(k) / 8.0f;
    }
    std::string Ref(const char* what) {
        size_t start = pos;
        uint64_t i = Var(what, kMaxStrings);
        if (!ok()) return {};
        if (i < strings.size()) return strings[size_t(i)];
        // A number equal to the count of known strings announces a new one, whose text follows. A
        // larger number skips ahead, which Writer never does, so it is an error.
        if (i != strings.size()) {
            errorAt = start;
            Fail(std::string(what) + " names string " + std::to_string(i) + " of " + std::to_string(strings.size()));
            return {};
        }
        strings.push_back(Str(what));
        return strings.back();
    }
    std::string error;

private:
    const std::string& bytes;
    size_t end;
    size_t pos = 0;
    // SIZE_MAX stands for "not set": Fail then reports the current position.
    size_t errorAt = SIZE_MAX;
    std::vector<std::string> strings;
};

bool IsFinite(float f) { return std::isfinite(f); }

// Whitespace outside JSON strings dropped, as the page's bundle does it.
// (The bundle compacts valid JSON only; this compacts any text, which gives the
// same for valid JSON and for the text the bundle left as it was.)
std::string CompactJson(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            out += c;
            // The character after a backslash is copied without a look, so an escaped quote does
            // not end the string and the spaces after it are kept.
            if (c == '\\' && i + 1 < text.size()) out += text[++i];
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
            out += c;
        } else if (c != ' ' && c != '\n' && c != '\r' && c != '\t') {
            out += c;
        }
    }
    return out;
}

}  // namespace

// Writes magic, version, fixed header fields, store entries, frames and last a checksum over all
// of it. DecodeReplay reads the same fields in the same order, so a change here needs the same
// change there and a new kReplayVersion.
std::string EncodeReplay(const Replay& r) {
    Writer w;
    for (char c : kMagic) w.U8(uint8_t(c));
    w.U8(kReplayVersion);
    w.Fixed(r.header.seed, 8);
    w.Fixed(r.header.dataHash, 8);
    w.Fixed(uint64_t(r.header.wallClockStart), 8);
    w.F64(r.header.adsAutoClose);
    w.Var(r.header.store.size());
    for (const auto& [key, v] : r.header.store) {
        w.Str(key);
        // The type goes out as the enum's number, and DecodeReplay accepts 0 to 3. Renumbering
        // SaveType would change the meaning of recorded files.
        w.U8(uint8_t(v.type));
        switch (v.type) {
            // Zig-zag puts the sign in the lowest bit, so small negative numbers stay short: -1 is
            // written as 1, and 1 as 2. Without it each negative number would take five bytes.
            case kit::SaveType::Int: w.Var((uint32_t(v.i) << 1) ^ uint32_t(v.i >> 31)); break;
            case kit::SaveType::Bool: w.U8(v.b ? 1 : 0); break;
            case kit::SaveType::Float: w.F32(v.f); break;
            case kit::SaveType::String: w.Str(v.s); break;
        }
    }
    w.Var(r.frames.size());
    int64_t lastMicros = 0;
    for (const ReplayFrame& f : r.frames) {
        // The step as a change from the last frame's (page frames differ by a few
        // microseconds), or none at all when it is the same.
        int64_t delta = int64_t(f.micros) - lastMicros;
        lastMicros = f.micros;
        // The event count and the "same step" bit share one number. A quiet frame with an
        // unchanged step is the single byte 1, and three events with a changed step give 6.
        w.Var((uint64_t(f.events.size()) << 1) | (delta == 0 ? 1 : 0));
        // Signed changes go zig-zag as well: 3 microseconds less than the last frame is written as
        // 5.
        if (delta != 0) w.Var((uint64_t(delta) << 1) ^ uint64_t(delta >> 63));
        for (const ReplayEvent& e : f.events) {
            // These ops may carry a string number in the high half of their byte. The decoder
            // tests the same set as "not above ReplayOp::Click", so a new named op has to come
            // before Click in the enum and be listed here.
            bool named = e.op == ReplayOp::Axis || e.op == ReplayOp::ButtonDown || e.op == ReplayOp::ButtonUp ||
                         e.op == ReplayOp::KeyDown || e.op == ReplayOp::KeyUp || e.op == ReplayOp::TapKey ||
                         e.op == ReplayOp::Click;
            if (named) w.OpRef(uint8_t(e.op), e.name);
            else w.U8(uint8_t(e.op));
            switch (e.op) {
                case ReplayOp::Axis: w.Value(e.value); break;
                case ReplayOp::ButtonDown:
                case ReplayOp::ButtonUp:
                case ReplayOp::KeyDown:
                case ReplayOp::KeyUp:
                case ReplayOp::TapKey:
                case ReplayOp::Click: break;
                case ReplayOp::ReleaseAll: break;
                case ReplayOp::AdClose:
                    w.Var(e.id);
                    w.U8(e.flag ? 1 : 0);
                    break;
                case ReplayOp::Background: w.U8(e.flag ? 1 : 0); break;
                // Written in full with Str, not as a numbered name, so it does not use up one of
                // the 15 short numbers.
                case ReplayOp::Settings: w.Str(e.name); break;
                case ReplayOp::HurtPlayer:
                    w.F32(e.value);
                    w.F32(e.damage);
                    break;
            }
        }
    }
    // Taken before it is appended, so it covers everything from the magic to the last frame but
    // not itself.
    uint32_t crc = Crc32(reinterpret_cast<const unsigned char*>(w.out.data()), w.out.size());
    w.Fixed(crc, 4);
    // `out` is a member, not a local variable, so a plain return would copy the whole recording.
    return std::move(w.out);
}

// Checks from the outside in: size, magic, version, checksum, then each field. `out` is filled
// only on success. After a failure it is empty and `error` begins with `name`.
bool DecodeReplay(const std::string& bytes, const std::string& name, Replay& out, std::string& error) {
    out = {};
    auto fail = [&](const std::string& why) {
        error = name + ": " + why;
        out = {};
        return false;
    };
    if (bytes.size() > kMaxReplayBytes)
        return fail("is " + std::to_string(bytes.size()) + " bytes, more than a replay may be (" +
                    std::to_string(kMaxReplayBytes) + ")");
    if (bytes.size() < 5 || std::memcmp(bytes.data(), kMagic, 4) != 0) return fail("not a KTQ replay file");
    // Tested before the checksum, so that a file of another format version gets a message about
    // the version and is not called damaged.
    if (uint8_t(bytes[4]) != kReplayVersion)
        return fail("a replay of format version " + std::to_string(uint8_t(bytes[4])) + "; this build reads version " +
                    std::to_string(kReplayVersion));
    // Five bytes of magic and version plus four of checksum are the least a file can have. The
    // arithmetic on `body` below depends on it.
    if (bytes.size() < 9) return fail("damaged: the file ends early");
    size_t body = bytes.size() - 4;
    uint32_t want = 0;
    for (int i = 0; i < 4; ++i) want |= uint32_t(uint8_t(bytes[body + i])) << (8 * i);
    if (Crc32(reinterpret_cast<const unsigned char*>(bytes.data()), body) != want)
        return fail("damaged: the checksum does not match its content (a truncated or altered file)");

    // A matching checksum shows only that the content is as it was written, not that its values
    // make sense, so each field is still checked while reading.
    Reader rd(bytes, body);
    // Steps over the magic and version tested above, so that positions in error messages count
    // from the start of the file.
    for (int i = 0; i < 5; ++i) rd.U8();
    Replay r;
    r.header.seed = rd.Fixed(8);
    r.header.dataHash = rd.Fixed(8);
    r.header.wallClockStart = int64_t(rd.Fixed(8));
    r.header.adsAutoClose = rd.F64();
    // Written as the negation of what is allowed, so that NaN, which fails every comparison, is
    // refused as well.
    if (rd.ok() && !(std::isfinite(r.header.adsAutoClose) && r.header.adsAutoClose >= 0))
        rd.Fail("the ads' closing time is not a number >= 0");
    uint64_t entries = rd.Var("store entries", kMaxStoreEntries);
    for (uint64_t i = 0; rd.ok() && i < entries; ++i) {
        std::string key = rd.Str("a store key");
        kit::SaveValue v;
        uint8_t t = rd.U8();
        // Tested before the cast, since the switch below has a case only for these four types.
        if (rd.ok() && t > 3) {
            rd.Fail("store value type " + std::to_string(t) + " (0 to 3 known)");
            break;
        }
        v.type = kit::SaveType(t);
        switch (v.type) {
            case kit::SaveType::Int: {
                uint64_t z = rd.Var("an int value", 0xFFFFFFFFull);
                v.i = int32_t(uint32_t(z >> 1) ^ (0u - uint32_t(z & 1)));
                break;
            }
            case kit::SaveType::Bool: v.b = rd.U8() != 0; break;
            case kit::SaveType::Float: v.f = rd.F32(); break;
            case kit::SaveType::String: v.s = rd.Str("a string value"); break;
        }
        r.header.store.emplace_back(std::move(key), std::move(v));
    }
    // Each frame takes at least a byte: the count cannot pass what is left.
    uint64_t frames = rd.Var("frames", body - rd.at());
    // The reservation is capped at about a million frames because the count may be wrong, or even
    // refused, at this point. A longer valid recording simply lets the vector grow.
    r.frames.reserve(size_t(std::min<uint64_t>(frames, 1u << 20)));
    int64_t lastMicros = 0;
    for (uint64_t f = 0; rd.ok() && f < frames; ++f) {
        ReplayFrame fr;
        // The number holds the count doubled plus the "same step" bit, hence the limit of twice
        // the events plus one.
        uint64_t head = rd.Var("events of a frame", kMaxEventsPerFrame * 2 + 1);
        uint64_t n = head >> 1;
        if (!(head & 1)) {
            // Zig-zag doubles the size of a change, so a change of up to one full second either
            // way needs twice kMaxMicros.
            uint64_t z = rd.Var("a frame's change of step", 2ull * kMaxMicros);
            int64_t micros = lastMicros + (int64_t(z >> 1) ^ -int64_t(z & 1));
            // A change can be in range and still lead below 0 or above one second, so the
            // resulting step is checked too, before it is narrowed to 32 bits.
            if (rd.ok() && (micros < 0 || micros > int64_t(kMaxMicros)))
                rd.Fail("frame " + std::to_string(f + 1) + " steps " + std::to_string(micros) + " microseconds");
            lastMicros = micros;
        }
        // With the "same step" bit set, `lastMicros` is still the previous frame's step. Before
        // the first frame it is 0, as in EncodeReplay.
        fr.micros = uint32_t(lastMicros);
        for (uint64_t i = 0; rd.ok() && i < n; ++i) {
            ReplayEvent e;
            uint8_t byte = rd.U8();
            uint8_t op = byte & 0x0F;
            if (!rd.ok()) break;
            // Refuses op 0, ops above the last one known, and a string number on an op that takes
            // no name. The last test leans on the order of ReplayOp, with the named ops up to
            // Click.
            if (op < 1 || op > uint8_t(ReplayOp::HurtPlayer) || ((byte >> 4) && op > uint8_t(ReplayOp::Click))) {
                rd.Fail("unknown event " + std::to_string(byte) + " in frame " + std::to_string(f + 1));
                break;
            }
            e.op = ReplayOp(op);
            switch (e.op) {
                case ReplayOp::Axis:
                    e.name = rd.OpRef(byte, "an axis name");
                    e.value = rd.Value();
                    if (rd.ok() && !IsFinite(e.value)) rd.Fail("an axis value that is not a number");
                    break;
                case ReplayOp::ButtonDown:
                case ReplayOp::ButtonUp: e.name = rd.OpRef(byte, "a button name"); break;
                case ReplayOp::KeyDown:
                case ReplayOp::KeyUp:
                case ReplayOp::TapKey: e.name = rd.OpRef(byte, "a key name"); break;
                case ReplayOp::Click: e.name = rd.OpRef(byte, "a widget path"); break;
                case ReplayOp::ReleaseAll: break;
                case ReplayOp::AdClose:
                    e.id = rd.Var("an ad id", ~0ull);
                    e.flag = rd.U8() != 0;
                    break;
                case ReplayOp::Background: e.flag = rd.U8() != 0; break;
                case ReplayOp::Settings: e.name = rd.Str("settings"); break;
                case ReplayOp::HurtPlayer:
                    e.value = rd.F32();
                    e.damage = rd.F32();
                    if (rd.ok() && !(IsFinite(e.value) && IsFinite(e.damage) && e.damage >= 0))
                        rd.Fail("a hit on the player that is not a number >= 0");
                    break;
            }
            fr.events.push_back(std::move(e));
        }
        r.frames.push_back(std::move(fr));
    }
    // The frames have to fill the content exactly. Bytes left over mean that the count and the
    // content disagree.
    if (rd.ok() && rd.at() != body) rd.Fail("content after the last frame");
    if (!rd.ok()) return fail("damaged: " + rd.error);
    out = std::move(r);
    return true;
}

// Opens at the end of the file so that the position gives the size, then goes back to read it all
// at once. Nothing is decoded here: DecodeReplay judges the content.
bool ReadReplayFile(const std::string& path, std::string& bytes, std::string& error) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        error = "cannot read the replay '" + path + "'";
        return false;
    }
    std::streamoff size = in.tellg();
    if (size < 0) {
        error = "cannot read the replay '" + path + "' (not a regular file)";
        return false;
    }
    // Checked before the resize, so an oversized file is refused without taking memory for it.
    // DecodeReplay checks again because its bytes need not come from a file.
    if (uint64_t(size) > kMaxReplayBytes) {
        error = path + ": is " + std::to_string(size) + " bytes, more than a replay may be (" +
                std::to_string(kMaxReplayBytes) + ")";
        return false;
    }
    bytes.resize(size_t(size));
    in.seekg(0);
    // A file that turned out shorter than measured sets the stream's fail state and is reported,
    // so a partial read is never passed on.
    if (!in.read(bytes.data(), size)) {
        error = "cannot read the replay '" + path + "'";
        return false;
    }
    return true;
}

// Boils the data down to one number that a replay's header is compared with. Each file counts with
// its name, but only .json files with their content, so renaming a picture changes the hash while
// repainting it does not.
uint64_t DesignerDataHash(const eng::AssetSource& source) {
    std::vector<std::string> files = source.List();
    // The hash depends on order, so sorting makes it independent of the order in which a source
    // lists its files.
    std::sort(files.begin(), files.end());
    uint64_t h = 1469598103934665603ull;  // FNV-1a, 64 bits
    auto mix = [&h](const std::string& s) {
        for (unsigned char c : s) {
            h ^= c;
            h *= 1099511628211ull;
        }
        h ^= 0xFF;  // ends each piece, so that "ab","c" and "a","bc" differ
        h *= 1099511628211ull;
    };
    for (const std::string& f : files) {
        // What the page's bundle leaves out (notes, hidden files) is not data.
        bool ends = f.size() > 3 && f.compare(f.size() - 3, 3, ".md") == 0;
        // A leading dot or a "/." further on marks a hidden file, or one inside a hidden folder.
        if (ends || f[0] == '.' || f.find("/.") != std::string::npos) continue;
        mix(f);
        if (f.size() > 5 && f.compare(f.size() - 5, 5, ".json") == 0) {
            std::string text, why;
            // Hashed without its layout, so that indentation or line ends do not make a replay
            // unusable. A changed value still does.
            if (source.Read(f, text, why)) mix(CompactJson(text));
        }
    }
    return h;
}

// Rebuilds the conditions the recording started from. No store path is set here: the saved values
// reach the session through `prepareStore`.
GameSessionOptions ReplaySessionOptions(const ReplayHeader& header, std::shared_ptr<eng::AssetSource> assets) {
    GameSessionOptions o;
    o.assets = std::move(assets);
    o.seed = header.seed;
    o.ads.autoCloseAfter = header.adsAutoClose;
    o.wallClockStart = header.wallClockStart;
    // A copy of its own, which the lambda captures by value, so the callback does not depend on
    // `header` still being alive when it is called.
    std::vector<std::pair<std::string, kit::SaveValue>> store = header.store;
    o.prepareStore = [store](kit::SaveStore& s) {
        for (const auto& [key, v] : store) switch (v.type) {
                case kit::SaveType::Int: s.SaveInt(key, v.i); break;
                case kit::SaveType::Bool: s.SaveBool(key, v.b); break;
                case kit::SaveType::Float: s.SaveFloat(key, v.f); break;
                case kit::SaveType::String: s.SaveString(key, v.s); break;
            }
    };
    return o;
}


// Sets the player's health to an absolute value and then deals the damage: 100 with 30 applies a
// hit of 30 to a player at 100. Damage 0 only sets the health. Answers false without a living
// player.
bool HurtPlayer(eng::World& w, float hitPoints, float damage) {
    w.MakeCurrent();
    kit::PlayerCharacter* p = w.Service<kit::ShooterWorld>().Player();
    if (!p || p->IsDead()) return false;
    p->hitPoints = hitPoints;
    if (damage > 0) p->ApplyDamage(damage);
    return true;
}

// Live play through ReplayRecorder::Feed and a replay both come through here, so an event has the
// same effect in both. The answer tells whether it took effect, and plain input always answers
// true.
bool ApplyReplayEvent(GameSession& session, const ReplayEvent& e) {
    eng::World& w = session.world();
    w.MakeCurrent();
    eng::InputState& in = w.input;
    switch (e.op) {
        case ReplayOp::Axis: in.SetAxis(e.name, e.value); return true;
        case ReplayOp::ButtonDown:
        case ReplayOp::ButtonUp: in.SetButton(e.name, e.op == ReplayOp::ButtonDown); return true;
        case ReplayOp::KeyDown:
        case ReplayOp::KeyUp: in.SetKey(e.name, e.op == ReplayOp::KeyDown); return true;
        case ReplayOp::TapKey: in.TapKey(e.name); return true;
        case ReplayOp::ReleaseAll: in.ReleaseAll(); return true;
        case ReplayOp::Click: return eng::ClickWidget(w, e.name);
        case ReplayOp::AdClose:
            // The reward is given before the ad is closed, under the same id. Without the flag the
            // ad closes with no reward.
            if (e.flag) session.ads().CompleteRewarded(e.id);
            return session.ads().Close(e.id);
        // The flag says that the game is in the background, so it is turned round for "activity
        // present".
        case ReplayOp::Background: kit::AndroidBridge::Current().SetActivityPresent(!e.flag); return true;
        case ReplayOp::Settings:
            // With exceptions turned off, broken text comes back from the parser as a discarded
            // value and does not throw.
            if (!SavePageSettings(session.store(), nlohmann::json::parse(e.name, nullptr, false))) {
                eng::Log::Warning("settings: not a JSON object");
                return false;
            }
            return true;
        case ReplayOp::HurtPlayer: return HurtPlayer(w, e.value, e.damage);
    }
    return false;
}

// Copies the store into the header that Begin takes. It has to happen before the play changes the
// store, since a replay starts from these values. A key for which Peek has no value is left out.
void ReplayRecorder::SnapshotStore(kit::SaveStore& store, ReplayHeader& header) {
    header.store.clear();
    for (const std::string& key : store.Keys())
        if (auto v = store.Peek(key)) header.store.emplace_back(key, *v);
}

// Starts afresh and drops any earlier recording. Clearing the remembered axes and buttons makes
// Feed keep the first event for each name, whatever its value.
void ReplayRecorder::Begin(ReplayHeader header) {
    on = true;
    replay = {};
    replay.header = std::move(header);
    pending = {};
    axes.clear();
    buttons.clear();
    tapped.clear();
}

// A second call does nothing, so the first reason is the one logged. The frames so far stay, and
// Take still returns them.
void ReplayRecorder::Stop(const std::string& why) {
    if (!on) return;
    on = false;
    eng::Log::Warning("replay: recording stopped at frame " + std::to_string(replay.frames.size()) + " (" + why + ")");
}

// Records the event if it matters and then applies it in any case. Leaving a repeat out of the
// recording does not keep it from the running game.
bool ReplayRecorder::Feed(GameSession& session, const ReplayEvent& e) {
    if (on) {
        // Input that leaves the input state as it is need not be kept. A tapped
        // key is released by the engine itself, so its state is not tracked.
        bool keep = true;
        switch (e.op) {
            case ReplayOp::Axis: {
                auto it = axes.find(e.name);
                // Compares bits, not values: 0 and -0 count as different, and the same NaN counts
                // as unchanged, which == would get the other way round.
                keep = it == axes.end() || std::memcmp(&it->second, &e.value, sizeof(float)) != 0;
                axes[e.name] = e.value;
                break;
            }
            case ReplayOp::ButtonDown:
            case ReplayOp::ButtonUp:
            case ReplayOp::KeyDown:
            case ReplayOp::KeyUp: {
                bool key = e.op == ReplayOp::KeyDown || e.op == ReplayOp::KeyUp;
                bool held = e.op == ReplayOp::ButtonDown || e.op == ReplayOp::KeyDown;
                // Keys and buttons share one map. The prefix keeps a key and a button of the same
                // name apart.
                std::string id = (key ? "key:" : "") + e.name;
                if (key && tapped.count(e.name)) break;  // kept: the engine releases tapped keys itself
                auto it = buttons.find(id);
                keep = it == buttons.end() || it->second != held;
                buttons[id] = held;
                break;
            }
            case ReplayOp::TapKey:
                tapped.insert(e.name);
                // Whatever was remembered about the key no longer holds after a tap, so it is
                // forgotten.
                buttons.erase("key:" + e.name);
                break;
            case ReplayOp::ReleaseAll:
                // All input is now released, so the old values must not hide new events: an axis
                // at 1, a release and 1 again needs both axis events in the recording.
                axes.clear();
                buttons.clear();
                break;
            default: break;
        }
        // Waits in `pending` for the next Step, which closes the frame. On replay the event
        // therefore comes before the same step as it did live.
        if (keep) pending.events.push_back(e);
    }
    return ApplyReplayEvent(session, e);
}

// Closes the current frame and answers the step the caller has to use for the world. Stepping with
// the original `seconds` would let live play and replay drift apart by the rounding.
double ReplayRecorder::Step(double seconds) {
    // Rounds to whole microseconds between 1 and one second: 0.0166667 becomes 16667 and returns
    // 0.016667. The lower bound matters because a replay does not step the world for a frame of 0.
    uint32_t micros = uint32_t(std::clamp<double>(std::llround(seconds * 1e6), 1, kMaxMicros));
    if (on) {
        pending.micros = micros;
        replay.frames.push_back(std::move(pending));
        pending = {};
        // Stops by itself when full and keeps what it has. The step is still rounded afterwards,
        // so the game's timing does not change.
        if (replay.frames.size() >= kMaxFrames) {
            on = false;
            eng::Log::Warning("replay: the recording is full; later frames are not recorded");
        }
    }
    return micros / 1e6;
}

// Returns a copy, so recording can go on. Events fed since the last Step go into a closing frame
// of 0 microseconds, which a replay applies without advancing the world.
Replay ReplayRecorder::Take() const {
    Replay r = replay;
    if (!pending.events.empty()) r.frames.push_back(pending);
    return r;
}

}  // namespace ktq
