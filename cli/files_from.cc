/*
 * Collects a batch's input names from a list that is read whole into memory. ReadFilesFrom gathers
 * the bytes and turns a failed read into a problem text; NamesOfList brings UTF-16 to UTF-8 and
 * cuts the lines. Names are appended, so those already there stay, as do the ones before a bad
 * line when the result is false.
 */
#include "cli/files_from.h"

#include "cli/command_line.h"
#include "conversion/files/read_only_file.h"
#include "conversion/messages/errors.h"
#include "conversion/messages/utf.h"

namespace pelmora::cli {
namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LittleEndianMark = "\xFF\xFE";
constexpr std::string_view kUtf16BigEndianMark = "\xFE\xFF";

// UTF-16 bytes in the byte order given, as UTF-8.
bool Utf16ToUtf8(std::string_view bytes, bool little_endian, std::string& utf8) {
  if (bytes.size() % 2 != 0) return false;
  std::u16string units;
  units.reserve(bytes.size() / 2);
  for (std::size_t at = 0; at < bytes.size(); at += 2) {
    const auto first = static_cast<unsigned char>(bytes[at]);
    const auto second = static_cast<unsigned char>(bytes[at + 1]);
    // In little-endian order the bytes 41 00 give 0x0041, the letter A; the unsigned bytes keep
    // high values from sign extension.
    units.push_back(
        static_cast<char16_t>(little_endian ? first | second << 8 : first << 8 | second));
  }
  utf8 = ToUtf8(units);
  return true;
}

}  // namespace

bool NamesOfList(std::string_view list, std::vector<std::string>& names, std::string& problem) {
  std::string decoded;
  if (list.starts_with(kUtf16LittleEndianMark) || list.starts_with(kUtf16BigEndianMark)) {
    if (!Utf16ToUtf8(list.substr(2), list.starts_with(kUtf16LittleEndianMark), decoded)) {
      problem = "its UTF-16 ends in half a character";
      return false;
    }
    // The view now points into `decoded`, which therefore has to outlive the loop.
    list = decoded;
  } else if (list.starts_with(kUtf8Mark)) {
    list.remove_prefix(kUtf8Mark.size());
  }
  std::size_t line_number = 0;
  while (!list.empty()) {
    ++line_number;
    const std::size_t end = list.find('\n');
    std::string_view line = list.substr(0, end);
    // A last line without a line feed takes all the rest, which ends the loop.
    list.remove_prefix(end == std::string_view::npos ? list.size() : end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (line.empty()) continue;
    // This also refuses a UTF-16 list without its mark when its names are plain ASCII, as every
    // second byte is then NUL.
    if (line.find('\0') != std::string_view::npos) {
      problem = "line " + std::to_string(line_number) +
                " holds a NUL byte, which no name can (one name a line, not find's -print0)";
      return false;
    }
    names.emplace_back(line);
  }
  return true;
}

bool ReadFilesFrom(const std::string& path, std::vector<std::string>& names, std::string& problem) {
  std::string bytes;
  try {
    ReadOnlyFile file = path == kStandardInputName ? ReadOnlyFile(kStandardInputDescriptor, path)
                                                   : ReadOnlyFile(path);
    char buffer[65536];
    while (const std::size_t got = file.Read(buffer, sizeof buffer)) bytes.append(buffer, got);
  } catch (const Exception& error) {
    problem = error.what();
    return false;
  }
  return NamesOfList(bytes, names, problem);
}

}  // namespace pelmora::cli
