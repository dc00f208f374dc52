// Cutting a line into fields: one list refilled line after line holds what a fresh list
// would, no field holds a U+0000 or more units than the line, and where the plain cut
// answers, its fields are the first fields of the full rule.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "conversion/run/line_fields.h"
#include "fuzz/fuzz_input.h"

namespace {

void Check(bool holds) {
  if (!holds) std::abort();
}

std::vector<std::u16string> Fields(const pelmora::FieldList& list) {
  std::vector<std::u16string> fields;
  for (std::size_t i = 0; i < list.Count(); ++i) fields.emplace_back(list[i]);
  return fields;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Lines are the input's text cut at LF; the one list is refilled for each, as in a run.
  static pelmora::FieldList reused;
  const std::u16string text = pelmora::fuzz::FuzzText(data, size);
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find(u'\n', start);
    if (end == std::u16string::npos) end = text.size();
    const std::u16string_view line = std::u16string_view(text).substr(start, end - start);
    start = end + 1;

    reused.AssignCommaText(line);
    pelmora::FieldList fresh;
    fresh.AssignCommaText(line);
    const std::vector<std::u16string> fields = Fields(fresh);
    Check(Fields(reused) == fields);
    std::size_t units = 0;
    for (const std::u16string& field : fields) {
      Check(field.find(u'\0') == std::u16string::npos);
      units += field.size();
    }
    Check(units <= line.size());

    for (int wanted = 0; wanted <= 4; ++wanted) {
      std::u16string_view cut[4];
      const int found = pelmora::CutPlainFields(line, cut, wanted);
      if (found < 0) continue;
      Check(static_cast<std::size_t>(found) == std::min<std::size_t>(fields.size(), wanted));
      for (int i = 0; i < found; ++i) Check(cut[i] == fields[i]);
    }
  }
  return 0;
}
