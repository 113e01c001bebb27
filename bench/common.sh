# shellcheck shell=bash disable=SC2034
# Shared by the benchmarks (sourced): quorvel's path from the first argument, a scratch folder
# made current and removed at exit, and the median of numbers read one a line.
quorvel=$(realpath "${1:-build/linux/cli/quorvel}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
