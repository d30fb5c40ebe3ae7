#include "arena/transport/line_checksum.h"

#include <cstdint>
#include <stdexcept>

#include <fmt/format.h>
#include <zlib.h>

namespace arena {
namespace {

constexpr std::string_view opening = ",\"checksum\":\"";
constexpr std::size_t digits = 8;

std::uint32_t crcOf(std::string_view bytes) {
    uLong crc = crc32(0L, Z_NULL, 0);
    // zlib takes at most a uInt of bytes a call; a line is far shorter.
    crc = crc32(crc, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size()));
    return static_cast<std::uint32_t>(crc);
}

}  // namespace

std::string withChecksum(std::string_view line) {
    std::string_view body = line.substr(0, line.size() - 1);  // without the closing brace
    return fmt::format("{}{}{:08x}\"}}", body, opening, crcOf(body));
}

bool withoutChecksum(std::string& line) {
    const auto at = line.rfind(opening);
    if (at == std::string::npos) return false;
    const std::string_view given = std::string_view(line).substr(at + opening.size());
    const bool wellFormed = given.size() == digits + 2 && given.substr(digits) == "\"}" &&
                            given.substr(0, digits).find_first_not_of("0123456789abcdef") == std::string_view::npos;
    if (!wellFormed) throw std::runtime_error("its checksum is malformed (eight hexadecimal digits end the line)");
    const std::string_view body = std::string_view(line).substr(0, at);
    const std::string expected = fmt::format("{:08x}", crcOf(body));
    if (given.substr(0, digits) != expected) {
        throw std::runtime_error(fmt::format("the line does not match its checksum {} (its bytes give {}): it was "
                                             "changed after it was written",
                                             given.substr(0, digits), expected));
    }
    line.resize(at);
    line += '}';
    return true;
}

}  // namespace arena
