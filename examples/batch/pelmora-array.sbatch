#!/usr/bin/env bash
# A Slurm job array that converts the point clouds a list names (one name a line, as
# pelmora-cli --files-from reads it), each task a share of the list on the cores it was given:
#   find /data/scans -name '*.las' > scans.txt
#   sbatch --array=0-31 pelmora-array.sbatch scans.txt
# Task i of n takes lines i+1, i+1+n, i+1+2n, ..., so every line goes to one task and large
# and small files spread evenly. A task fails (and Slurm says so) when any of its inputs was not
# written; its log names them.
#SBATCH --job-name=pelmora
#SBATCH --cpus-per-task=8
#SBATCH --output=pelmora-%A_%a.log
set -euo pipefail
list=${1:?give the list of inputs}
tasks=${SLURM_ARRAY_TASK_COUNT:?run it as a job array: sbatch --array=0-N}
task=$((SLURM_ARRAY_TASK_ID - ${SLURM_ARRAY_TASK_MIN:-0}))
awk -v tasks="$tasks" -v task="$task" '(NR - 1) % tasks == task' "$list" |
  pelmora-cli --read any -q -j "${SLURM_CPUS_PER_TASK:-1}" --files-from -
