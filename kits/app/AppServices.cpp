// App services: package identifier, URL opening with a scheme allow-list, quitting,
// the wall clock.
// Depends on the engine log for refused addresses.
#include "kits/app/AppServices.h"

#include <chrono>
#include <memory>

#include "engine/Log.h"

namespace kit {

namespace {
// Requests wait here until they are collected: OpenURL checks an address with IsOpenableURL, then
// adds it both to a lasting history and to a pending queue that TakePendingURLs empties. Quit
// requests are split the same way between a lasting flag and a pending one. Instances are found
// per thread through this pointer, which does not own its target; without one, Current() builds a
// default on first use.
thread_local AppServices* current = nullptr;
thread_local std::unique_ptr<AppServices> ownedDefault;

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

// Only the text is lowered, so the prefix must be given in lower case; a prefix with a capital
// letter in it would match nothing.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (Lower(text[i]) != prefix[i]) return false;
    return true;
}

// A log-safe form of an address: control bytes shown as \xNN, long text shortened.
std::string ForLog(std::string_view url) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // Reading bytes as unsigned char keeps those from 0x80 up from turning negative, passing the
    // control test and indexing hex out of range. A newline (0x0A) becomes \x0A. The 200 limit
    // counts input bytes, so the escaped result can be longer.
    for (unsigned char c : url.substr(0, 200)) {
        if (c < 0x20 || c == 0x7F) {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += char(c);
        }
    }
    if (url.size() > 200) out += "...";
    return out;
}
}  // namespace

AppServices::~AppServices() {
    if (current == this) current = nullptr;
}

void AppServices::SetPackageIdentifier(std::string identifier) { packageIdentifier = std::move(identifier); }

bool AppServices::IsOpenableURL(std::string_view url) {
    // An empty address gets through this loop and is refused at the end, because no scheme matches
    // it.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7F) return false;
    // http(s) need a host after "//"; the store, mail and phone schemes need
    // something after the scheme. Everything else (javascript:, data:, file:,
    // intent: and the rest) could run code or reach local files: refused.
    for (std::string_view scheme : {"http://", "https://"}) {
        if (StartsWithNoCase(url, scheme)) {
            std::string_view rest = url.substr(scheme.size());
            // A rest such as "/x" or "?q=1" has no host before its first delimiter, so it is
            // refused.
            return !rest.empty() && rest[0] != '/' && rest[0] != '?' && rest[0] != '#';
        }
    }
    for (std::string_view scheme : {"market://", "itms-apps://", "mailto:", "tel:"})
        if (StartsWithNoCase(url, scheme)) return url.size() > scheme.size();
    return false;
}

bool AppServices::OpenURL(const std::string& url) {
    if (!IsOpenableURL(url)) {
        eng::Log::Warning(
            "AppServices: refused to open URL (only http, https, market, itms-apps, "
            "mailto and tel addresses are opened): \"" +
            ForLog(url) + "\"");
        return false;
    }
    opened.push_back(url);
    pending.push_back(url);
    return true;
}

bool AppServices::TakeQuitRequest() {
    bool asked = quitPending;
    // quitRequested stays set, so QuitRequested() still answers true after the pending request is
    // taken.
    quitPending = false;
    return asked;
}

std::vector<std::string> AppServices::TakePendingURLs() {
    std::vector<std::string> out;
    out.swap(pending);
    return out;
}

AppServices& AppServices::Current() {
    if (current) return *current;
    if (!ownedDefault) ownedDefault = std::make_unique<AppServices>();
    return *ownedDefault;
}

void AppServices::SetCurrent(AppServices* services) { current = services; }

std::string UrlEncodeQueryValue(std::string_view value) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size());
    for (unsigned char c : value) {
        bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                          c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += char(c);
        } else {
            // The byte is split into two hex digits: 0xE9 gives 14 and 9, hence %E9. A multi-byte
            // UTF-8 character becomes several such groups.
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string AppendQuery(std::string_view url, std::string_view key, std::string_view value) {
    std::string out(url);
    // The fragment is cut off first and put back last, since a parameter placed after '#' would
    // belong to the fragment. Adding id with the value "a b" to page?x=1#top gives
    // page?x=1&id=a%20b#top.
    size_t fragment = out.find('#');
    std::string tail;
    if (fragment != std::string::npos) {
        tail = out.substr(fragment);
        out.erase(fragment);
    }
    // A '?' or '&' already at the end serves as the separator. back() needs a non-empty string,
    // which the '?' just found guarantees.
    if (out.find('?') == std::string::npos)
        out += '?';
    else if (out.back() != '?' && out.back() != '&')
        out += '&';
    out += UrlEncodeQueryValue(key);
    out += '=';
    out += UrlEncodeQueryValue(value);
    return out + tail;
}

int64_t AppServices::SystemClock() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

int64_t AppServices::WallClock() const { return wallClock ? wallClock() : SystemClock(); }

}  // namespace kit
