/*
 * Reads and replaces whole files in one directory, reporting failure through the return value and
 * not by exceptions of its own.
 */
#include "ui/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace ui {

std::string DirectoryFiles::path_of(const std::string& name) const { return directory_ + "/" + name; }

std::optional<std::string> DirectoryFiles::read(const std::string& name) const {
    std::ifstream in(path_of(name), std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream all;
    all << in.rdbuf();
    // An empty file does not set badbit, so it reads as an empty string, distinct from nullopt.
    if (in.bad()) return std::nullopt;
    return all.str();
}

bool DirectoryFiles::write(const std::string& name, const std::string& bytes, bool owner_only) const {
    const std::string target = path_of(name);
    const std::string temp = target + ".tmp";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, owner_only ? 0600 : 0644);
    if (fd < 0) return false;
    // The mode given to open applies only when the file is created; a leftover temporary file
    // would keep its old one.
    if (owner_only) ::fchmod(fd, 0600);
    const char* p = bytes.data();
    size_t left = bytes.size();
    bool ok = true;
    // write may take fewer bytes than asked, so the loop continues from where it stopped.
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n <= 0) {
            ok = false;
            break;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    // The data must reach the disk before the rename makes it the target.
    if (ok && ::fsync(fd) != 0) ok = false;
    if (::close(fd) != 0) ok = false;
    if (ok && std::rename(temp.c_str(), target.c_str()) != 0) ok = false;
    if (!ok) std::remove(temp.c_str());
    return ok;
}

}  // namespace ui
