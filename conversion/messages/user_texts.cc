#include "conversion/messages/user_texts.h"

#include "conversion/messages/utf.h"

namespace pelmora::texts {
namespace {

// A token of the file in double quotes; a long one keeps its beginning, as a reminder.
std::u16string Quoted(std::string_view token) {
  constexpr std::size_t kShown = 40;
  std::u16string text = u"\"";
  if (token.size() <= kShown) {
    text.append(FromUtf8(token));
  } else {
    std::size_t cut = kShown;
    while (cut > 0 && (static_cast<unsigned char>(token[cut]) & 0xC0) == 0x80) --cut;
    text.append(FromUtf8(token.substr(0, cut))).append(u"...");
  }
  return text.append(u"\"");
}

std::u16string Number(std::uint64_t value) { return FromUtf8(std::to_string(value)); }

}  // namespace

std::u16string CannotOpenFile(std::u16string_view path, std::u16string_view reason) {
  std::u16string text = u"ファイル ";
  text.append(path).append(u" は開けません。 ").append(reason).append(u" ");
  return text;
}

std::u16string FileChangedWhileRead(std::u16string_view path) {
  std::u16string text = u"ファイル ";
  return text.append(path).append(u" は読み込んでいる間に変更されました");
}

std::u16string OutputIsAnInput(std::u16string_view output) {
  std::u16string text = u"出力ファイル ";
  text.append(output).append(u" は入力ファイルの一つです．変換しませんでした．");
  return text;
}

std::u16string ResultLinesLost(std::u16string_view reason) {
  std::u16string text = u"結果を標準出力に書き込めません． ";
  text.append(reason);
  return text;
}

std::u16string NoteAtLine(std::uint64_t line, std::u16string_view note) {
  std::u16string text = u"line ";
  for (const char c : std::to_string(line)) text.push_back(static_cast<char16_t>(c));
  text.append(u": ").append(note);
  return text;
}

std::u16string LongLinesCut(std::uint64_t count) {
  std::u16string text = u"この行は 4096 文字を超えています．4096 文字目までを読みました．";
  if (count > 1) {
    text.append(u"ほかに ");
    for (const char c : std::to_string(count - 1)) text.push_back(static_cast<char16_t>(c));
    text.append(u" 行が同じく長すぎます．");
  }
  return text;
}

std::u16string DxfNotWrittenBecause(std::u16string_view reason) {
  std::u16string text(kDxfNotWritten);
  text.append(u" ").append(reason);
  return text;
}

std::u16string CoordinatesNotNumbers(std::uint64_t count) {
  std::u16string text = u"数値でない座標を 0 として読みました．この行を含めて ";
  return text.append(Number(count)).append(u" 個です．");
}

std::u16string FewerVerticesThanDeclared(std::uint64_t declared, std::uint64_t read) {
  std::u16string text = u"ヘッダーの頂点数は ";
  text.append(Number(declared)).append(u" ですが，頂点は ").append(Number(read));
  return text.append(u" 個で終わりました．");
}

std::u16string PlyHeaderLineError(std::uint64_t line, std::u16string_view problem) {
  std::u16string text = u"PLY header, line ";
  return text.append(Number(line)).append(u": ").append(problem).append(u".");
}

std::u16string PlyNotAKeyword(std::string_view token) {
  return Quoted(token).append(u" is not a header keyword");
}

std::u16string PlyUnknownFormat(std::string_view format_and_version) {
  std::u16string text = u"the format ";
  return text.append(Quoted(format_and_version))
      .append(u" is not \"ascii 1.0\", \"binary_little_endian 1.0\" or \"binary_big_endian 1.0\"");
}

std::u16string PlyLineForm(std::u16string_view form) {
  std::u16string text = u"such a line reads \"";
  return text.append(form).append(u"\"");
}

std::u16string PlyCountNotANumber(std::string_view token) {
  std::u16string text = u"the element count ";
  return text.append(Quoted(token)).append(u" is not a whole number");
}

std::u16string PlySecondElement(std::string_view name) {
  std::u16string text = u"a second element ";
  return text.append(Quoted(name));
}

std::u16string PlyUnknownType(std::string_view token) {
  return Quoted(token).append(u" is not a property type");
}

std::u16string PlyListCountNotInteger(std::string_view type) {
  std::u16string text = u"a list's count type ";
  return text.append(Quoted(type)).append(u" is not an integer type");
}

std::u16string PlySecondProperty(std::string_view name) {
  std::u16string text = u"a second property ";
  return text.append(Quoted(name)).append(u" in one element");
}

std::u16string PlyHeaderError(std::u16string_view problem) {
  std::u16string text = u"PLY header: ";
  return text.append(problem).append(u".");
}

std::u16string PlyNoCoordinate(std::string_view name) {
  std::u16string text = u"element \"vertex\" has no property ";
  return text.append(Quoted(name));
}

std::u16string PlyListCoordinate(std::string_view name) {
  std::u16string text = u"property ";
  return text.append(Quoted(name)).append(u" of element \"vertex\" is a list");
}

std::u16string PlyBodyLineError(std::uint64_t line, std::u16string_view problem) {
  std::u16string text = u"line ";
  return text.append(Number(line)).append(u": ").append(problem).append(u".");
}

std::u16string PlyNotANumberOfType(std::string_view token, std::string_view type) {
  std::u16string text = Quoted(token).append(u" is not a number of type ");
  return text.append(FromUtf8(type));
}

std::u16string PlyNegativeListLength(std::string_view token) {
  std::u16string text = u"the list length ";
  return text.append(Quoted(token)).append(u" is negative");
}

std::u16string PlyTooFewValues(std::string_view element) {
  std::u16string text = u"too few values for element ";
  return text.append(Quoted(element));
}

std::u16string PlyTooManyValues(std::string_view element) {
  std::u16string text = u"more values than element ";
  return text.append(Quoted(element)).append(u" has properties");
}

std::u16string PlyAsciiEndsEarly(std::uint64_t line, std::string_view element, std::uint64_t read,
                                 std::uint64_t count) {
  std::u16string problem = u"the file ends before element ";
  problem.append(Quoted(element)).append(u" is complete (");
  problem.append(Number(read)).append(u" of ").append(Number(count)).append(u" read)");
  return PlyBodyLineError(line, problem);
}

std::u16string PlyBinaryEndsEarly(std::string_view element, std::uint64_t read,
                                  std::uint64_t count) {
  std::u16string text = u"the file ends early, in element ";
  text.append(Quoted(element)).append(u" (");
  return text.append(Number(read)).append(u" of ").append(Number(count)).append(u" read).");
}

std::u16string PlyBinaryNegativeListLength(std::string_view element, std::uint64_t record) {
  std::u16string text = u"a list of element ";
  text.append(Quoted(element)).append(u" (number ").append(Number(record + 1));
  return text.append(u") has a negative length.");
}

std::u16string NoteAtVertex(std::uint64_t vertex, std::u16string_view note) {
  std::u16string text = u"vertex ";
  return text.append(Number(vertex)).append(u": ").append(note);
}

std::u16string LongVertexLinesCut(std::uint64_t count) {
  std::u16string text =
      u"its line \"X Y Z\" is longer than 4096 characters and was read only up to there";
  if (count > 1) text.append(u" (").append(Number(count)).append(u" such vertices in all)");
  return text;
}

std::u16string LeftOutVertices(std::uint64_t count) {
  return Number(count).append(u" vertices with a coordinate that is not a number were left out");
}

}  // namespace pelmora::texts
