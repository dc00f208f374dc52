#!/usr/bin/env bash
# The bash completion of pelmora-cli, driven as bash drives it: the options of `--help` and no
# others (and none after "--"), folders and the files the reading reads for inputs (every
# format by default, only LAS files after --read las), the kinds of --read, any file for
# --output, folders for --output-folder, nothing for a number.
# Usage: check_completion.sh COMPLETION_FILE PELMORA_CLI SCRATCH_DIR
set -u
completion=$1 cli=$2 scratch=$3
# shellcheck source=/dev/null
source "$completion"

failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

# Completes the last of the words as bash would after it split the line (at "=" too) and
# prints the candidates, one a line, sorted.
complete_words() {
  COMP_WORDS=("$@")
  COMP_CWORD=$(($# - 1))
  COMPREPLY=()
  _pelmora_cli 2>/dev/null
  ((${#COMPREPLY[@]} == 0)) || printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort
}

# The options, as --help lists them ("  -o, --output=FILE  ...", "      --no-mesh  ...").
help_options=$("$cli" --help | sed -n 's/^ \{1,6\}\(-[^ ].*\)$/\1/p' | sed 's/  .*//' |
  grep -oE '(^|[ ,])--?[A-Za-z][A-Za-z0-9-]*' | tr -d ' ,' | LC_ALL=C sort)
offered=$(complete_words pelmora-cli -)
[[ $offered == "$help_options" ]] ||
  fail "the options offered differ from --help:"$'\n'"$(diff <(echo "$help_options") <(echo "$offered"))"

rm -rf "$scratch"
mkdir -p "$scratch/scans.d"
cd "$scratch" || exit 1
touch room.ply UPPER.PLY "my cloud.ply" notes.txt scans.d/corner.ply site.LAS pts.xyz scan.E57
nl=$'\n'
cases=(
  # words (the last one is completed) | candidates, separated by ";"
  "--no-|--no-flip-y;--no-flip-z;--no-mesh"
  "--q|--quiet"
  "|UPPER.PLY;my cloud.ply;notes.txt;pts.xyz;room.ply;scan.E57;scans.d;site.LAS"
  "--read |any;auto;e57;las;laz;ply;table;window"
  "--layers |class;file;return"
  "--point-size |"
  "--read = t|table"
  "--read window |UPPER.PLY;my cloud.ply;room.ply;scans.d"
  "--any-ply |UPPER.PLY;my cloud.ply;room.ply;scans.d"
  "--read las |scans.d;site.LAS"
  "--read e57 |scan.E57;scans.d"
  "--read = table |notes.txt;pts.xyz;scans.d"
  "--read any p|pts.xyz"
  "--read ply p|"
  "-- -|"
  "-- --q|"
  "--read las -- --read |scans.d;site.LAS"
  "-O |scans.d"
  "--output-folder =|scans.d"
  "r|room.ply"
  "my|my cloud.ply"
  "scans.d/|scans.d/corner.ply"
  "-j 2 sc|scan.E57;scans.d"
  "-o |UPPER.PLY;my cloud.ply;notes.txt;pts.xyz;room.ply;scan.E57;scans.d;site.LAS"
  "--output =|UPPER.PLY;my cloud.ply;notes.txt;pts.xyz;room.ply;scan.E57;scans.d;site.LAS"
  "--output = n|notes.txt"
  "--files-from |UPPER.PLY;my cloud.ply;notes.txt;pts.xyz;room.ply;scan.E57;scans.d;site.LAS"
  "--pitch |"
  "--pitch =|"
  "--pitch = 5|"
  "-j |"
)
for case in "${cases[@]}"; do
  words=${case%%|*}
  want=${case#*|}
  want=${want//;/$nl}
  read -r -a split <<<"$words"
  [[ $words == *" " ]] && split+=("")
  [[ -z $words ]] && split=("")
  got=$(complete_words pelmora-cli "${split[@]}")
  [[ $got == "$want" ]] || fail "'pelmora-cli $words': got [${got//$nl/;}], want [${want//$nl/;}]"
done
cd / && rm -rf "$scratch"
((failures == 0)) && echo "completion as expected"
((failures == 0))
