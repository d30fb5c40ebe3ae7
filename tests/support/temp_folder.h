// A temporary path of its own for each test: ctest runs tests of one fixture at once, in
// separate processes, so a fixed name would be removed under another test's feet.
#pragma once

#include <filesystem>
#include <string>

namespace testsupport {

std::filesystem::path uniqueTempPath(const std::string& prefix);

}  // namespace testsupport
