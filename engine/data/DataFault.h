// One fault found in designer data: the file (relative to the assets folder), the
// JSON pointer of the value and what was wrong or expected. Loader and validator
// report every fault as one line "<file>:<pointer>: <message>". Depends on nothing.
#pragma once
#include <string>
#include <vector>

namespace eng {

struct DataFault {
    std::string file;
    std::string pointer;  // "" for the document as a whole
    std::string message;
    bool warning = false;  // warnings do not stop a load

    // "<file>:<pointer>: <message>", or "<file>: <message>" for the whole document;
    // control characters are escaped so that a fault is always one line.
    std::string Line() const;
};

// A JSON pointer step for an object key ("~" and "/" escaped as RFC 6901 says).
std::string PointerKey(const std::string& key);
// The text with control characters written as \n, \t or \xNN.
std::string OneLine(const std::string& text);

}  // namespace eng
