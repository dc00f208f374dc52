// Writes what the engine's code pages make of every character they have, so that the Windows
// build (the Windows API's tables) can be compared with the Linux build (ICU's): each byte, and
// each pair of bytes after a byte that is no character alone, decoded, and each UTF-16 code unit outside the
// surrogates encoded, one line each.
//
//   code_page_dump FILE
#include <cstdio>
#include <fstream>
#include <string>

#include "conversion/text/code_page.h"

namespace {

constexpr int kCodePages[] = {932, 936, 949, 950, 874, 1250, 1251,
                              1252, 1253, 1254, 1255, 1256, 1257, 1258};

std::string Hex(const std::u16string& text) {
  std::string out;
  char unit[8];
  for (const char16_t c : text) {
    std::snprintf(unit, sizeof unit, " %04X", static_cast<unsigned>(c));
    out += unit;
  }
  return out;
}

std::string Hex(const std::string& bytes) {
  std::string out;
  char byte[4];
  for (const char c : bytes) {
    std::snprintf(byte, sizeof byte, " %02X", static_cast<unsigned char>(c));
    out += byte;
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: code_page_dump FILE\n", stderr);
    return 2;
  }
  std::ofstream out(argv[1], std::ios::binary);
  for (const int number : kCodePages) {
    pelmora::CodePage code_page(number);
    auto decode = [&](const std::string& bytes) {
      std::u16string text;
      code_page.Decode(bytes, true, text);
      out << number << " decode" << Hex(bytes) << " =" << Hex(text) << "\n";
    };
    for (int first = 0x80; first <= 0xFF; ++first) {
      const std::string lead(1, static_cast<char>(first));
      std::u16string alone;
      code_page.Decode(lead, true, alone);
      decode(lead);
      if (alone != u"\uFFFD") continue;  // a character of its own, never a lead byte
      for (int second = 0x40; second <= 0xFF; ++second) {
        decode(lead + static_cast<char>(second));
      }
    }
    for (char32_t c = 0x80; c <= 0xFFFF; ++c) {
      if (c >= 0xD800 && c <= 0xDFFF) continue;
      std::string bytes;
      code_page.Encode(std::u16string(1, static_cast<char16_t>(c)), bytes);
      out << number << " encode" << Hex(std::u16string(1, static_cast<char16_t>(c))) << " ="
          << Hex(bytes) << "\n";
    }
  }
  return out.good() ? 0 : 1;
}
