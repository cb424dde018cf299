/*
 * Checks that TempDirectory uses TMPDIR with a slash added and falls back to /tmp/ when TMPDIR is
 * empty. It then restores the caller's TMPDIR.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/files.h"

namespace vorlane {
namespace {

TEST(TempDirectory, FollowsTmpdirElseTmp) {
    const char* old = std::getenv("TMPDIR");
    const std::string saved = old ? old : "";
    ::setenv("TMPDIR", "/var/tmp", 1);
    EXPECT_EQ(TempDirectory(), "/var/tmp/");
    ::setenv("TMPDIR", "", 1);
    EXPECT_EQ(TempDirectory(), "/tmp/");
    if (old) ::setenv("TMPDIR", saved.c_str(), 1); else ::unsetenv("TMPDIR");
}

}  // namespace
}  // namespace vorlane
