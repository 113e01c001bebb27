#!/usr/bin/env bash
# Installs what building and testing QUORVEL needs on Debian 12, when something is missing, then
# prepares the emulated 32-bit Wine in build/win32-runtime (scripts/setup-win32-runtime.sh: a
# folder of the build only, no change to the machine).
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  # native build, tests, fuzzing and benchmark
  cmake ninja-build make g++ clang libclang-rt-14-dev libgtest-dev googletest xxd time hyperfine
  # --compress: zlib and libzstd for quorvel, zlib for quorvel.exe (Debian has no libzstd for
  # mingw-w64), and the command lines the tests and the benchmark compare with
  zlib1g-dev libzstd-dev libz-mingw-w64-dev gzip zstd pkg-config
  # --web: xxHash's header for the ETags; curl drives the example server in the tests
  libxxhash-dev curl
  # the Windows program, both widths
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix binutils-mingw-w64-x86-64
  binutils-mingw-w64-i686
  # running it: Wine, its fonts, a virtual display, screenshots, checks of the built files
  wine wine64 fonts-wine xvfb x11-utils xauth imagemagick icoutils file util-linux
  # preparing the emulated 32-bit Wine: unpacking packages, its library cache (clang, above,
  # builds its preloaded library)
  dpkg libc-bin
  # packages and their checks: dependencies of the Debian package, its manual page, Debian's
  # own checks of the package
  dpkg-dev man-db groff-base lintian
  # the recipe for Meson in docs/builds.md, built by a test
  meson
  # the object form read back: binutils for every target, 32-bit x86 links with gcc -m32, lld
  # and the LLVM tools (Mach-O). gcc-12-multilib, not gcc-multilib: that one conflicts with
  # every cross compiler below, and installing it removes them.
  binutils-multiarch gcc-12-multilib lld llvm
  # ... and run on other processors: Debian's cross compilers with the C library they link
  # statically, and qemu's user-mode emulators
  gcc-aarch64-linux-gnu libc6-dev-arm64-cross gcc-arm-linux-gnueabihf libc6-dev-armhf-cross
  gcc-riscv64-linux-gnu libc6-dev-riscv64-cross gcc-s390x-linux-gnu libc6-dev-s390x-cross qemu-user
)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    missing+=("$package")
done
if [[ ${#missing[@]} -gt 0 ]]; then
  echo "setup: installing ${missing[*]}" >&2
  as_root=()
  [[ $(id -u) -eq 0 ]] || as_root=(sudo)
  "${as_root[@]}" apt-get update -qq
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    "${missing[@]}" >/dev/null
fi

bash scripts/setup-win32-runtime.sh build/win32-runtime
