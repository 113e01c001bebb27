#!/bin/sh
# Stands in for the i386 Wine loader (renamed wine.i386 beside this file): the processor cannot
# run 32-bit code, so every start of it, whether by wine64 for a 32-bit program or by a 32-bit
# program for its children, goes through qemu's user-mode emulator, with the private root as
# the emulated program's / (its libraries, ld.so.cache and ld.so.preload). Wine's preloader is
# skipped: there is none in the root.
here=$(dirname "$(readlink -f "$0")")
root=$(cd "$here/../../.." && pwd)
export QEMU_LD_PREFIX="$root"
# argv[0] names this wrapper: Wine starts further processes through the loader it was run as.
exec "$root/usr/bin/qemu-i386" -0 "$here/wine" "$here/wine.i386" "$@"
