#pragma once
// File and folder helpers for the persistence layers. Paths are UTF-8 text; no call throws:
// failures are logged once with the path and the reason, and the call returns false / empty.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gulch::device {

bool FileExists(const std::string& path);    // a regular file (or a link to one)
bool FolderExists(const std::string& path);

// Creates the folder and any missing parents; true when it exists afterwards.
bool CreateFolder(const std::string& path);

// Removes the folder and everything under it; true when it is gone afterwards (also if it never was).
bool DeleteFolder(const std::string& path);

// Removes one file; true when it is gone afterwards.
bool DeleteFile(const std::string& path);

// Names (not paths) of the regular files directly in the folder, sorted; the stores' own files
// (temporary files of unfinished atomic writes, the data folder's lock) are left out. Empty
// when the folder is missing.
std::vector<std::string> ListFiles(const std::string& folder);

// Names of the folders directly in the folder, sorted.
std::vector<std::string> ListFolders(const std::string& folder);

// What copying does when the destination already holds a file of the same name.
enum class OnExisting { Stop, Replace };

struct CopyResult {
    bool ok = false;            // every file was copied
    int copied = 0;             // files copied before the copy ended
    std::string stoppedAt;      // name of the file that ended it, when !ok
};

// Copies every regular file lying directly in `from` into `to` (created when missing) under
// the same name, in name order; subfolders are not copied. With OnExisting::Stop an existing
// destination file ends the copy at that file, as a plain file copy that never overwrites.
CopyResult CopyFolderFiles(const std::string& from, const std::string& to, OnExisting mode);

// `base` + "/" + `name` when `name` is one plain file or folder name; nothing (and a log line)
// when it is empty, ".", "..", holds a path separator ('/' or '\\'), a NUL or a control
// character, or is longer than 255 bytes, since such a name could leave `base`.
std::optional<std::string> SafeJoin(const std::string& base, std::string_view name);

// Why SafeJoin would refuse `name` ("it is empty", ...), or nullptr when it is a safe name.
const char* UnsafeNameReason(std::string_view name);

// The name with control characters shown as '?' and cut to 64 bytes, for log lines.
std::string PrintableName(std::string_view name);

// The folder `levels` steps above `path` ("/a/b/c", 2 -> "/a"); stops at the root.
std::string ParentFolder(const std::string& path, int levels = 1);

// Reads the whole file into `out`. False when it is missing, unreadable or larger than maxBytes.
bool ReadFile(const std::string& path, std::string& out, std::size_t maxBytes = 64u << 20);

// Replaces the file's content so that a crash at any moment leaves the old or the new content:
// writes a temporary file in the same folder, flushes and fsyncs it, renames it over `path`
// and fsyncs the folder. The folder must exist. False (and a log line) on any failure, in
// which case the old content is untouched.
bool WriteFileAtomic(const std::string& path, std::string_view bytes);

// WriteFileAtomic for records saved again and again: skips the write when the file is known to
// hold `bytes` already, i.e. this process last wrote (or noted reading) exactly these bytes there
// and the file is still the one it left (same inode, size and modification time), so a file
// deleted, replaced or edited behind its back is written again (all but an edit in place that
// keeps the size within the file system's clock tick). A failed write forgets the file.
enum class WriteOutcome { Failed, Written, Unchanged };
WriteOutcome WriteFileAtomicIfChanged(const std::string& path, std::string_view bytes);
// Notes that `path` was just read and holds `bytes`, so saving them back unchanged is skipped.
void NoteFileContent(const std::string& path, std::string_view bytes);
// Whether the last write of `path` was held by a WriteBatch and failed at its end (the caller
// was told Written): the file keeps its old content. A later write of the path clears it.
bool HeldWriteFailed(const std::string& path);
// A save of many records, made as one: while one is alive, the records the thread that opened
// it writes with WriteFileAtomicIfChanged are written to their temporary files and held; at
// its end all of them are synced at once (a few in parallel, so the file system commits them
// together), renamed over their records in the order written, and each folder written into
// (by any atomic write meanwhile) is synced once. When the outermost batch ends, every record
// written in it is durable; whenever the process dies before, each record holds its old or its
// new whole content. A held write counts as Written; if its sync or rename fails at the end,
// that record keeps its old content, the failure is logged with its path and the record is
// forgotten, so the next save writes it again. Reading, listing, copying or moving a held
// record's file (by the same path text) finishes the held writes first; deleting it or writing
// it with WriteFileAtomic drops the held write. Nests; the outermost one finishes.
class WriteBatch {
public:
    WriteBatch();
    ~WriteBatch();
    WriteBatch(const WriteBatch&) = delete;
    WriteBatch& operator=(const WriteBatch&) = delete;
};
// A number naming the open outermost WriteBatch (each one its own), or 0 when none is open.
std::uint64_t OpenWriteBatch();

// How many files WriteFileAtomic and WriteFileAtomicIfChanged replaced in this process.
long AtomicWriteCount();

// Removes the temporary files that unfinished atomic writes of processes no longer running (a
// crash, a kill) left in the folder; files of live writers, this one included, are left alone.
// Returns how many were removed.
int RemoveStaleTempFiles(const std::string& folder);
// Whether `name` is a temporary file of WriteFileAtomic whose writer has ended.
bool IsStaleTempName(std::string_view name);
// Whether `name` has the pattern of WriteFileAtomic's temporary files.
bool IsTempFileName(std::string_view name);

// Renames a damaged file to "<name>.corrupt-<n>" beside it (first free n from 1) so it is kept
// for inspection but no longer read. Returns the new path, or nothing when the rename failed.
std::optional<std::string> MoveAside(const std::string& path);

// Test seam for WriteFileAtomic: the hook is asked once per write, after the temporary file is
// complete and synced and before the rename. Crash leaves the temporary file behind and skips
// the rename, as a process killed at that instant would; Fail removes it and reports failure.
enum class WriteFault { None, Crash, Fail };
using WriteFaultHook = std::function<WriteFault(const std::string& path)>;
void SetWriteFaultHookForTests(WriteFaultHook hook);  // empty hook: normal writes

}  // namespace gulch::device
