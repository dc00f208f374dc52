// The messages of the E57 reader, in the program's Japanese here and in English in po/en.po
// (see LocalText). Every refusal is "E57 ファイル: <problem>"; a problem of one scan's points
// is "スキャン <n> の点: <problem>", scans counted from 1 in the order of the file's data3D.
// Offsets and lengths are in bytes; an `element` is the XML element's name as the file spells
// it, and a `text` the file's own, shortened when long.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "conversion/messages/local_text.h"

namespace pelmora::texts {

std::u16string E57FileError(std::u16string_view problem);
std::u16string E57ScanError(std::uint64_t scan, std::u16string_view problem);

// The file header and its pages.
inline constexpr LocalText kE57NoSignature{"kE57NoSignature",
                                           u"ファイルが \"ASTM-E57\" で始まっていません"};
std::u16string E57NotWholePages(std::uint64_t size);
std::u16string E57UnknownVersion(std::uint64_t major, std::uint64_t minor);
std::u16string E57LengthMismatch(std::uint64_t length, std::uint64_t size);
std::u16string E57BadPageSize(std::uint64_t size);
// Pages count from 0.
std::u16string E57BadChecksum(std::uint64_t page);
// What lies outside the file: `what` is one of the four texts below.
std::u16string E57OutsideFile(std::u16string_view what, std::uint64_t offset,
                              std::uint64_t length);
inline constexpr LocalText kE57WhatXml{"kE57WhatXml", u"XML セクション"};
inline constexpr LocalText kE57WhatSection{"kE57WhatSection", u"点のセクション"};
inline constexpr LocalText kE57WhatPacket{"kE57WhatPacket", u"パケット"};
inline constexpr LocalText kE57WhatData{"kE57WhatData", u"点のデータ"};
std::u16string E57OffsetInChecksum(std::uint64_t offset);

// The XML section. `reason` is the XML parser's own, in English.
std::u16string E57XmlError(std::uint64_t line, std::u16string_view reason);
inline constexpr LocalText kE57NotE57Xml{"kE57NotE57Xml", u"XML が E57 の文書ではありません"};
inline constexpr LocalText kE57XmlTooDeep{"kE57XmlTooDeep", u"XML の要素の入れ子が深すぎます"};
inline constexpr LocalText kE57XmlTokenTooLong{"kE57XmlTokenTooLong",
                                               u"XML の名前か属性の値が長すぎます"};
inline constexpr LocalText kE57XmlHasDoctype{"kE57XmlHasDoctype",
                                             u"XML に文書型宣言があります"};
inline constexpr LocalText kE57TooManyScans{"kE57TooManyScans", u"スキャンが多すぎます"};
inline constexpr LocalText kE57TooManyFields{"kE57TooManyFields", u"点のフィールドが多すぎます"};
std::u16string E57BadValue(std::string_view element, std::string_view text);
std::u16string E57BadAttribute(std::string_view element, std::string_view attribute);
std::u16string E57WrongType(std::string_view element, std::string_view type);
inline constexpr LocalText kE57NoCoordinates{
    "kE57NoCoordinates", u"x，y，z も距離，方位角，仰角もそろっていません"};
inline constexpr LocalText kE57UnknownCodec{"kE57UnknownCodec",
                                            u"bitPack でない圧縮方式が使われています"};

// A scan's compressed vector section and its packets.
std::u16string E57NotPointSection(std::uint64_t offset);
std::u16string E57BadSectionLength(std::uint64_t length);
std::u16string E57BadPacketType(unsigned type);
std::u16string E57BytestreamCount(std::uint64_t count, std::uint64_t fields);
inline constexpr LocalText kE57BuffersOverrunPacket{
    "kE57BuffersOverrunPacket", u"バイトストリームの長さがパケットを越えています"};
inline constexpr LocalText kE57PacketOverrunsSection{"kE57PacketOverrunsSection",
                                                     u"パケットがセクションを越えています"};
std::u16string E57RecordsEndEarly(std::uint64_t read, std::uint64_t count);
inline constexpr LocalText kE57StreamsOutOfStep{"kE57StreamsOutOfStep",
                                                u"バイトストリームの進み方が大きくずれています"};
std::u16string E57ValueOutsideLimits(std::string_view field);

}  // namespace pelmora::texts
