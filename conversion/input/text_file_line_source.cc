// The lines of a text file, decoded a block at a time. Only the line being handed out and the
// current block are held: a line longer than kMaxLineLength keeps just its first part.
#include "conversion/input/text_file_line_source.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstddef>
#include <utility>

#include "conversion/files/read_only_file.h"
#include "conversion/text/line_break_scan.h"
#include "conversion/text/text_decoder.h"

namespace pelmora {
namespace {

// Counts the lines of a chunk of whole lines into `lines` (the lines handed out before it) and
// notes those longer than kMaxLineLength, which a reader of the chunk will cut. One line at a
// time: the exact way, for a chunk that may hold a long line.
void CountChunkLinesOneByOne(std::u16string_view chunk, std::uint64_t& lines, TextLosses& losses) {
  const char16_t* p = chunk.data();
  const char16_t* const end = p + chunk.size();
  while (p < end) {
    const char16_t* const brk = FindLineBreak<false>(p, end);
    ++lines;
    if (static_cast<std::size_t>(brk - p) > kMaxLineLength) {
      if (losses.LongLines++ == 0) losses.FirstLongLine = lines;
    }
    if (brk == end) break;
    p = brk + (*brk == u'\r' && brk + 1 < end && brk[1] == u'\n' ? 2 : 1);
  }
}

// The same, eight units at a time: line breaks are counted (CR LF once) without finding each
// line. A line longer than kMaxLineLength would hold a whole aligned stretch of kStretch units
// without a break; only a chunk with such a stretch is counted again one line at a time.
void CountChunkLines(std::u16string_view chunk, std::uint64_t& lines, TextLosses& losses) {
  constexpr std::size_t kStretch = kMaxLineLength / 2;  // two fit inside any longer line
  static_assert(kStretch % 8 == 0);
  const char16_t* const begin = chunk.data();
  const char16_t* const end = begin + chunk.size();
  const __m128i cr = _mm_set1_epi16(0x0D);
  const __m128i lf = _mm_set1_epi16(0x0A);
  std::uint64_t breaks = 0;
  const char16_t* p = begin;
  // Each step reads one unit past its eight, to see the LF after a CR.
  while (end - p > static_cast<std::ptrdiff_t>(kStretch)) {
    // Per lane: its break units, less its CRs that an LF follows. At most 256 a lane.
    __m128i counts = _mm_setzero_si128();
    for (const char16_t* stop = p + kStretch; p < stop; p += 8) {
      const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
      const __m128i is_cr = _mm_cmpeq_epi16(units, cr);
      const __m128i is_break = _mm_or_si128(is_cr, _mm_cmpeq_epi16(units, lf));
      counts = _mm_sub_epi16(counts, is_break);  // a match is -1
      counts = _mm_add_epi16(counts, _mm_and_si128(is_cr, _mm_cmpeq_epi16(next, lf)));
    }
    const __m128i sums = _mm_madd_epi16(counts, _mm_set1_epi16(1));
    const __m128i pairs = _mm_add_epi32(sums, _mm_shuffle_epi32(sums, 0x4E));
    const int stretch_breaks =
        _mm_cvtsi128_si32(_mm_add_epi32(pairs, _mm_shuffle_epi32(pairs, 0xB1)));
    // No break of its own (a CR whose LF lies beyond counts as none): maybe inside a long line.
    if (stretch_breaks == 0) {
      CountChunkLinesOneByOne(chunk, lines, losses);
      return;
    }
    breaks += static_cast<std::uint64_t>(stretch_breaks);
  }
  // The last stretch, where nothing can be read past the end.
  for (; p < end; ++p) {
    if (*p == u'\n' || (*p == u'\r' && !(p + 1 < end && p[1] == u'\n'))) ++breaks;
  }
  // A chunk ends with a line break, so each break ends one line.
  lines += breaks;
}
}  // namespace

struct TextFileLineSource::State {
  State(std::unique_ptr<ReadOnlyFile> opened, ReadOnlyFile& read, int legacy_code_page,
        std::size_t block_size)
      : owned(std::move(opened)),
        file(read),
        decoder(legacy_code_page),
        block(std::max<std::size_t>(block_size, 1), '\0') {}

  // Reads and decodes the next block. Keeps the unfinished line (or, of a long one, a CR
  // that may still pair with an LF) and drops what was handed out.
  void Fill();
  // After the text's end: reads the rest of a UTF-8 file, which must be valid too.
  void CheckRest();

  std::unique_ptr<ReadOnlyFile> owned;  // when the source opened the file itself
  ReadOnlyFile& file;
  TextDecoder decoder;
  std::string block;
  std::uint64_t bytes_read = 0;

  std::u16string text;         // decoded, from the start of the unfinished line
  std::size_t line_start = 0;  // where the next line begins in `text`
  std::size_t scan_from = 0;   // no break or U+0000 lies in [line_start, scan_from)
  std::u16string long_line;    // the first kMaxLineLength units of a longer unfinished line
  bool in_long_line = false;
  bool input_ended = false;  // the decoder has had the last bytes (or failed)
  bool failed = false;       // the file cannot be decoded: throw once its text runs out
  bool text_ended = false;   // the text's end was reached (U+0000 or the end of the file)

  std::uint64_t lines = 0;  // lines handed out
  TextLosses losses;
};

void TextFileLineSource::State::Fill() {
  std::size_t keep = line_start;
  if (!in_long_line && scan_from - line_start > kMaxLineLength) {
    long_line.assign(text, line_start, kMaxLineLength);
    in_long_line = true;
  }
  if (in_long_line) keep = scan_from;  // the rest of a long line is never looked at again
  text.erase(0, keep);
  scan_from -= keep;
  line_start = 0;

  const std::size_t n = file.Read(block.data(), block.size());
  bytes_read += n;
  input_ended = n == 0;
  if (!decoder.Decode(std::string_view(block.data(), n), input_ended, text)) {
    failed = true;
    input_ended = true;
  }
}

void TextFileLineSource::State::CheckRest() {
  std::u16string scratch;
  while (!failed && !input_ended && decoder.MayStillFail()) {
    const std::size_t n = file.Read(block.data(), block.size());
    bytes_read += n;
    input_ended = n == 0;
    if (!decoder.Decode(std::string_view(block.data(), n), input_ended, scratch)) failed = true;
    scratch.clear();
  }
  if (failed) throw EEncodingError();
}

TextFileLineSource::TextFileLineSource(const std::string& path, int legacy_code_page)
    : TextFileLineSource(path, legacy_code_page, kDefaultBlockSize) {}

TextFileLineSource::TextFileLineSource(const std::string& path, int legacy_code_page,
                                       std::size_t block_size) {
  auto file = std::make_unique<ReadOnlyFile>(path);
  ReadOnlyFile& read = *file;
  state_ = std::make_unique<State>(std::move(file), read, legacy_code_page, block_size);
}

TextFileLineSource::TextFileLineSource(ReadOnlyFile& file, int legacy_code_page,
                                       std::size_t block_size)
    : state_(std::make_unique<State>(nullptr, file, legacy_code_page, block_size)) {}

TextFileLineSource::~TextFileLineSource() = default;

std::uint64_t TextFileLineSource::FileSize() const { return state_->file.Size(); }
std::uint64_t TextFileLineSource::BytesRead() const { return state_->bytes_read; }
const TextLosses& TextFileLineSource::Losses() const { return state_->losses; }
bool TextFileLineSource::DecodesByMark() const { return state_->decoder.DecodesByMark(); }

void TextFileLineSource::CheckRestDecodes() { state_->CheckRest(); }

bool TextFileLineSource::Next(std::u16string_view& line) {
  State& s = *state_;
  if (s.text_ended) {
    s.CheckRest();
    return false;
  }
  for (;;) {
    const char16_t* const data = s.text.data();
    const char16_t* const end = data + s.text.size();
    const char16_t* brk = FindLineBreak<true>(data + s.scan_from, end);
    s.scan_from = static_cast<std::size_t>(brk - data);
    const bool found = brk < end && !(*brk == u'\r' && brk + 1 == end && !s.input_ended);
    if (!found && !s.input_ended) {
      s.Fill();  // no whole line yet, or a last CR whose LF may come in the next block
      continue;
    }
    if (!found && s.failed) throw EEncodingError();
    const std::size_t length = s.scan_from - s.line_start;
    if (s.in_long_line) {
      line = s.long_line;
    } else {
      line = std::u16string_view(data + s.line_start, std::min(length, kMaxLineLength));
    }
    const bool had_text = length > 0 || s.in_long_line;
    if (length > kMaxLineLength || s.in_long_line) {
      if (s.losses.LongLines++ == 0) s.losses.FirstLongLine = s.lines + 1;
    }
    s.in_long_line = false;
    if (!found || *brk == u'\0') {
      // The text's end: its last line counts only if it is not empty.
      s.text_ended = true;
      if (found) s.losses.NulLine = s.lines + 1;
      if (had_text) ++s.lines;
      if (had_text) return true;
      s.CheckRest();
      return false;
    }
    const bool cr_lf = *brk == u'\r' && brk + 1 < end && brk[1] == u'\n';
    s.line_start = s.scan_from + (cr_lf ? 2 : 1);
    s.scan_from = s.line_start;
    ++s.lines;
    return true;
  }
}

bool TextFileLineSource::NextChunk(std::u16string& chunk, std::size_t size_hint) {
  State& s = *state_;
  chunk.clear();
  // A long line, the text's end and a failed decoding are Next's to handle.
  if (s.text_ended || s.in_long_line || s.failed) return false;
  if (s.text.size() - s.line_start < size_hint && !s.input_ended) {
    s.scan_from = s.line_start;
    s.Fill();
    if (s.failed) return false;
  }
  const char16_t* const begin = s.text.data() + s.line_start;
  const char16_t* const end = s.text.data() + s.text.size();
  std::size_t length = EndOfWholeLines(begin, end, size_hint, s.input_ended);
  // The text ends at its first U+0000: the line holding it is left to Next.
  const char16_t* const nul = FindNul(begin, begin + length);
  if (nul != begin + length) length = EndOfWholeLines(begin, nul, length, false);
  if (length == 0) return false;
  chunk.assign(begin, length);
  CountChunkLines(chunk, s.lines, s.losses);
  s.line_start += length;
  s.scan_from = s.line_start;
  return true;
}

}  // namespace pelmora
