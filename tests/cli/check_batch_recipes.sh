#!/usr/bin/env bash
# The README's recipes for large batches, run as it gives them: --files-from a file and from a
# pipe, GNU parallel on this machine's cores, with a job log, and with --sshlogin (this machine
# alone, ":", for which parallel transfers nothing), and the Slurm job array's tasks one after
# another.
# Each recipe must stand in the README as it is run here.
# Usage: check_batch_recipes.sh README PELMORA_CLI SBATCH_SCRIPT LAS_FILE SCRATCH_DIR
set -u
readme=$1 cli=$2 sbatch_script=$3 las=$4 scratch=$5

failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}
command -v parallel >/dev/null || { echo "GNU parallel is missing: scripts/install-deps.sh"; exit 1; }

rm -rf "$scratch"
mkdir -p "$scratch/bin" "$scratch/scans" "$scratch/parallel-home"
ln -s "$cli" "$scratch/bin/pelmora-cli"
export PATH=$scratch/bin:$PATH
# GNU parallel's own files stay in the scratch folder, and it asks nothing.
export PARALLEL_HOME=$scratch/parallel-home PARALLEL=--will-cite
"$cli" --read any -q -o "$scratch/want.dxf" "$las" || fail "the LAS file does not convert"
inputs=(site1.las site2.las "site 3.las" site4.las site5.las)
reset_scans() {
  rm -f "$scratch"/scans/*
  for name in "${inputs[@]}"; do cp "$las" "$scratch/scans/$name"; done
}
# Every input has its drawing, the one pelmora-cli writes for it alone.
check_drawings() {
  local name
  for name in "${inputs[@]}"; do
    cmp -s "$scratch/scans/${name%.las}.dxf" "$scratch/want.dxf" ||
      fail "$1: no drawing for $name, or another one"
  done
}
# Runs a recipe in `dir` after checking that the README gives it as it is, `as_run` where the
# run differs (the machines of -S), and tells its exit status.
recipe() {
  local dir=$1 given=$2 as_run=${3:-$2}
  grep -qF -- "$given" "$readme" || fail "the README no longer gives: $given"
  (cd "$dir" && eval "$as_run")
}

reset_scans
recipe "$scratch" "find scans -name '*.las' > scans.txt" &&
  recipe "$scratch" "pelmora-cli --read any -q --files-from scans.txt" ||
  fail "--files-from scans.txt failed"
check_drawings "--files-from scans.txt"

reset_scans
recipe "$scratch" "find scans -name '*.las' | pelmora-cli --read any -q --files-from -" ||
  fail "--files-from - failed"
check_drawings "--files-from -"

reset_scans
recipe "$scratch/scans" "parallel pelmora-cli --read any -q -j 1 ::: *.las" ||
  fail "parallel pelmora-cli failed"
check_drawings "parallel"

reset_scans
log="parallel --joblog batch.log --resume pelmora-cli --read any -q -j 1 ::: *.las"
recipe "$scratch/scans" "$log" || fail "parallel --joblog failed"
check_drawings "parallel --joblog"
[[ $(tail -n +2 "$scratch/scans/batch.log" | wc -l) == "${#inputs[@]}" ]] ||
  fail "the job log lists other than the ${#inputs[@]} inputs"
# Resumed, a batch done does nothing again.
rm "$scratch"/scans/*.dxf
recipe "$scratch/scans" "$log" || fail "parallel --resume failed"
[[ -z $(find "$scratch/scans" -name '*.dxf') ]] || fail "--resume converted again"
rm "$scratch/scans/batch.log"

reset_scans
recipe "$scratch/scans" \
  "parallel -S 8/node1,8/node2,: --trc {.}.dxf pelmora-cli --read any -q -j 1 ::: *.las" \
  "parallel -S : --trc {.}.dxf pelmora-cli --read any -q -j 1 ::: *.las" ||
  fail "parallel -S : --trc failed"
check_drawings "parallel -S"

# parallel's exit status counts the runs that failed; the others are written all the same.
reset_scans
printf 'not a cloud\n' >"$scratch/scans/broken.las"
(cd "$scratch/scans" && parallel pelmora-cli --read any -q -j 1 ::: *.las >../broken.out)
status=$?
[[ $status == 1 ]] || fail "parallel with one broken input exited with $status"
grep -q 'broken.las' "$scratch/broken.out" || fail "the broken input was not named"
check_drawings "parallel with a broken input"
rm "$scratch/scans/broken.las"

# The job array: each task its share of the list, once, on the cores it was given.
reset_scans
recipe "$scratch" "find scans -name '*.las' > scans.txt"
grep -qF -- "sbatch --array=0-31 examples/batch/pelmora-array.sbatch scans.txt" "$readme" ||
  fail "the README no longer gives the job array's sbatch"
array_task() {
  (cd "$scratch" && SLURM_ARRAY_TASK_ID=$1 SLURM_ARRAY_TASK_MIN=1 SLURM_ARRAY_TASK_COUNT=2 \
    SLURM_CPUS_PER_TASK=2 bash "$sbatch_script" scans.txt)
}
array_task 1 || fail "the job array's first task failed"
converted=$(cd "$scratch/scans" && ls -- *.dxf | wc -l)
[[ $converted == 3 ]] || fail "the first of two tasks converted $converted of 5 inputs"
array_task 2 || fail "the job array's second task failed"
check_drawings "the job array"
printf 'scans/missing.las\n' >>"$scratch/scans.txt"
array_task 2 >/dev/null && fail "a task with an input not written succeeded"

rm -rf "$scratch"
((failures == 0)) && echo "the README's batch recipes work"
((failures == 0))
