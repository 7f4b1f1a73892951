// JSON Lines file sink: one event per line, appended and closed per event.
// Depends on the C stdio, std::filesystem and the engine log.
#include "kits/analytics/native/JsonLinesFileSink.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "engine/Log.h"

namespace kit {

bool JsonLinesFileSink::Write(const AnalyticsEvent& event) {
    std::string why;
    bool ok = false;
    if (path.empty()) {
        why = "no path";
    } else {
        std::error_code ec;
        std::filesystem::path file(path);
        if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
        std::FILE* f = std::fopen(path.c_str(), "ab");
        if (!f) {
            why = "cannot open the file";
        } else {
            std::string line = ToJsonLine(event);
            line += '\n';
            bool written = std::fwrite(line.data(), 1, line.size(), f) == line.size();
            bool closed = std::fclose(f) == 0;
            ok = written && closed;
            if (!ok) why = "the line could not be written";
        }
    }
    if (!ok && !failureLogged) {
        failureLogged = true;
        eng::Log::Warning("Analytics: events are not being written to \"" + path + "\": " + why);
    }
    return ok;
}

}  // namespace kit
