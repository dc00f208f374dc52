// The registry of input formats: each entry whole; the front ends take every format's name,
// patterns and question from it and name none themselves; the completion and the manual page
// list what it lists.
#include "conversion/readers/input_formats.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "conversion/readers/open_input.h"

namespace pelmora {
namespace {

const std::filesystem::path kRoot = std::filesystem::path(PELMORA_TEST_DATA_DIR) / ".." / "..";

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(InputFormatsTest, EachEntryIsWhole) {
  std::set<std::string_view> names;
  for (const InputFormat& format : InputFormats()) {
    SCOPED_TRACE(format.signature);
    EXPECT_FALSE(format.patterns.empty());
    if (format.name.empty()) {  // recognised only to be refused by its own message
      EXPECT_NE(format.refusal, nullptr);
      EXPECT_FALSE(format.signature.empty());
      EXPECT_EQ(format.open, nullptr);
      continue;
    }
    SCOPED_TRACE(format.name);
    EXPECT_TRUE(names.insert(format.name).second) << "named twice";
    EXPECT_FALSE(format.help.empty());
    EXPECT_NE(format.open, nullptr);
    EXPECT_NE(format.question, nullptr);
    EXPECT_EQ(format.refusal, nullptr);
    EXPECT_EQ(FormatOf(format.reading), &format);
  }
  EXPECT_EQ(FormatOf(Reading::kWindow), nullptr);
  EXPECT_EQ(FormatOf(Reading::kAny), nullptr);
  EXPECT_EQ(InputFormats().front().name, "ply");  // the dialog's first filter and its suffix
}

// The window and the command line take each format's name, patterns, question and refusals
// from the registry: none of them is written anywhere in their sources, nor in the run's.
TEST(InputFormatsTest, NoFrontEndNamesAFormatItself) {
  std::vector<std::string> facts;
  for (const InputFormat& format : InputFormats()) {
    if (!format.name.empty()) facts.push_back("\"" + std::string(format.name) + "\"");
    for (std::string_view pattern : format.patterns) facts.emplace_back(pattern);
    for (const texts::LocalText* text : {format.question, format.refusal, format.table_refusal}) {
      if (text != nullptr) facts.emplace_back(text->Key);
    }
  }
  std::size_t sources = 0;
  for (const char* folder : {"app", "cli", "conversion/run", "conversion/dxf"}) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(kRoot / folder)) {
      const std::string extension = entry.path().extension().string();
      if (extension != ".h" && extension != ".cc") continue;
      ++sources;
      const std::string text = ReadText(entry.path());
      for (const std::string& fact : facts) {
        EXPECT_EQ(text.find(fact), std::string::npos) << entry.path() << " names " << fact;
      }
    }
  }
  EXPECT_GT(sources, 0u) << "no sources under " << kRoot;
}

// The kinds --read takes, as the command line lists them: the default, the window's, each
// format's, any.
std::vector<std::string> Kinds() {
  std::vector<std::string> kinds{"auto", "window"};
  for (const InputFormat& format : InputFormats()) {
    if (!format.name.empty()) kinds.emplace_back(format.name);
  }
  kinds.emplace_back("any");
  return kinds;
}

TEST(InputFormatsTest, TheCompletionAndTheManualPageListEveryKind) {
  const std::string completion = ReadText(kRoot / "packaging" / "pelmora-cli.bash-completion");
  const std::string kinds_start = "--read)\n      COMPREPLY=($(compgen -W $'";
  const std::size_t start = completion.find(kinds_start);
  ASSERT_NE(start, std::string::npos);
  const std::size_t from = start + kinds_start.size();
  std::string words = completion.substr(from, completion.find('\'', from) - from);
  std::vector<std::string> completed;
  for (std::size_t at = 0; at <= words.size();) {
    const std::size_t end = std::min(words.find("\\n", at), words.size());
    completed.push_back(words.substr(at, end - at));
    at = end + 2;
  }
  EXPECT_EQ(completed, Kinds());
  for (const InputFormat& format : InputFormats()) {
    if (format.name.empty()) continue;
    for (std::string_view pattern : format.patterns) {
      const std::string arm(pattern);  // "*.las)", or "*.xyz | *.txt ..." in one arm
      EXPECT_TRUE(completion.find(arm + ")") != std::string::npos ||
                  completion.find(arm + " |") != std::string::npos)
          << pattern;
    }
  }

  const std::string manual = ReadText(kRoot / "packaging" / "pelmora-cli.1");
  for (const std::string& kind : Kinds()) {
    EXPECT_NE(manual.find(".TP\n.B " + kind + "\n"), std::string::npos) << kind;
  }
}

}  // namespace
}  // namespace pelmora
