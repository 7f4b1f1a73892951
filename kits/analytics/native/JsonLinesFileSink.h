// Analytics sink that appends each event as one JSON line to a file (native only).
// Depends on the analytics service's event type and the engine log.
#pragma once
#include <string>

#include "kits/analytics/Analytics.h"

namespace kit {

class JsonLinesFileSink : public IAnalyticsSink {
public:
    explicit JsonLinesFileSink(std::string path) : path(std::move(path)) {}

    // Appends one line and closes the file again, so that a line is complete on disk
    // when Write returns and a file moved away between events is simply recreated.
    // The folder is created when missing. Answers false when the line could not be
    // written; the first failure is logged as a warning with the path.
    bool Write(const AnalyticsEvent& event) override;
    const std::string& Path() const { return path; }

private:
    std::string path;
    bool failureLogged = false;
};

}  // namespace kit
