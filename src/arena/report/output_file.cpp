/*
 * Holds a run's output file open from the start and deletes it on destruction unless keep() has
 * succeeded. The two check functions test a path or directory ahead of time, and failures leave
 * through one helper as a runtime_error naming the option and the path.
 */
#include "arena/report/output_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include <fmt/format.h>
#include <unistd.h>

namespace arena {
namespace {

[[noreturn]] void refuse(const std::string& option, const std::string& path, const std::string& why) {
    throw std::runtime_error(fmt::format("{} {}: cannot be written: {}", option, path, why));
}

}  // namespace

OutputFile::OutputFile(const std::string& option, const std::string& path)
    : option_{option}, path_{path}, out_(path, std::ios::binary) {
    if (!out_) refuse(option, path, std::strerror(errno));
}

OutputFile::~OutputFile() {
    if (kept_) return;
    out_.close();
    // The error_code overload is needed because a destructor must not throw.
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
}

void OutputFile::keep() {
    // Buffered bytes are pushed out first, so a late write error shows in the stream state. If
    // this throws, kept_ stays false and the destructor removes the file.
    out_.flush();
    if (!out_) refuse(option_, path_, "the writing failed");
    kept_ = true;
}

void checkWritable(const std::string& option, const std::string& path) {
    std::error_code error;
    // Must be asked before fopen, since append mode creates a missing file, though it leaves
    // existing contents alone.
    const bool existed = std::filesystem::exists(path, error);
    std::FILE* file = std::fopen(path.c_str(), "ab");
    if (file == nullptr) refuse(option, path, std::strerror(errno));
    std::fclose(file);
    if (!existed) std::filesystem::remove(path, error);
}

void checkWritableDirectory(const std::string& option, const std::string& path) {
    std::error_code error;
    std::filesystem::create_directories(path, error);
    if (error) refuse(option, path, error.message());
    // Creating an entry in a directory takes both write and search permission.
    if (access(path.c_str(), W_OK | X_OK) != 0) refuse(option, path, std::strerror(errno));
}

}  // namespace arena
