/*
 * Checks content names, folds relative ones into full names, and serves files from a folder
 * through one process-wide reader. ResolveContentName passes its result through
 * ContentNameProblem, the same check FolderContent applies in Read and List before it builds a
 * path. The reader sits behind a mutex; Content makes one on the working folder if none is set.
 */
#include "platform/device/content.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>

namespace gulch::device {
namespace {

std::mutex g_mutex;
std::shared_ptr<const ContentReader> g_reader;

// Keeps empty pieces so callers can see a doubled or trailing slash: "a//b" gives "a", "", "b".
// The views point into `path`, which must outlive them.
std::vector<std::string_view> Segments(std::string_view path) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    // `<=` gives one more round when a slash ends the path: for "a/", start reaches 2, the size,
    // and a last empty segment is added.
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        if (slash == std::string_view::npos) slash = path.size();
        out.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    return out;
}

const char* CharacterProblem(std::string_view text) {
    for (char c : text) {
        // Unsigned, because where char is signed the bytes of UTF-8 text above 0x7f would be
        // negative and pass for control characters.
        auto u = static_cast<unsigned char>(c);
        if (c == '\\') return "it holds a backslash";
        if (u < 0x20 || u == 0x7f) return "it holds a control character";
    }
    return nullptr;
}

}  // namespace

const char* ContentNameProblem(std::string_view name) {
    if (name.empty()) return "it is empty";
    if (name.front() == '/') return "it is an absolute path";
    if (const char* why = CharacterProblem(name)) return why;
    for (std::string_view s : Segments(name)) {
        if (s.empty()) return "it has an empty path segment";
        if (s == "." || s == "..") return "it climbs out of the content folder";
        if (s.size() > 255) return "a path segment is longer than 255 bytes";
    }
    return nullptr;
}

std::optional<std::string> ResolveContentName(std::string_view fromFolder, std::string_view relative, std::string& why) {
    if (relative.empty()) {
        why = "it is empty";
        return std::nullopt;
    }
    if (relative.front() == '/') {
        why = "it is an absolute path";
        return std::nullopt;
    }
    if (const char* bad = CharacterProblem(relative)) {
        why = bad;
        return std::nullopt;
    }
    // Works as a stack. From "scenes", "../templates/goods.json" starts with "scenes", pops it at
    // "..", then pushes "templates" and "goods.json".
    std::vector<std::string_view> parts;
    if (!fromFolder.empty())
        for (std::string_view s : Segments(fromFolder)) parts.push_back(s);
    for (std::string_view s : Segments(relative)) {
        if (s.empty() || s == ".") continue;
        if (s == "..") {
            // Refused at once, even if later segments would lead back down into the root.
            if (parts.empty()) {
                why = "it climbs out of the content folder";
                return std::nullopt;
            }
            parts.pop_back();
            continue;
        }
        parts.push_back(s);
    }
    std::string name;
    for (std::string_view s : parts) {
        if (!name.empty()) name += '/';
        name += s;
    }
    // The folded name still needs the full check: "scenes" with ".." leaves an empty name, and
    // fromFolder's own segments were not checked above.
    if (const char* bad = ContentNameProblem(name)) {
        why = bad;
        return std::nullopt;
    }
    return name;
}

std::string ContentFolderOf(std::string_view name) {
    auto slash = name.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(name.substr(0, slash));
}

// An empty root becomes "." because Read appends "/" to it, and "" would then name the root of the
// file system.
FolderContent::FolderContent(std::string root) : root_(root.empty() ? std::string(".") : std::move(root)) {}

std::string FolderContent::Describe(std::string_view name) const {
    return root_ == "." ? std::string(name) : root_ + "/" + std::string(name);
}

bool FolderContent::Read(std::string_view name, std::size_t maxBytes, std::string& out, std::string& error) const {
    out.clear();
    if (const char* why = ContentNameProblem(name)) {
        error = std::string("not a content name: ") + why;
        return false;
    }
    const std::string path = root_ + "/" + std::string(name);
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = errno == ENOENT ? std::string("no such file") : std::string(std::strerror(errno));
        return false;
    }
    // Asked of the open descriptor, not the path, so type and size belong to the very file read
    // below.
    struct stat st{};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        error = S_ISDIR(st.st_mode) ? "is a folder, not a file" : "is not a regular file";
        return false;
    }
    // Tested before the buffer is sized, so an oversized file costs no memory. A file of exactly
    // maxBytes is accepted.
    if (static_cast<std::uint64_t>(st.st_size) > maxBytes) {
        ::close(fd);
        error = "is " + std::to_string(st.st_size) + " bytes, over the limit of " + std::to_string(maxBytes);
        return false;
    }
    out.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    while (got < out.size()) {
        ssize_t n = ::read(fd, out.data() + got, out.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = std::strerror(errno);
            ::close(fd);
            out.clear();
            return false;
        }
        // The file shrank after fstat; the resize below drops the unfilled tail.
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    out.resize(got);
    return true;
}

std::vector<std::string> FolderContent::List(std::string_view folder) const {
    std::vector<std::string> names;
    // The empty name stands for the root here, though ContentNameProblem would refuse it.
    if (!folder.empty() && ContentNameProblem(folder)) return names;
    std::error_code ec;
    std::filesystem::directory_iterator it(folder.empty() ? root_ : root_ + "/" + std::string(folder), ec), end;
    // With error codes nothing throws for a missing or unreadable folder; the listing just ends
    // with the names found so far.
    for (; !ec && it != end; it.increment(ec)) {
        std::error_code sec;
        if (it->is_regular_file(sec)) names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

const ContentReader& Content() {
    std::lock_guard lock(g_mutex);
    if (!g_reader) g_reader = std::make_shared<FolderContent>(".");
    return *g_reader;
}

// A null reader makes the next Content() call fall back to the working folder.
void SetContent(std::shared_ptr<const ContentReader> reader) {
    std::lock_guard lock(g_mutex);
    g_reader = std::move(reader);
}

void SetContentFolder(std::string root) { SetContent(std::make_shared<FolderContent>(std::move(root))); }

}  // namespace gulch::device
