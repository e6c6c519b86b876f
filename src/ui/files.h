#pragma once
// Whole-file access inside one directory (the program's directory).
#include <optional>
#include <string>

namespace ui {

class DirectoryFiles {
public:
    explicit DirectoryFiles(std::string directory) : directory_(std::move(directory)) {}
    const std::string& directory() const { return directory_; }
    std::optional<std::string> read(const std::string& name) const;
    // Writes a temporary file beside the target and renames it over the target, so a crash
    // mid-write leaves the old file whole. owner_only gives the file mode 0600.
    bool write(const std::string& name, const std::string& bytes, bool owner_only) const;

private:
    std::string path_of(const std::string& name) const;
    std::string directory_;
};

}  // namespace ui
