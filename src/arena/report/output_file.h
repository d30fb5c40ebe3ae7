// A file the arena writes at the end of a run (CSV, histogram), opened before the first
// fight so that an unwritable path is refused at once, and removed again unless the run
// completes, so a failed run leaves no partial file behind.
#pragma once

#include <fstream>
#include <string>

namespace arena {

class OutputFile {
public:
    // Throws "OPTION PATH: cannot be written: why".
    OutputFile(const std::string& option, const std::string& path);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    std::ostream& stream() { return out_; }
    // Flushes and keeps the file; throws when the writing failed.
    void keep();

private:
    std::string option_;
    std::string path_;
    std::ofstream out_;
    bool kept_ = false;
};

// Checks that `path` can be created or written without changing it: a file that was not
// there is removed again. Throws like OutputFile.
void checkWritable(const std::string& option, const std::string& path);
// Creates the directory `path` if needed and checks that files can be created in it.
void checkWritableDirectory(const std::string& option, const std::string& path);

}  // namespace arena
