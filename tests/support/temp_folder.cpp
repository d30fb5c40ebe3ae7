/*
 * Joins the prefix, the process id and a random number into a path; nothing is created on disk.
 */
#include "support/temp_folder.h"

#include <random>

#include <unistd.h>

namespace testsupport {

std::filesystem::path uniqueTempPath(const std::string& prefix) {
    std::random_device device;
    return std::filesystem::temp_directory_path() /
           (prefix + "-" + std::to_string(::getpid()) + "-" + std::to_string(device()));
}

}  // namespace testsupport
