/*
 * Builds the E57 reader's messages that carry values, each from a form with named placeholders and
 * a function that fills it in. Numbers pass through Number, names through FromUtf8, and text that
 * may be long through Quoted, so that FillIn is handed UTF-16 throughout. The functions keep no
 * state and throw no E57Error themselves: callers nest them, a scan's problem inside E57ScanError
 * and that inside E57FileError, and throw the result.
 */
#include "conversion/readers/e57/e57_texts.h"

#include "conversion/messages/utf.h"

namespace pelmora::texts {
namespace {

// The first string of each form is the name of the function below that fills it, while the
// header's fixed texts carry their constant's name. A placeholder in braces has to match a key in
// that function's FillIn call, so renaming one means changing both, and the English text too.
constexpr LocalText kFileErrorForm{"E57FileError", u"E57 ファイル: {problem}"};
constexpr LocalText kScanErrorForm{"E57ScanError", u"スキャン {scan} の点: {problem}"};
constexpr LocalText kNotWholePagesForm{
    "E57NotWholePages", u"ファイルの大きさ {size} バイトが 1024 バイトのページの倍数ではありません"};
constexpr LocalText kUnknownVersionForm{"E57UnknownVersion",
                                        u"バージョン {version} は E57 1 ではありません"};
constexpr LocalText kLengthMismatchForm{
    "E57LengthMismatch", u"ヘッダーのファイル長 {length} が実際の大きさ {size} バイトと違います"};
constexpr LocalText kBadPageSizeForm{"E57BadPageSize", u"ページの大きさ {size} が 1024 ではありません"};
constexpr LocalText kBadChecksumForm{"E57BadChecksum", u"ページ {page} のチェックサムが違います"};
constexpr LocalText kOutsideFileForm{
    "E57OutsideFile", u"{what}がファイルの外にあります（論理オフセット {offset} から {length} バイト）"};
constexpr LocalText kOffsetInChecksumForm{
    "E57OffsetInChecksum", u"物理オフセット {offset} がページのチェックサムを指しています"};
constexpr LocalText kXmlErrorForm{"E57XmlError", u"XML の {line} 行目: {reason}"};
constexpr LocalText kBadValueForm{"E57BadValue", u"要素 {element} の値 {text} が正しくありません"};
constexpr LocalText kBadAttributeForm{"E57BadAttribute",
                                      u"要素 {element} の属性 {attribute} がないか，正しくありません"};
constexpr LocalText kWrongTypeForm{"E57WrongType", u"要素 {element} の型 {type} が正しくありません"};
constexpr LocalText kNotPointSectionForm{
    "E57NotPointSection", u"物理オフセット {offset} のセクションが圧縮ベクトルのセクションではありません"};
constexpr LocalText kBadSectionLengthForm{"E57BadSectionLength",
                                          u"セクションの長さ {length} が正しくありません"};
constexpr LocalText kBadPacketTypeForm{"E57BadPacketType",
                                       u"パケットの種類 {type} が 0，1，2 のどれでもありません"};
constexpr LocalText kBytestreamCountForm{
    "E57BytestreamCount",
    u"データパケットのバイトストリーム数 {count} が点のフィールド数 {fields} と違います"};
constexpr LocalText kRecordsEndEarlyForm{
    "E57RecordsEndEarly", u"{count} 個のレコードのうち {read} 個でセクションが終わっています"};
constexpr LocalText kValueOutsideLimitsForm{
    "E57ValueOutsideLimits", u"フィールド {field} の値が最小値から最大値までの外にあります"};

std::u16string Number(std::uint64_t value) { return FromUtf8(std::to_string(value)); }

// A text of the file in double quotes; a long one keeps its beginning.
std::u16string Quoted(std::string_view text) {
  constexpr std::size_t kShown = 40;
  std::u16string quoted = u"\"";
  if (text.size() <= kShown) {
    quoted.append(FromUtf8(text));
  } else {
    // Steps back out of the middle of a UTF-8 character, whose later bytes all have the top bits
    // 10. With three-byte characters, byte 40 is the second byte of the 14th, so cut falls to 39
    // and 13 whole characters are shown. The text is longer than kShown here, so text[cut] exists.
    std::size_t cut = kShown;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    quoted.append(FromUtf8(text.substr(0, cut))).append(u"...");
  }
  return quoted.append(u"\"");
}

}  // namespace

std::u16string E57FileError(std::u16string_view problem) {
  return FillIn(kFileErrorForm, {{u"problem", problem}});
}

std::u16string E57ScanError(std::uint64_t scan, std::u16string_view problem) {
  return FillIn(kScanErrorForm, {{u"scan", Number(scan)}, {u"problem", problem}});
}

std::u16string E57NotWholePages(std::uint64_t size) {
  return FillIn(kNotWholePagesForm, {{u"size", Number(size)}});
}

// The form has a single placeholder for both numbers: 2 and 0 are joined to 2.0.
std::u16string E57UnknownVersion(std::uint64_t major, std::uint64_t minor) {
  return FillIn(kUnknownVersionForm,
                {{u"version", Number(major).append(u".").append(Number(minor))}});
}

std::u16string E57LengthMismatch(std::uint64_t length, std::uint64_t size) {
  return FillIn(kLengthMismatchForm, {{u"length", Number(length)}, {u"size", Number(size)}});
}

std::u16string E57BadPageSize(std::uint64_t size) {
  return FillIn(kBadPageSizeForm, {{u"size", Number(size)}});
}

std::u16string E57BadChecksum(std::uint64_t page) {
  return FillIn(kBadChecksumForm, {{u"page", Number(page)}});
}

// The offset is logical, counted without the page checksums, so from the second page on it is
// smaller than the position in the file itself. Where only a position is wrong, as for a section's
// first data packet, the length passed is 0.
std::u16string E57OutsideFile(std::u16string_view what, std::uint64_t offset,
                              std::uint64_t length) {
  return FillIn(kOutsideFileForm,
                {{u"what", what}, {u"offset", Number(offset)}, {u"length", Number(length)}});
}

// The offset is physical, since one inside a checksum has no logical counterpart: with pages of
// 1024 bytes that end in a 4-byte checksum, 2046 is byte 1022 of page 1.
std::u16string E57OffsetInChecksum(std::uint64_t offset) {
  return FillIn(kOffsetInChecksumForm, {{u"offset", Number(offset)}});
}

std::u16string E57XmlError(std::uint64_t line, std::u16string_view reason) {
  return FillIn(kXmlErrorForm, {{u"line", Number(line)}, {u"reason", reason}});
}

std::u16string E57BadValue(std::string_view element, std::string_view text) {
  return FillIn(kBadValueForm, {{u"element", FromUtf8(element)}, {u"text", Quoted(text)}});
}

std::u16string E57BadAttribute(std::string_view element, std::string_view attribute) {
  return FillIn(kBadAttributeForm,
                {{u"element", FromUtf8(element)}, {u"attribute", FromUtf8(attribute)}});
}

std::u16string E57WrongType(std::string_view element, std::string_view type) {
  return FillIn(kWrongTypeForm, {{u"element", FromUtf8(element)}, {u"type", Quoted(type)}});
}

std::u16string E57NotPointSection(std::uint64_t offset) {
  return FillIn(kNotPointSectionForm, {{u"offset", Number(offset)}});
}

std::u16string E57BadSectionLength(std::uint64_t length) {
  return FillIn(kBadSectionLengthForm, {{u"length", Number(length)}});
}

std::u16string E57BadPacketType(unsigned type) {
  return FillIn(kBadPacketTypeForm, {{u"type", Number(type)}});
}

std::u16string E57BytestreamCount(std::uint64_t count, std::uint64_t fields) {
  return FillIn(kBytestreamCountForm, {{u"count", Number(count)}, {u"fields", Number(fields)}});
}

// The sentence names the two numbers in the other order, but the keys bind them: read 0 and count
// 500 say that the section ended after 0 of 500 records. Both have the same type, so a swapped
// call compiles.
std::u16string E57RecordsEndEarly(std::uint64_t read, std::uint64_t count) {
  return FillIn(kRecordsEndEarlyForm, {{u"read", Number(read)}, {u"count", Number(count)}});
}

std::u16string E57ValueOutsideLimits(std::string_view field) {
  return FillIn(kValueOutsideLimitsForm, {{u"field", FromUtf8(field)}});
}

}  // namespace pelmora::texts
