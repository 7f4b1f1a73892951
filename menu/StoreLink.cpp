// Store page links; see StoreLink.h.
#include "menu/StoreLink.h"

#include "engine/Log.h"
#include "kits/app/AppServices.h"

namespace storelink {

std::string PageFor(const std::string& detailsPage, const std::string& packageId) {
    // Returns early so that an unset address does not become a lone query with no page in front of
    // it.
    if (detailsPage.empty()) return {};
    return kit::AppendQuery(detailsPage, "id", packageId);
}

void OpenOwnPage(const std::string& detailsPage, const std::string& who) {
    // Tested here too, although PageFor handles it: OpenURL is not reached, and the warning can
    // name the caller.
    if (detailsPage.empty()) {
        eng::Log::Warning(who + ": no store details page is set, so the rating page cannot open");
        return;
    }
    auto& app = kit::AppServices::Current();
    app.OpenURL(PageFor(detailsPage, app.PackageIdentifier()));
}

}  // namespace storelink
