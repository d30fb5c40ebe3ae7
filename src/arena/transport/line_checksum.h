// Every line of a records file ends with its checksum, so that a line edited or damaged since it
// was written is refused rather than counted: the line is a JSON object whose last member is
// "checksum", the CRC-32 (zlib's) of every byte of the line before the comma that opens that
// member, as eight lowercase hexadecimal digits. A CRC-32 catches every change of up to 32
// consecutive bits, so every changed byte of a line.
#pragma once

#include <string>
#include <string_view>

namespace arena {

// `line`, a JSON object, with its checksum as its last member.
std::string withChecksum(std::string_view line);

// Takes the checksum off `line`, in place, leaving the line as it was before it was added; false
// when it carries none. Throws saying what is wrong when the line carries a checksum that is
// malformed or that the line does not match.
bool withoutChecksum(std::string& line);

}  // namespace arena
