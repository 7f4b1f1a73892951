// App services: the running app's package identifier, opening URLs, quitting and
// the wall clock.
// Opened URLs and the quit request are queued for the front end / driver to act on.
// Depends on the engine log only.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

class AppServices {
public:
    static constexpr const char* DefaultPackageIdentifier = "com.ktq.game";

    AppServices() = default;
    ~AppServices();
    AppServices(const AppServices&) = delete;
    AppServices& operator=(const AppServices&) = delete;

    // The app's package identifier (a setting; the store page links use it).
    const std::string& PackageIdentifier() const { return packageIdentifier; }
    void SetPackageIdentifier(std::string identifier);

    // Asks the system to open `url`. Only http://, https://, market://, itms-apps://,
    // mailto: and tel: addresses are opened (scheme compared without case); anything
    // else (javascript:, data:, file:, intent: ...), and any address with
    // blanks or control characters, is refused with a warning in the log. Answers
    // whether the address was accepted. Accepted addresses are kept in OpenedURLs()
    // and queued until the front end takes them.
    bool OpenURL(const std::string& url);
    static bool IsOpenableURL(std::string_view url);
    const std::vector<std::string>& OpenedURLs() const { return opened; }
    // The addresses accepted since the last call, oldest first (the front end's queue).
    std::vector<std::string> TakePendingURLs();

    // Asks the application to quit; the driver reads the flag after the frame.
    void Quit() { quitRequested = quitPending = true; }
    bool QuitRequested() const { return quitRequested; }
    // Whether a quit was asked since the last call (the front end's queue: a page
    // asks the player to confirm, and a refusal leaves the game running).
    bool TakeQuitRequest();

    // The wall clock, in seconds since the Unix epoch: the system's, unless a run
    // set its own (headless runs that must repeat follow their game clock). What
    // reads the time of day (the hourly reward's timer) reads it here.
    using Clock = std::function<int64_t()>;
    int64_t WallClock() const;
    // Replaces the wall clock; an empty clock is the system's again.
    void SetWallClock(Clock clock) { wallClock = std::move(clock); }
    static int64_t SystemClock();

    // The app services of this thread. When none was set, a default instance owned
    // by the thread is used. The caller keeps ownership of what it sets.
    static AppServices& Current();
    static void SetCurrent(AppServices* services);

private:
    std::string packageIdentifier = DefaultPackageIdentifier;
    std::vector<std::string> opened;
    std::vector<std::string> pending;
    bool quitRequested = false;
    bool quitPending = false;
    Clock wallClock;
};

// Percent-encodes a query value: unreserved characters (A-Z a-z 0-9 - . _ ~) stay,
// every other byte becomes %XX with upper-case hex digits.
std::string UrlEncodeQueryValue(std::string_view value);
// `url` with `key=value` appended to its query ('?' or '&' as needed), the value
// percent-encoded. The store link is AppendQuery(detailsPage, "id", packageId).
std::string AppendQuery(std::string_view url, std::string_view key, std::string_view value);

}  // namespace kit
