#include "platform/device/files.h"

#include "platform/core/log.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <unordered_map>

namespace fs = std::filesystem;

namespace gulch::device {
namespace {

constexpr std::string_view kTempPrefix = ".gulch-tmp.";

std::mutex g_hookMutex;
WriteFaultHook g_hook;

WriteFault AskHook(const std::string& path) {
    std::lock_guard lock(g_hookMutex);
    return g_hook ? g_hook(path) : WriteFault::None;
}

std::atomic<long> g_atomicWrites{0};

// Folders whose sync an open FolderSyncBatch defers (main thread saves; guarded all the same).
std::mutex g_batchMutex;
int g_batchDepth = 0;
std::vector<std::string> g_batchFolders;

// What this process knows a file holds: the bytes and the identity the file had right after
// they were written or read. A differing identity means someone else touched it since.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
};
struct KnownContent {
    std::string bytes;
    FileIdentity identity;
};
std::mutex g_knownMutex;
std::unordered_map<std::string, KnownContent> g_known;

std::optional<FileIdentity> IdentityOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return FileIdentity{st.st_dev, st.st_ino, st.st_size, st.st_mtim};
}

bool SameIdentity(const FileIdentity& a, const FileIdentity& b) {
    return a.device == b.device && a.inode == b.inode && a.size == b.size &&
           a.modified.tv_sec == b.modified.tv_sec && a.modified.tv_nsec == b.modified.tv_nsec;
}

void Forget(const std::string& path) {
    std::lock_guard lock(g_knownMutex);
    g_known.erase(path);
}

void Remember(const std::string& path, std::string_view bytes) {
    std::optional<FileIdentity> identity = IdentityOf(path);
    std::lock_guard lock(g_knownMutex);
    if (!identity) {
        g_known.erase(path);
        return;
    }
    KnownContent& known = g_known[path];
    known.bytes.assign(bytes);
    known.identity = *identity;
}

bool KnownToHold(const std::string& path, std::string_view bytes) {
    {
        std::lock_guard lock(g_knownMutex);
        auto it = g_known.find(path);
        if (it == g_known.end() || it->second.bytes != bytes) return false;
    }
    std::optional<FileIdentity> identity = IdentityOf(path);
    std::lock_guard lock(g_knownMutex);
    auto it = g_known.find(path);
    return identity && it != g_known.end() && SameIdentity(*identity, it->second.identity);
}

bool IsTempName(std::string_view name) { return name.substr(0, kTempPrefix.size()) == kTempPrefix; }

std::string FolderOf(const std::string& path) {
    fs::path p(path);
    fs::path parent = p.parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}

std::vector<std::string> ListEntries(const std::string& folder, bool wantFolders) {
    std::vector<std::string> names;
    std::error_code ec;
    fs::directory_iterator it(folder, ec), end;
    if (ec) return names;
    for (; it != end; it.increment(ec)) {
        if (ec) break;
        std::error_code sec;
        bool match = wantFolders ? it->is_directory(sec) : it->is_regular_file(sec);
        std::string name = it->path().filename().string();
        // The stores' own files (".gulch-tmp.*", ".gulch-lock") are not records: a copy of the
        // folder must not carry the lock file over, nor an unfinished write.
        if (match && !(!wantFolders && name.starts_with(".gulch-"))) names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

void SyncFolder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);  // some file systems refuse to sync folders; the rename is done either way
    ::close(fd);
}

}  // namespace

bool FileExists(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool FolderExists(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

bool CreateFolder(const std::string& path) {
    if (path.empty()) return false;
    std::error_code ec, seen;
    fs::create_directories(path, ec);
    if (fs::is_directory(path, seen)) return true;
    log::Error("device: cannot create folder '{}': {}", path,
               ec ? ec.message() : seen ? seen.message() : "a file is in the way");
    return false;
}

bool DeleteFolder(const std::string& path) {
    std::error_code ec;
    fs::remove_all(path, ec);
    if (!ec && !fs::exists(fs::symlink_status(path, ec))) return true;
    log::Error("device: cannot delete folder '{}': {}", path, ec ? ec.message() : "still present");
    return false;
}

bool DeleteFile(const std::string& path) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
        log::Error("device: '{}' is a folder, not deleted as a file", path);
        return false;
    }
    fs::remove(path, ec);
    if (!ec) return true;
    log::Error("device: cannot delete file '{}': {}", path, ec.message());
    return false;
}

std::vector<std::string> ListFiles(const std::string& folder) { return ListEntries(folder, false); }
std::vector<std::string> ListFolders(const std::string& folder) { return ListEntries(folder, true); }

CopyResult CopyFolderFiles(const std::string& from, const std::string& to, OnExisting mode) {
    CopyResult result;
    if (!FolderExists(from)) {
        log::Error("device: cannot copy from '{}': no such folder", from);
        return result;
    }
    if (!CreateFolder(to)) return result;
    for (const std::string& name : ListFiles(from)) {
        std::string src = from + "/" + name, dst = to + "/" + name;
        bool done = false;
        if (mode == OnExisting::Replace) {
            std::string bytes;
            done = ReadFile(src, bytes) && WriteFileAtomic(dst, bytes);
        } else {
            std::error_code ec;
            done = fs::copy_file(src, dst, fs::copy_options::none, ec);
            if (!done) log::Error("device: cannot copy '{}' to '{}': {}", src, dst, ec.message());
        }
        if (!done) {
            result.stoppedAt = name;
            return result;
        }
        ++result.copied;
    }
    result.ok = true;
    return result;
}

const char* UnsafeNameReason(std::string_view name) {
    if (name.empty()) return "it is empty";
    if (name == "." || name == "..") return "it names a folder level";
    if (name.size() > 255) return "it is longer than 255 bytes";
    for (char c : name) {
        auto u = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\') return "it holds a path separator";
        if (u < 0x20 || u == 0x7f) return "it holds a control character";
    }
    return nullptr;
}

std::string PrintableName(std::string_view name) {
    std::string shown;
    for (char c : name.substr(0, 64)) {
        auto u = static_cast<unsigned char>(c);
        shown += (u < 0x20 || u == 0x7f) ? '?' : c;
    }
    return shown;
}

std::optional<std::string> SafeJoin(const std::string& base, std::string_view name) {
    if (const char* why = UnsafeNameReason(name)) {
        log::Error("device: refused name '{}' under '{}': {}", PrintableName(name), base, why);
        return std::nullopt;
    }
    return base + "/" + std::string(name);
}

std::string ParentFolder(const std::string& path, int levels) {
    fs::path p = fs::path(path).lexically_normal();
    if (!p.empty() && !p.has_filename()) p = p.parent_path();  // "a/b/" names b
    for (int i = 0; i < levels; ++i) {
        fs::path parent = p.parent_path();
        if (parent.empty()) return ".";
        if (parent == p) break;
        p = parent;
    }
    return p.string();
}

bool ReadFile(const std::string& path, std::string& out, std::size_t maxBytes) {
    out.clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st{};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<std::size_t>(st.st_size) > maxBytes) {
        ::close(fd);
        return false;
    }
    out.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    while (got < out.size()) {
        ssize_t n = ::read(fd, out.data() + got, out.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    out.resize(got);  // a file that shrank meanwhile reads as what was there
    return true;
}

namespace {
bool ReplaceFile(const std::string& path, std::string_view bytes) {
    static std::atomic<unsigned> counter{0};
    const std::string folder = FolderOf(path);
    const std::string temp = folder + "/" + std::string(kTempPrefix) + std::to_string(::getpid()) + "." +
                             std::to_string(counter.fetch_add(1));
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        log::Error("device: cannot write '{}': {}", path, std::strerror(errno));
        return false;
    }
    bool ok = WriteAll(fd, bytes);
    int err = errno;
    if (ok && ::fsync(fd) != 0) { ok = false; err = errno; }
    if (::close(fd) != 0 && ok) { ok = false; err = errno; }
    if (!ok) {
        ::unlink(temp.c_str());
        log::Error("device: cannot write '{}': {}", path, std::strerror(err));
        return false;
    }
    switch (AskHook(path)) {
        case WriteFault::Crash: return false;
        case WriteFault::Fail:
            ::unlink(temp.c_str());
            log::Error("device: cannot write '{}': injected failure", path);
            return false;
        case WriteFault::None: break;
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        err = errno;
        ::unlink(temp.c_str());
        log::Error("device: cannot replace '{}': {}", path, std::strerror(err));
        return false;
    }
    g_atomicWrites.fetch_add(1);
    {
        std::lock_guard lock(g_batchMutex);
        if (g_batchDepth > 0) {
            if (std::find(g_batchFolders.begin(), g_batchFolders.end(), folder) == g_batchFolders.end())
                g_batchFolders.push_back(folder);
            return true;
        }
    }
    SyncFolder(folder);
    return true;
}
}  // namespace

bool WriteFileAtomic(const std::string& path, std::string_view bytes) {
    // The file's content is no longer what an earlier IfChanged write left.
    Forget(path);
    return ReplaceFile(path, bytes);
}

WriteOutcome WriteFileAtomicIfChanged(const std::string& path, std::string_view bytes) {
    if (KnownToHold(path, bytes)) return WriteOutcome::Unchanged;
    // Forgotten first: after a failure the file may hold the old or (crash) the new bytes.
    Forget(path);
    if (!ReplaceFile(path, bytes)) return WriteOutcome::Failed;
    Remember(path, bytes);
    return WriteOutcome::Written;
}

FolderSyncBatch::FolderSyncBatch() {
    std::lock_guard lock(g_batchMutex);
    ++g_batchDepth;
}

FolderSyncBatch::~FolderSyncBatch() {
    std::vector<std::string> folders;
    {
        std::lock_guard lock(g_batchMutex);
        if (--g_batchDepth > 0) return;
        folders.swap(g_batchFolders);
    }
    for (const std::string& folder : folders) SyncFolder(folder);
}

void NoteFileContent(const std::string& path, std::string_view bytes) { Remember(path, bytes); }

long AtomicWriteCount() { return g_atomicWrites.load(); }

bool IsStaleTempName(std::string_view name) {
    if (!IsTempName(name)) return false;
    // ".gulch-tmp.<pid>.<n>": stale once the process that was writing it is gone. Anything else
    // after the prefix is not ours to judge, and a live writer's file is still in flight.
    std::string_view rest = name.substr(kTempPrefix.size());
    auto dot = rest.find('.');
    if (dot == 0 || dot == std::string_view::npos || dot > 9) return false;
    long pid = 0;
    for (char c : rest.substr(0, dot)) {
        if (c < '0' || c > '9') return false;
        pid = pid * 10 + (c - '0');
    }
    if (pid <= 0 || pid == static_cast<long>(::getpid())) return false;
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

int RemoveStaleTempFiles(const std::string& folder) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec), end;
    if (ec) return 0;
    int removed = 0;
    for (; it != end; it.increment(ec)) {
        if (ec) break;
        if (IsStaleTempName(it->path().filename().string())) {
            std::error_code rec;
            if (fs::remove(it->path(), rec)) ++removed;
        }
    }
    return removed;
}

bool IsTempFileName(std::string_view name) { return IsTempName(name); }

std::optional<std::string> MoveAside(const std::string& path) {
    for (int n = 1; n < 1000; ++n) {
        std::string target = path + ".corrupt-" + std::to_string(n);
        std::error_code ec;
        if (fs::exists(fs::symlink_status(target, ec))) continue;
        fs::rename(path, target, ec);
        if (!ec) return target;
        log::Error("device: cannot move '{}' aside: {}", path, ec.message());
        return std::nullopt;
    }
    log::Error("device: cannot move '{}' aside: too many earlier copies", path);
    return std::nullopt;
}

void SetWriteFaultHookForTests(WriteFaultHook hook) {
    std::lock_guard lock(g_hookMutex);
    g_hook = std::move(hook);
}

}  // namespace gulch::device
