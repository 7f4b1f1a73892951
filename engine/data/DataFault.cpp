// Fault lines and JSON pointer steps; see DataFault.h.
#include "engine/data/DataFault.h"

#include <cstdio>

namespace eng {

// The bytes are read as unsigned, so those of a UTF-8 character (0x80 and up) do not compare below
// 0x20 and pass through unchanged.
std::string OneLine(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if (c == '\t') out += "\\t";
        else if (c < 0x20 || c == 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else {
            out += char(c);
        }
    }
    return out;
}

// A pointer starts with '/', so a line reads "a.json:/objects/0: message".
std::string DataFault::Line() const {
    std::string s = file;
    if (!pointer.empty()) s += ":" + pointer;
    s += ": ";
    if (warning) s += "warning: ";
    s += message;
    return OneLine(s);
}

// Each character is replaced once, in a single pass, so the '~' of a new "~1" is not escaped
// again: "a/b~" gives "a~1b~0".
std::string PointerKey(const std::string& key) {
    std::string out;
    for (char c : key) {
        if (c == '~') out += "~0";
        else if (c == '/') out += "~1";
        else out += c;
    }
    return out;
}

}  // namespace eng
