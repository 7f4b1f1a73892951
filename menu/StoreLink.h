// Links to the app store's details page of a package: the page address (a setting
// of each component that links to the store) followed by query key `id` with the
// package identifier, URL-encoded. Every such component starts with the same
// address, Google Play's. Depends on kits/app (URL encoding, opening, the package id).
#pragma once
#include <string>

namespace storelink {

inline constexpr const char* kDefaultDetailsPage = "https://play.google.com/store/apps/details";

// The details page of `packageId`; empty when no page address is set.
std::string PageFor(const std::string& detailsPage, const std::string& packageId);

// Opens the details page of the running app itself. With no page address set
// nothing opens and `who` is named in a warning.
void OpenOwnPage(const std::string& detailsPage, const std::string& who);

}  // namespace storelink
