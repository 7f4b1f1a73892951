// Designer files on disk or in memory, and the path rule that keeps every read
// inside the assets root; see AssetSource.h.
#include "engine/data/AssetSource.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace eng {

namespace fs = std::filesystem;

// Splits the path at '/', drops empty and "." segments and joins the rest again. On any refusal
// `normalised` stays empty, and `why` is worded to follow "expected ", which is how the loader
// prints it.
bool CheckAssetPath(const std::string& path, std::string& normalised, std::string& why) {
    normalised.clear();
    if (path.empty()) {
        why = "an asset path, found an empty string";
        return false;
    }
    for (unsigned char c : path)
        if (c < 0x20 || c == 0x7f) {
            why = "an asset path without control characters";
            return false;
        }
    if (path.find('\\') != std::string::npos) {
        why = "an asset path with forward slashes only ('" + path + "' has a backslash)";
        return false;
    }
    // The second test catches drive letters, as in "C:x.json". The empty path is already refused,
    // so path[0] exists.
    if (path[0] == '/' || (path.size() >= 2 && path[1] == ':')) {
        why = "a path relative to the assets folder ('" + path + "' is absolute)";
        return false;
    }
    std::vector<std::string> parts;
    size_t i = 0;
    // The bound is <= so that the segment after a trailing slash is also visited. "a/" gives "a"
    // and then an empty segment at i = 2, which is dropped, leaving "a".
    while (i <= path.size()) {
        size_t j = path.find('/', i);
        if (j == std::string::npos) j = path.size();
        std::string seg = path.substr(i, j - i);
        // Refused even where the path would end inside the root, as in "a/../b.json"; nothing is
        // folded away.
        if (seg == "..") {
            why = "a path inside the assets folder ('" + path + "' climbs out with '..')";
            return false;
        }
        if (!seg.empty() && seg != ".") parts.push_back(seg);
        i = j + 1;
    }
    // Reached for "." or "./", where every segment was dropped.
    if (parts.empty()) {
        why = "the path of a file ('" + path + "' names the assets folder itself)";
        return false;
    }
    for (size_t k = 0; k < parts.size(); ++k) normalised += (k ? "/" : "") + parts[k];
    return true;
}

// ---------------------------------------------------------------- disk

DiskSource::DiskSource(std::string r) : root(std::move(r)) {
    // weakly_canonical also accepts a folder that does not exist. If it fails, the root is kept as
    // given.
    std::error_code ec;
    fs::path c = fs::weakly_canonical(fs::path(root), ec);
    canonicalRoot = ec ? root : c.string();
}

bool DiskSource::RootExists() const {
    std::error_code ec;
    return fs::is_directory(fs::path(root), ec);
}

// Follows links to the real file and compares that with canonicalRoot, but returns the path below
// root as the user named it. Read and Exists both go through here, so they agree on which files
// there are.
std::string DiskSource::Resolve(const std::string& path) const {
    std::error_code ec;
    fs::path full = fs::path(root) / path;
    if (!fs::is_regular_file(full, ec)) return "";
    // A link inside the folder must not lead outside it.
    fs::path real = fs::canonical(full, ec);
    if (ec) return "";
    // The added slash makes the comparison stop at a folder boundary; without it a root
    // "/data/assets" would also match "/data/assets2/x.json".
    std::string r = real.string(), base = canonicalRoot;
    if (!base.empty() && base.back() != '/') base += '/';
    if (r.compare(0, base.size(), base) != 0) return "";
    return full.string();
}

bool DiskSource::Read(const std::string& path, std::string& text, std::string& why) const {
    std::string full = Resolve(path);
    if (full.empty()) {
        why = "missing file";
        return false;
    }
    std::error_code ec;
    // The size is checked before the file is opened, so one above the limit is never brought into
    // memory.
    auto size = fs::file_size(full, ec);
    if (ec) {
        why = "unreadable file";
        return false;
    }
    if (size > kMaxFileBytes) {
        why = "file too large (" + std::to_string(size) + " bytes; at most " + std::to_string(kMaxFileBytes) + ")";
        return false;
    }
    std::ifstream in(full, std::ios::binary);
    if (!in) {
        why = "unreadable file";
        return false;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    text = ss.str();
    return true;
}

bool DiskSource::Exists(const std::string& path) const { return !Resolve(path).empty(); }

std::vector<std::string> DiskSource::List() const {
    std::vector<std::string> out;
    std::error_code ec;
    fs::path base(root);
    auto it = fs::recursive_directory_iterator(base, fs::directory_options::skip_permission_denied, ec);
    if (ec) return out;
    // increment(ec) reports through ec where ++ would throw. An error ends the walk, and the files
    // found so far are returned.
    for (auto end = fs::recursive_directory_iterator(); it != end; it.increment(ec)) {
        if (ec) break;
        if (!it->is_regular_file(ec)) continue;
        std::string rel = fs::relative(it->path(), base, ec).generic_string();
        std::string norm, why;
        // relative() resolves links, so a link leading outside gives a path with ".." and is left
        // out here, as are names the path rule refuses.
        if (!ec && CheckAssetPath(rel, norm, why)) out.push_back(norm);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// ---------------------------------------------------------------- memory

MemorySource::MemorySource() {
    // The count keeps ids apart even when a new source gets the address of a destroyed one, so
    // cache entries of the old source cannot be taken for the new one's.
    static std::atomic<int> counter{0};
    id = "memory:" + std::to_string(++counter) + ":" + std::to_string(reinterpret_cast<uintptr_t>(this));
}

bool MemorySource::Read(const std::string& path, std::string& text, std::string& why) const {
    auto it = files.find(path);
    if (it == files.end()) {
        why = "missing file";
        return false;
    }
    text = it->second;
    return true;
}

std::vector<std::string> MemorySource::List() const {
    std::vector<std::string> out;
    // The map iterates in key order, so the list needs no sort.
    for (auto& [p, t] : files) out.push_back(p);
    return out;
}

}  // namespace eng
