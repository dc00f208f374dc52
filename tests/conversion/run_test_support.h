// Helpers for the tests of conversion runs: a scratch folder, PLY texts, reading a DXF back
// into its entities.
#pragma once

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace pelmora::testing {

// A new empty folder in the system's temporary folder, its name `prefix` and a random number.
inline std::filesystem::path NewScratchFolder(std::string_view prefix) {
  std::random_device random;
  for (;;) {
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       (std::string(prefix) + std::to_string(random()));
    if (std::filesystem::create_directory(path)) return path;
  }
}

// A fresh folder, removed with everything in it at the end of the test.
class ScratchFolder {
 public:
  ScratchFolder() : path_(NewScratchFolder("pelmora-test-")) {}
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  std::string operator/(std::string_view name) const { return (path_ / name).string(); }
  const std::filesystem::path& Path() const { return path_; }

  // The names in the folder, to see that no temporary file was left behind.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_)) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }

 private:
  std::filesystem::path path_;
};

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

inline void WriteFile(const std::string& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The usual header of an ASCII PLY file with x, y, z, then `body`; lines end with CR LF.
inline std::u16string Ply(std::initializer_list<std::u16string_view> body) {
  std::u16string text =
      u"ply\r\nformat ascii 1.0\r\nelement vertex 2\r\nproperty float x\r\n"
      u"property float y\r\nproperty float z\r\nend_header\r\n";
  for (std::u16string_view line : body) {
    text += line;
    text += u"\r\n";
  }
  return text;
}

// One entity of the entity section: its kind and its groups after the "  0" line.
struct Entity {
  std::string Kind;
  std::vector<std::pair<std::string, std::string>> Groups;  // code line (trimmed), value

  std::string operator[](std::string_view code) const {
    for (const auto& [c, v] : Groups) {
      if (c == code) return v;
    }
    return "<missing " + std::string(code) + ">";
  }
};

// The entities between "ENTITIES" and the section's end, read from CR LF lines.
inline std::vector<Entity> Entities(const std::string& dxf) {
  std::vector<std::string> lines;
  for (std::size_t begin = 0; begin < dxf.size();) {
    std::size_t end = dxf.find("\r\n", begin);
    if (end == std::string::npos) end = dxf.size();
    lines.push_back(dxf.substr(begin, end - begin));
    begin = end + 2;
  }
  std::vector<Entity> entities;
  bool inside = false;
  for (std::size_t i = 0; i + 1 < lines.size(); i += 2) {
    std::string code = lines[i].substr(lines[i].find_first_not_of(' '));
    const std::string& value = lines[i + 1];
    if (!inside) {
      inside = code == "2" && value == "ENTITIES";
      continue;
    }
    if (code == "0") {
      if (value == "ENDSEC") break;
      entities.push_back({value, {}});
    } else if (!entities.empty()) {
      entities.back().Groups.emplace_back(code, value);
    }
  }
  return entities;
}

}  // namespace pelmora::testing
