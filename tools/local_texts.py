#!/usr/bin/env python3
"""The program's texts in both its languages, for the build and for translators.

  local_texts.py cpp SOURCES... -- PO OUT.cc   writes the English table for the program: the
      msgstr of each entry of PO by its msgctxt. It checks first that every LocalText in SOURCES
      (the Japanese texts, each with its key) has an entry in PO whose msgid is that very text,
      that PO has no entry the program lacks, and that no msgstr is empty; any mismatch stops
      the build with a line per problem.
  local_texts.py pot SOURCES...                prints a template (.pot) of every LocalText, for
      a translator starting a new language.
"""
import re
import sys

LOCAL_TEXT = re.compile(r'LocalText\s+\w+\s*\{\s*"([^"]+)"\s*,\s*((?:u"(?:[^"\\]|\\.)*"\s*)+)\}',
                        re.S)
LITERAL = re.compile(r'u"((?:[^"\\]|\\.)*)"')
ESCAPES = {'\\"': '"', "\\\\": "\\", "\\n": "\n", "\\t": "\t"}


def unescape(text):
    return re.sub(r'\\.', lambda m: ESCAPES.get(m.group(0), m.group(0)), text)


def texts_in(sources):
    """key -> Japanese text, from the LocalText declarations of the C++ sources."""
    texts = {}
    for source in sources:
        with open(source, encoding="utf-8") as f:
            for key, literals in LOCAL_TEXT.findall(f.read()):
                texts[key] = "".join(unescape(part) for part in LITERAL.findall(literals))
    return texts


def po_string(lines, start):
    """The string that begins on lines[start] after its keyword, joined over its lines."""
    parts = [re.match(r'\s*(?:msgctxt|msgid|msgstr)?\s*"(.*)"\s*$', lines[start]).group(1)]
    end = start + 1
    while end < len(lines) and lines[end].startswith('"'):
        parts.append(re.match(r'"(.*)"\s*$', lines[end]).group(1))
        end += 1
    return unescape("".join(parts)), end


def read_po(path):
    """msgctxt -> (msgid, msgstr, fuzzy) of a .po file."""
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    entries = {}
    context = None
    msgid = None
    fuzzy = False
    i = 0
    while i < len(lines):
        line = lines[i]
        if line.startswith("#,") and "fuzzy" in line:
            fuzzy = True
        if line.startswith("msgctxt"):
            context, i = po_string(lines, i)
            continue
        if line.startswith("msgid"):
            msgid, i = po_string(lines, i)
            continue
        if line.startswith("msgstr"):
            msgstr, i = po_string(lines, i)
            if context is not None:
                entries[context] = (msgid, msgstr, fuzzy)
            context, msgid, fuzzy = None, None, False
            continue
        i += 1
    return entries


def cpp_literal(text):
    out = []
    for c in text:
        if c in '"\\':
            out.append("\\" + c)
        elif c == "\n":
            out.append("\\n")
        else:
            out.append(c)
    return 'u"' + "".join(out) + '"'


def po_literal(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n") + '"'


def write_cpp(sources, po_path, out_path):
    texts = texts_in(sources)
    entries = read_po(po_path)
    problems = []
    for key, japanese in sorted(texts.items()):
        if key not in entries:
            problems.append(f"{po_path}: no entry for {key}")
            continue
        msgid, msgstr, fuzzy = entries[key]
        if msgid != japanese:
            problems.append(f"{po_path}: the msgid of {key} is not the program's text "
                            f"({japanese!r}); the translation may be out of date")
        if not msgstr:
            problems.append(f"{po_path}: {key} has no translation")
        if fuzzy:
            problems.append(f"{po_path}: {key} is marked fuzzy")
    for key in sorted(set(entries) - set(texts)):
        problems.append(f"{po_path}: {key} is no text of the program")
    if problems:
        print("\n".join(problems), file=sys.stderr)
        return 1
    rows = "\n".join(f"    {{\"{key}\", {cpp_literal(entries[key][1])}}},"
                     for key in sorted(entries))
    with open(out_path, "w", encoding="utf-8") as f:
        f.write(f"""// Made from {po_path.split('/')[-1]} by tools/local_texts.py; do not edit.
#include <algorithm>
#include <iterator>
#include <string_view>

#include "conversion/messages/local_text.h"

namespace pelmora::texts {{
namespace {{

struct Entry {{
  std::string_view key;
  std::u16string_view text;
}};

// Sorted by key.
constexpr Entry kEnglish[] = {{
{rows}
}};

}}  // namespace

std::u16string_view EnglishText(std::string_view key) {{
  const auto found = std::lower_bound(std::begin(kEnglish), std::end(kEnglish), key,
                                      [](const Entry& e, std::string_view k) {{ return e.key < k; }});
  return found != std::end(kEnglish) && found->key == key ? found->text : std::u16string_view();
}}

}}  // namespace pelmora::texts
""")
    return 0


def write_pot(sources):
    texts = texts_in(sources)
    print('msgid ""\nmsgstr ""\n"Content-Type: text/plain; charset=UTF-8\\n"\n')
    for key, japanese in sorted(texts.items()):
        print(f"msgctxt {po_literal(key)}\nmsgid {po_literal(japanese)}\nmsgstr \"\"\n")
    return 0


def main(argv):
    if len(argv) >= 5 and argv[1] == "cpp" and "--" in argv:
        split = argv.index("--")
        po_path, out_path = argv[split + 1:split + 3]
        return write_cpp(argv[2:split], po_path, out_path)
    if len(argv) >= 3 and argv[1] == "pot":
        return write_pot(argv[2:])
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
