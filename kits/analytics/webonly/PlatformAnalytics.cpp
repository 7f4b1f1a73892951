// Browser part of the analytics service: there is no file; events stay in the
// service's recent ring, which the front end reads. Depends on nothing.
#include "kits/analytics/Analytics.h"

namespace kit {

std::string Analytics::DefaultPath() { return std::string(); }

void AddPlatformAnalyticsSinks(Analytics&) {}

}  // namespace kit
