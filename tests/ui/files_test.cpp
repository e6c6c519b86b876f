/*
 * Checks DirectoryFiles against a real directory under /tmp: replacing content, owner-only
 * permissions and a write that fails midway. Each test gets its own fresh directory from the
 * fixture, which is removed with everything in it afterwards, so tests share no files.
 */
#include "ui/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

namespace ui {
namespace {

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/bms-files-XXXXXX";
        // mkdtemp fills in the X's in place, so tmpl must be a writable array and holds the real
        // path only after this call.
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string dir;
};

TEST_F(FilesTest, WriteReplacesTheWholeFileAndLeavesNoTemporary) {
    DirectoryFiles files(dir);
    EXPECT_FALSE(files.read("a.txt").has_value());
    // The explicit 18 counts 16 letters and spaces, the NUL and the x; without it the string would
    // end at the NUL.
    ASSERT_TRUE(files.write("a.txt", std::string("long old content\0x", 18), false));
    ASSERT_TRUE(files.write("a.txt", "new", false));
    EXPECT_EQ(files.read("a.txt").value(), "new");
    EXPECT_FALSE(std::filesystem::exists(dir + "/a.txt.tmp"));
}

TEST_F(FilesTest, OwnerOnlyFilesAreNotReadableByOthers) {
    DirectoryFiles files(dir);
    ASSERT_TRUE(files.write("secret.txt", "x", true));
    struct stat st {};
    ASSERT_EQ(stat((dir + "/secret.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(FilesTest, AFailedWriteKeepsTheOldFile) {
    DirectoryFiles files(dir);
    ASSERT_TRUE(files.write("a.txt", "old", false));
    // A directory where the temporary file would go makes the write fail before the rename.
    std::filesystem::create_directory(dir + "/a.txt.tmp");
    EXPECT_FALSE(files.write("a.txt", "new", false));
    EXPECT_EQ(files.read("a.txt").value(), "old");
}

}  // namespace
}  // namespace ui
