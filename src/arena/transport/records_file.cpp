#include "arena/transport/records_file.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <fmt/format.h>
#include <fcntl.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "arena/fight/fight.h"
#include "arena/transport/line_checksum.h"

namespace arena {
namespace {

using nlohmann::json;

// Reads errno, so call it straight after the call that failed.
[[noreturn]] void failWrite(const std::string& path) {
    throw std::runtime_error(fmt::format("{}: cannot be written: {}", path, std::strerror(errno)));
}

// The line without its checksum, once verified; false when it carries none.
bool checkedLine(const std::string& path, long long number, std::string& line) {
    try {
        return withoutChecksum(line);
    } catch (const std::exception& e) {
        throw std::runtime_error(fmt::format("{}: line {}: {}", path, number, e.what()));
    }
}

struct ParsedHeader {
    RunConfiguration run;
    bool checked = false;
};

ParsedHeader headerOf(const std::string& path, std::string line) {
    const bool checked = checkedLine(path, 1, line);
    json in;
    try {
        in = json::parse(line);
    } catch (const json::exception&) {
        throw std::runtime_error(path + ": line 1: not a records header (not JSON)");
    }
    return {configurationFrom(path, in), checked};
}

}  // namespace

RunConfiguration parseHeader(const std::string& path, const std::string& line) { return headerOf(path, line).run; }

std::string uncheckedNotice(const std::string& path) {
    return path + ": written before records carried checksums: lines not verified";
}

std::string recordFault(const RunConfiguration& header, const FightRecord& r) {
    if (r.index < 0 || r.index >= header.fights) {
        return fmt::format("fight {} is not one of the run's fights 0 to {}", r.index, header.fights - 1);
    }
    if (r.seed != fightSeed(header.seed, r.index)) {
        return fmt::format("fight {} has seed {}, but fight {} of a run of seed {} has seed {}: records of another run",
                           r.index, r.seed, r.index, header.seed, fightSeed(header.seed, r.index));
    }
    const int limit = timeLimitFrames(header.timeLimitSeconds);
    const auto counts = {r.frames, r.turns, r.attacks, r.counters, r.counterFumbles, r.attackerFumbles, r.slips,
                         r.winnerDeathFrames};
    const bool negative = std::any_of(counts.begin(), counts.end(), [](int n) { return n < 0; }) ||
                          std::any_of(r.actions.begin(), r.actions.end(), [](const auto& e) { return e.second < 0; }) ||
                          std::any_of(r.wounds.begin(), r.wounds.end(), [](const auto& e) { return e.second < 0; }) ||
                          std::any_of(r.innerDamage.begin(), r.innerDamage.end(), [](const auto& e) { return e.second < 0; }) ||
                          std::any_of(r.statesEntered.begin(), r.statesEntered.end(), [](const auto& e) { return e.second < 0; }) ||
                          std::any_of(r.woundsByAction.begin(), r.woundsByAction.end(), [](const auto& e) { return e.second < 0; });
    const std::string what = fmt::format("fight {}: ", r.index);
    if (negative) return what + "a count below 0";
    if (r.frames > limit || (r.cause == EndCause::TIME_LIMIT && (r.frames != limit || r.outcome != Outcome::DRAW))) {
        return what + fmt::format("{} frames and {} do not fit a time limit of {} frames", r.frames, causeName(r.cause), limit);
    }
    if (r.attacks > r.turns || r.counters + r.counterFumbles > r.attacks || r.attackerFumbles > r.attacks ||
        r.slips > r.attackerFumbles) {
        return what + "more attacks than turns, or more counters or fumbles than attacks";
    }
    long long actions = 0;
    for (const auto& [action, count] : r.actions) actions += count;
    if (actions != r.turns) return what + fmt::format("actions add up to {}, not to its {} turns", actions, r.turns);
    if (totalInnerDamage(r) > totalWounds(r)) return what + "more inner damage than wounds";
    long long dealt = 0;
    for (const auto& [action, count] : r.woundsByAction) dealt += count;
    if (dealt > totalWounds(r)) return what + fmt::format("its actions dealt {} wounds, more than its {}", dealt, totalWounds(r));
    if (r.winnerDeathFrames > 0 && (r.outcome == Outcome::DRAW || r.frames + r.winnerDeathFrames > limit)) {
        return what + fmt::format("a winner who bled out {} frames after the loser, in a {} of {} frames under a time "
                                  "limit of {} frames", r.winnerDeathFrames, r.outcome == Outcome::DRAW ? "draw" : "win",
                                  r.frames, limit);
    }
    if (!(r.bloodLossA >= 0 && r.bloodLossB >= 0 && std::isfinite(r.bloodLossA) && std::isfinite(r.bloodLossB))) {
        return what + "a blood loss that is not a finite amount of 0 or more";
    }
    return {};
}

RecordsRead readRecords(const std::string& path, const HeaderFunction& onHeader, const RecordLineFunction& onRecord) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error(fmt::format("{}: cannot be read: {}", path, std::strerror(errno)));
    RecordsRead read;
    std::string line;
    long long number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (in.eof()) {  // no end of line: the process writing it was stopped
            read.truncated = true;
            break;
        }
        read.completeBytes += static_cast<long long>(line.size()) + 1;  // before its checksum comes off
        if (number == 1) {
            const ParsedHeader header = headerOf(path, line);
            read.header = header.run;
            read.checked = header.checked;
            onHeader(read.header);
        } else {
            const bool checked = checkedLine(path, number, line);
            try {
                if (read.checked && !checked) {
                    throw std::runtime_error("no checksum, though its file's lines carry one: it was changed after it "
                                             "was written");
                }
                const FightRecord record = parseRecord(line);
                if (const auto fault = recordFault(read.header, record); !fault.empty()) throw std::runtime_error(fault);
                onRecord(record, line);
            } catch (const std::exception& e) {
                throw std::runtime_error(fmt::format("{}: line {}: {}", path, number, e.what()));
            }
            ++read.records;
        }
    }
    if (number == 0 || (number == 1 && read.truncated)) throw std::runtime_error(path + ": no records header");
    return read;
}

RunConfiguration readHeader(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error(fmt::format("{}: cannot be read: {}", path, std::strerror(errno)));
    std::string line;
    if (!std::getline(in, line) || in.eof()) throw std::runtime_error(path + ": no records header");
    return parseHeader(path, line);
}

namespace {

// Locks the whole file for writing, or throws naming the other writer.
void lockForWriting(int fd, const std::string& path) {
    // Zeroed because this kind of lock requires l_pid to be 0, and a start and length of 0 cover
    // the file to its end however far it grows.
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    // Does not wait for the other writer. The lock belongs to this open file description, so
    // readRecords can open and close the same path while resuming; a traditional process-owned
    // lock would be lost at that close.
    if (fcntl(fd, F_OFD_SETLK, &lock) == 0) return;
    // Saved first, since close may overwrite errno.
    const int cause = errno;
    close(fd);
    if (cause == EAGAIN || cause == EACCES) {
        throw std::runtime_error(fmt::format("{}: another process is writing it; a records file has one writer at a "
                                             "time",
                                             path));
    }
    throw std::runtime_error(fmt::format("{}: cannot be locked for writing: {}", path, std::strerror(cause)));
}

std::FILE* lockedFile(const std::string& path, int flags) {
    const int fd = open(path.c_str(), flags | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST) {
        throw std::runtime_error(fmt::format("{}: exists already: give --resume to go on with its fights, or another "
                                             "file",
                                             path));
    }
    if (fd < 0) failWrite(path);
    lockForWriting(fd, path);
    // From here the stream owns the descriptor, and closing the stream closes both. Mode "a"
    // leaves the content that is there in place.
    std::FILE* file = fdopen(fd, "a");
    if (file == nullptr) {
        close(fd);
        failWrite(path);
    }
    return file;
}

}  // namespace

RecordsWriter RecordsWriter::create(const std::string& path, const RunConfiguration& header) {
    RecordsWriter writer(path, lockedFile(path, O_WRONLY | O_CREAT | O_EXCL | O_APPEND));
    writer.append(headerLine(header));
    return writer;
}

RecordsWriter RecordsWriter::reopen(const std::string& path) { return {path, lockedFile(path, O_WRONLY | O_APPEND)}; }

// The source is left with a null file, so its destructor does not close the one that moved.
RecordsWriter::RecordsWriter(RecordsWriter&& other) noexcept
    : path_{std::move(other.path_)}, file_{std::exchange(other.file_, nullptr)} {}

RecordsWriter::~RecordsWriter() {
    if (file_ != nullptr) std::fclose(file_);
}

void RecordsWriter::keep(long long bytes) {
    // Flushes first so that no buffered bytes land after the cut. The file is open with O_APPEND,
    // so the next write goes to the new end without a seek.
    if (std::fflush(file_) != 0 || ftruncate(fileno(file_), static_cast<off_t>(bytes)) != 0) failWrite(path_);
}

void RecordsWriter::append(const std::string& line) {
    const std::string checked = withChecksum(line);
    if (std::fputs(checked.c_str(), file_) < 0 || std::fputc('\n', file_) == EOF || std::fflush(file_) != 0) {
        failWrite(path_);
    }
}

OpenedRecords openRecords(const std::string& path, const RunConfiguration& header, bool resume,
                          const RecordLineFunction& onRecord) {
    if (!resume || !std::filesystem::exists(path)) return {RecordsWriter::create(path, header), {}};
    RecordsWriter writer = RecordsWriter::reopen(path);
    // A process stopped between creating the file and writing its header leaves it empty:
    // nothing to keep, so it is begun again.
    if (std::filesystem::file_size(path) == 0) {
        writer.append(headerLine(header));
        return {std::move(writer), {path + ": empty (its process was stopped before its header): begun again"}};
    }
    const RecordsRead read = readRecords(
        path,
        [&](const RunConfiguration& found) {
            if (const auto differs = disagreement(found, header); !differs.empty()) {
                throw std::runtime_error(fmt::format("{}: records of another run: {}", path, differs));
            }
            if (found.shard != header.shard) {
                throw std::runtime_error(fmt::format("{}: records of shard {}/{}, not {}/{}", path, found.shard.index,
                                                     found.shard.count, header.shard.index, header.shard.count));
            }
        },
        onRecord);
    std::vector<std::string> notices;
    if (!read.checked) notices.push_back(uncheckedNotice(path));
    if (read.truncated) {
        notices.push_back(path +
                          ": the last line was cut off (its process was stopped): dropped, that fight runs again");
    }
    writer.keep(read.completeBytes);
    return {std::move(writer), notices};
}

}  // namespace arena
