#pragma once
// Game content (scene files, animator controllers) is read through one reader, by names
// relative to the content root ("scenes/town.json"). The desktop reads a folder; a build that
// ships its content inside a package (an Android APK's assets) installs its own reader, and
// nothing else changes.
//
// Content names are plain relative paths: segments separated by '/', none empty, "." or "..",
// no leading '/', no backslash, NUL or control character. So no name can leave the root.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gulch::device {

class ContentReader {
public:
    virtual ~ContentReader() = default;

    // Reads the content file `name` into `out`. False, with a short reason in `error`
    // ("no such file", "is 9000000 bytes, over the limit of 8388608"), when it is missing,
    // unreadable, a folder, larger than `maxBytes` or not a content name.
    virtual bool Read(std::string_view name, std::size_t maxBytes, std::string& out, std::string& error) const = 0;

    // Names (not paths) of the files directly in the content folder `folder` ("scenes"), sorted;
    // empty when it is missing or not a content name.
    virtual std::vector<std::string> List(std::string_view folder) const = 0;

    // How messages name a content file, e.g. "/opt/gulch/content/scenes/town.json".
    virtual std::string Describe(std::string_view name) const = 0;
};

// Why `name` is not a content name ("it climbs out of the content folder", ...), or nullptr.
const char* ContentNameProblem(std::string_view name);

// The content name that `relative`, written in a file of the content folder `fromFolder`
// ("scenes"), names: "../templates/goods.json" -> "templates/goods.json". Nothing, with the
// reason in `why`, when it is absolute or would leave the content root.
std::optional<std::string> ResolveContentName(std::string_view fromFolder, std::string_view relative, std::string& why);

// The folder part of a content name: "scenes/town.json" -> "scenes", "town.json" -> "".
std::string ContentFolderOf(std::string_view name);

// Reads content from a folder of the file system.
class FolderContent final : public ContentReader {
public:
    explicit FolderContent(std::string root);
    bool Read(std::string_view name, std::size_t maxBytes, std::string& out, std::string& error) const override;
    std::vector<std::string> List(std::string_view folder) const override;
    std::string Describe(std::string_view name) const override;
    const std::string& Root() const { return root_; }

private:
    std::string root_;
};

// The installed reader; until one is installed, a FolderContent of the working folder.
const ContentReader& Content();
void SetContent(std::shared_ptr<const ContentReader> reader);
// Shorthand for SetContent(FolderContent(root)).
void SetContentFolder(std::string root);

}  // namespace gulch::device
