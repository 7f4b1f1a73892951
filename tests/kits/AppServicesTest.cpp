// Tests of the app services: which URLs are opened or refused, the front end's
// queue, quitting, and query-value encoding for store links. Depends on kits/app.
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "kits/app/AppServices.h"

// Each case checks three results that must agree: the return value, the list of opened URLs and
// the warning in the log. A refused URL must leave the list empty and log a warning.
TEST(AppServices, OpensOnlyAllowedSchemes) {
    struct Case {
        const char* url;
        bool opened;
    };
    // A scheme with nothing behind it is refused, as is one with an empty host, a space or a
    // control character. Near misses such as a longer scheme name or a leading space must not
    // match an allowed scheme.
    const Case cases[] = {
        {"https://example.org/page?x=1", true},
        {"http://example.org", true},
        {"HTTPS://example.org", true},  // schemes ignore case
        {"market://details?id=com.ktq.game", true},
        {"market://", false},
        {"https://", false},
        {"https:///path", false},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"intent://scan/#Intent;end", false},
        {"ftp://example.org", false},
        {"itms-apps://apps.apple.com/app/id123", true},
        {"ITMS-APPS://itunes.apple.com/app/id123", true},
        {"itms-apps://", false},
        {"mailto:a@b.c", true},
        {"mailto:", false},
        {"tel:+15551234", true},
        {"tel:", false},
        {"data:text/html,<script>x</script>", false},
        {"JavaScript:alert(1)", false},
        {"intent:#Intent;end", false},
        {"", false},
        {"https://example.org/a b", false},
        {"https://example.org/\nSet-Cookie", false},
        {"httpsx://example.org", false},
        {" https://example.org", false},
    };
    eng::Log::SetEcho(false);
    for (const auto& c : cases) {
        // A fresh instance for each case keeps the count of opened URLs at 0 or 1, and the cleared
        // log keeps a warning from an earlier case out of the check.
        kit::AppServices app;
        eng::Log::Clear();
        EXPECT_EQ(app.OpenURL(c.url), c.opened) << c.url;
        EXPECT_EQ(app.OpenedURLs().size(), c.opened ? 1u : 0u) << c.url;
        bool warned = !eng::Log::Lines().empty() && eng::Log::Lines().back().level == eng::LogLevel::Warning;
        EXPECT_EQ(warned, !c.opened) << "a refused URL is logged: " << c.url;
    }
}

TEST(AppServices, RefusalLogNeutralisesControlCharacters) {
    eng::Log::SetEcho(false);
    eng::Log::Clear();
    kit::AppServices app;
    app.OpenURL("bad:\n\x1b[2J");
    ASSERT_FALSE(eng::Log::Lines().empty());
    const std::string& line = eng::Log::Lines().back().text;
    EXPECT_EQ(line.find('\n'), std::string::npos);
    EXPECT_EQ(line.find('\x1b'), std::string::npos);
    // The doubled backslash searches for the four visible characters that stand in for the newline
    // in the log line.
    EXPECT_NE(line.find("\\x0A"), std::string::npos);
}

// Taking the pending URLs or the quit request empties only what is waiting for the front end.
// OpenedURLs still counts 2 and QuitRequested stays true afterwards.
TEST(AppServices, PendingQueueDrainsButHistoryStays) {
    kit::AppServices app;
    app.OpenURL("https://a.example");
    app.OpenURL("market://details?id=x");
    EXPECT_EQ(app.TakePendingURLs(), (std::vector<std::string>{"https://a.example", "market://details?id=x"}));
    EXPECT_TRUE(app.TakePendingURLs().empty());
    EXPECT_EQ(app.OpenedURLs().size(), 2u);

    EXPECT_FALSE(app.QuitRequested());
    EXPECT_FALSE(app.TakeQuitRequest());
    app.Quit();
    EXPECT_TRUE(app.QuitRequested());
    EXPECT_TRUE(app.TakeQuitRequest());
    EXPECT_FALSE(app.TakeQuitRequest()) << "a quit is handed to the front end once";
    EXPECT_TRUE(app.QuitRequested()) << "the history keeps it";
}

TEST(AppServices, PackageIdentifierAndCurrent) {
    EXPECT_EQ(kit::AppServices::Current().PackageIdentifier(), "com.ktq.game");
    {
        kit::AppServices app;
        app.SetPackageIdentifier("org.example.other");
        // Current now answers this local instance. Leaving the block destroys it, and Current must
        // then fall back to an instance with the default identifier instead of a dangling pointer.
        kit::AppServices::SetCurrent(&app);
        EXPECT_EQ(kit::AppServices::Current().PackageIdentifier(), "org.example.other");
    }
    EXPECT_EQ(kit::AppServices::Current().PackageIdentifier(), "com.ktq.game")
        << "a destroyed instance must not stay current";
}

TEST(AppServices, QueryValueEncoding) {
    struct Case {
        const char* in;
        const char* out;
    };
    // Letters, digits, dot, hyphen, underscore and tilde pass unchanged. Other characters are
    // encoded byte by byte, so the two UTF-8 bytes of one accented letter become two escapes.
    const Case cases[] = {
        {"com.ktq.game", "com.ktq.game"},
        {"A-Z_a~9", "A-Z_a~9"},
        {"a b", "a%20b"},
        {"a&b=c?d#e", "a%26b%3Dc%3Fd%23e"},
        {"100%", "100%25"},
        {"+/", "%2B%2F"},
        {"\xC3\xA9", "%C3%A9"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(kit::UrlEncodeQueryValue(c.in), c.out) << c.in;
}

// The separator depends on the link: a question mark when there is no query, an ampersand after an
// existing parameter, and nothing more when the link already ends in a question mark. A fragment
// stays last, so the parameter goes in before it.
TEST(AppServices, StoreLinkAppendsIdQuery) {
    EXPECT_EQ(kit::AppendQuery("market://details", "id", "com.ktq.game"), "market://details?id=com.ktq.game");
    EXPECT_EQ(kit::AppendQuery("https://store.example/apps/details?hl=en", "id", "a b"),
              "https://store.example/apps/details?hl=en&id=a%20b");
    EXPECT_EQ(kit::AppendQuery("https://s.example/d?", "id", "x"), "https://s.example/d?id=x");
    EXPECT_EQ(kit::AppendQuery("https://s.example/d#top", "id", "x"), "https://s.example/d?id=x#top");
}
