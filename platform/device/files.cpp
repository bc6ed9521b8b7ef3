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
#include <set>
#include <thread>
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

// An open WriteBatch: the thread that opened it, the folders whose sync it defers and the
// record writes it holds until its end (main thread saves; guarded all the same).
struct StagedWrite {
    std::string path;
    std::string temp;    // complete, not yet synced
    std::string folder;
    std::string bytes;   // what the file holds once renamed, to remember it
    int fd = -1;
};
std::mutex g_batchMutex;
int g_batchDepth = 0;
std::thread::id g_batchThread;
std::uint64_t g_batchSerial = 0;
std::vector<std::string> g_batchFolders;
std::vector<StagedWrite> g_staged;
std::atomic<bool> g_anyStaged{false};
std::set<std::string> g_heldFailed;  // paths whose last write was held and failed at the end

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

namespace {
// Parallel syncs of one batch: enough for the file system to commit them together.
constexpr std::size_t kSyncThreads = 4;

// Opens a new temporary file beside `path` and writes the bytes into it; the open descriptor,
// or -1 (logged, nothing left behind).
int WriteTemp(const std::string& path, const std::string& folder, std::string_view bytes, std::string& temp) {
    static std::atomic<unsigned> counter{0};
    temp = folder + "/" + std::string(kTempPrefix) + std::to_string(::getpid()) + "." +
           std::to_string(counter.fetch_add(1));
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        log::Error("device: cannot write '{}': {}", path, std::strerror(errno));
        return -1;
    }
    if (!WriteAll(fd, bytes)) {
        int err = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        log::Error("device: cannot write '{}': {}", path, std::strerror(err));
        return -1;
    }
    return fd;
}

// 0, or the errno of the failed sync or close.
int SyncAndClose(int fd) {
    int err = ::fsync(fd) == 0 ? 0 : errno;
    if (::close(fd) != 0 && err == 0) err = errno;
    return err;
}

// The second half of a replace: the complete, synced temporary file renamed over `path`.
bool Install(const std::string& path, const std::string& temp) {
    switch (AskHook(path)) {
        case WriteFault::Crash: return false;
        case WriteFault::Fail:
            ::unlink(temp.c_str());
            log::Error("device: cannot write '{}': injected failure", path);
            return false;
        case WriteFault::None: break;
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        int err = errno;
        ::unlink(temp.c_str());
        log::Error("device: cannot replace '{}': {}", path, std::strerror(err));
        return false;
    }
    g_atomicWrites.fetch_add(1);
    return true;
}

void SyncFolderOrDefer(const std::string& folder) {
    {
        std::lock_guard lock(g_batchMutex);
        if (g_batchDepth > 0) {
            if (std::find(g_batchFolders.begin(), g_batchFolders.end(), folder) == g_batchFolders.end())
                g_batchFolders.push_back(folder);
            return;
        }
    }
    SyncFolder(folder);
}

void Discard(StagedWrite& w) {
    ::close(w.fd);
    ::unlink(w.temp.c_str());
}

// Drops a staged write of `path`: a newer write of the same file replaces it. Lock held.
void DropStagedLocked(const std::string& path) {
    auto it = std::find_if(g_staged.begin(), g_staged.end(), [&](const StagedWrite& w) { return w.path == path; });
    if (it == g_staged.end()) return;
    Discard(*it);
    g_staged.erase(it);
    g_anyStaged = !g_staged.empty();
}

// Drops a held write of `path` and any failure of one: a newer write (or a deletion) decides.
void DropStaged(const std::string& path) {
    std::lock_guard lock(g_batchMutex);
    if (!g_heldFailed.empty()) g_heldFailed.erase(path);
    if (g_anyStaged.load()) DropStagedLocked(path);
}

// Holds the written temporary file for the batch's end, when the thread that opened the batch
// writes a record; false (nothing held) otherwise.
bool Stage(const std::string& path, const std::string& folder, std::string_view bytes, std::string temp, int fd) {
    std::lock_guard lock(g_batchMutex);
    if (g_batchDepth == 0 || g_batchThread != std::this_thread::get_id()) return false;
    DropStagedLocked(path);
    g_staged.push_back(StagedWrite{path, std::move(temp), folder, std::string(bytes), fd});
    g_anyStaged = true;
    return true;
}

// Finishes every staged write: all their files synced at once, then each renamed over its
// record in the order written, each folder synced at the batch's end (or now, outside one).
// A write that fails leaves its record's old content and is forgotten, so it is written again.
void CommitStaged() {
    std::vector<StagedWrite> staged;
    {
        std::lock_guard lock(g_batchMutex);
        staged.swap(g_staged);
        g_anyStaged = false;
    }
    if (staged.empty()) return;
    std::vector<int> errors(staged.size(), 0);
    std::atomic<std::size_t> next{0};
    auto syncSome = [&] {
        for (std::size_t i; (i = next.fetch_add(1)) < staged.size();) errors[i] = SyncAndClose(staged[i].fd);
    };
    std::vector<std::thread> helpers;
    for (std::size_t i = 1; i < std::min(staged.size(), kSyncThreads); ++i) {
        try {
            helpers.emplace_back(syncSome);
        } catch (const std::system_error&) {
            break;  // no thread to spare: this one syncs the rest
        }
    }
    syncSome();
    for (std::thread& t : helpers) t.join();
    for (std::size_t i = 0; i < staged.size(); ++i) {
        const StagedWrite& w = staged[i];
        bool installed = false;
        if (errors[i] != 0) {
            ::unlink(w.temp.c_str());
            log::Error("device: cannot write '{}': {}", w.path, std::strerror(errors[i]));
        } else {
            installed = Install(w.path, w.temp);
        }
        if (!installed) {
            std::lock_guard lock(g_batchMutex);
            g_heldFailed.insert(w.path);
            continue;
        }
        Remember(w.path, w.bytes);
        SyncFolderOrDefer(w.folder);
    }
}

// Staged writes become real before anything looks at or changes their files.
void CommitIfStaged(const std::string& path) {
    if (!g_anyStaged.load()) return;
    bool staged = false;
    {
        std::lock_guard lock(g_batchMutex);
        staged = std::any_of(g_staged.begin(), g_staged.end(), [&](const StagedWrite& w) { return w.path == path; });
    }
    if (staged) CommitStaged();
}

void CommitIfStagedIn(const std::string& folder) {
    if (!g_anyStaged.load()) return;
    bool staged = false;
    {
        std::lock_guard lock(g_batchMutex);
        staged = std::any_of(g_staged.begin(), g_staged.end(), [&](const StagedWrite& w) {
            return w.folder == folder || w.path.starts_with(folder + "/");
        });
    }
    if (staged) CommitStaged();
}

enum class Replaced { Failed, Done, Staged };

Replaced ReplaceFile(const std::string& path, std::string_view bytes, bool mayStage) {
    const std::string folder = FolderOf(path);
    std::string temp;
    int fd = WriteTemp(path, folder, bytes, temp);
    if (fd < 0) return Replaced::Failed;
    if (mayStage && Stage(path, folder, bytes, temp, fd)) return Replaced::Staged;
    if (int err = SyncAndClose(fd); err != 0) {
        ::unlink(temp.c_str());
        log::Error("device: cannot write '{}': {}", path, std::strerror(err));
        return Replaced::Failed;
    }
    if (!Install(path, temp)) return Replaced::Failed;
    SyncFolderOrDefer(folder);
    return Replaced::Done;
}
}  // namespace

bool FileExists(const std::string& path) {
    CommitIfStaged(path);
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
    CommitIfStagedIn(path);
    std::error_code ec;
    fs::remove_all(path, ec);
    if (!ec && !fs::exists(fs::symlink_status(path, ec))) return true;
    log::Error("device: cannot delete folder '{}': {}", path, ec ? ec.message() : "still present");
    return false;
}

bool DeleteFile(const std::string& path) {
    DropStaged(path);  // deleted after it was written: nothing of it is left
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

std::vector<std::string> ListFiles(const std::string& folder) {
    CommitIfStagedIn(folder);
    return ListEntries(folder, false);
}
std::vector<std::string> ListFolders(const std::string& folder) { return ListEntries(folder, true); }

CopyResult CopyFolderFiles(const std::string& from, const std::string& to, OnExisting mode) {
    CommitIfStagedIn(from);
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
    CommitIfStaged(path);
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

bool WriteFileAtomic(const std::string& path, std::string_view bytes) {
    // The file's content is no longer what an earlier IfChanged write left, nor what a staged one holds.
    Forget(path);
    DropStaged(path);
    return ReplaceFile(path, bytes, false) == Replaced::Done;
}

WriteOutcome WriteFileAtomicIfChanged(const std::string& path, std::string_view bytes) {
    if (KnownToHold(path, bytes)) return WriteOutcome::Unchanged;
    // Forgotten first: after a failure the file may hold the old or (crash) the new bytes.
    Forget(path);
    DropStaged(path);
    switch (ReplaceFile(path, bytes, true)) {
        case Replaced::Failed: return WriteOutcome::Failed;
        case Replaced::Staged: return WriteOutcome::Written;  // remembered once renamed
        case Replaced::Done: break;
    }
    Remember(path, bytes);
    return WriteOutcome::Written;
}

WriteBatch::WriteBatch() {
    std::lock_guard lock(g_batchMutex);
    if (g_batchDepth++ == 0) {
        g_batchThread = std::this_thread::get_id();
        ++g_batchSerial;
    }
}

std::uint64_t OpenWriteBatch() {
    std::lock_guard lock(g_batchMutex);
    return g_batchDepth > 0 ? g_batchSerial : 0;
}

WriteBatch::~WriteBatch() {
    {
        std::lock_guard lock(g_batchMutex);
        if (g_batchDepth > 1) {
            --g_batchDepth;
            return;
        }
    }
    CommitStaged();  // the batch is still open: the folders written into wait for the end
    std::vector<std::string> folders;
    {
        std::lock_guard lock(g_batchMutex);
        --g_batchDepth;
        g_batchThread = {};
        folders.swap(g_batchFolders);
    }
    for (const std::string& folder : folders) SyncFolder(folder);
}

void NoteFileContent(const std::string& path, std::string_view bytes) { Remember(path, bytes); }

bool HeldWriteFailed(const std::string& path) {
    CommitIfStaged(path);
    std::lock_guard lock(g_batchMutex);
    return g_heldFailed.count(path) != 0;
}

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
    CommitIfStaged(path);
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
