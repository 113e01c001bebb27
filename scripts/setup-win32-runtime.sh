#!/usr/bin/env bash
# Prepares the Wine that runs the 32-bit (i686) Windows build on a machine whose processor cannot
# run 32-bit code: qemu's i386 user-mode emulator and the i386 Wine of exactly the host's wine64
# version, from Debian's packages, unpacked into a folder of the build. Nothing on the machine
# changes: no package is installed or upgraded, apt's own configuration is only read (the
# packages come through a private apt configuration kept in the folder), and no binfmt_misc
# entry is made (a wrapper in place of the i386 loader starts the emulator).
#
#   setup-win32-runtime.sh [FOLDER]    default build/win32-runtime; does nothing when ready
#
# FOLDER/wine/lib/wine/wine64 then runs both widths of Windows programs (with WINEDLLPATH set to
# FOLDER/root/usr/lib/i386-linux-gnu/wine when creating a prefix); tests/wine/wine-run.sh uses it
# for build folders configured with QUORVEL_WINE_RUNTIME.
set -euo pipefail
cd "$(dirname "$0")/.."
here=scripts/win32-runtime
runtime=${1:-build/win32-runtime}
mkdir -p "$runtime"
runtime=$(cd "$runtime" && pwd)

die() {
  echo "setup-win32-runtime: $*" >&2
  exit 1
}

wine_version=$(dpkg-query -W -f='${Version}' wine64 2>/dev/null) ||
  die "wine64 is not installed (scripts/setup.sh installs it)"
stamp="$wine_version $(cat "$0" "$here"/* | sha256sum | cut -c1-16)"
[[ $(cat "$runtime/ready" 2>/dev/null) == "$stamp" ]] && exit 0

started=$SECONDS
echo "setup-win32-runtime: preparing the 32-bit Wine $wine_version under emulation in $runtime" >&2
rm -rf "$runtime/apt" "$runtime/root" "$runtime/wine" "$runtime/ready"

# A private apt: the machine's own sources of this release (read from its configuration, so no
# archive is named here) plus the release's backports from the same archive, for the two
# architectures; lists, cache and an empty package status of its own.
codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
[[ -n $codename ]] || die "no VERSION_CODENAME in /etc/os-release"
apt=$runtime/apt
mkdir -p "$apt/state/lists/partial" "$apt/cache/archives/partial" "$apt/sources.list.d" \
  "$apt/preferences.d"
: >"$apt/status"
bash "$here/debian-sources.sh" "$codename" >"$apt/sources.list"
grep -q " $codename main\$" "$apt/sources.list" ||
  die "no apt source of Debian $codename (main) found in /etc/apt"
apt_options=(
  -o "Dir::Etc::sourcelist=$apt/sources.list" -o "Dir::Etc::sourceparts=$apt/sources.list.d"
  -o "Dir::Etc::preferences=$apt/preferences" -o "Dir::Etc::preferencesparts=$apt/preferences.d"
  -o "Dir::State=$apt/state" -o "Dir::State::status=$apt/status" -o "Dir::Cache=$apt/cache"
  -o APT::Architecture=amd64 -o APT::Architectures::=amd64 -o APT::Architectures::=i386
  -o Debug::NoLocking=true -o "APT::Sandbox::User=$(id -un)" -o APT::Install-Recommends=false
)
apt-get "${apt_options[@]}" -qq update >"$apt/update.log" 2>&1 ||
  die "apt-get update failed: $(tail -5 "$apt/update.log")"

# wine32 brings libwine and every i386 library it needs; its recommended libraries are taken
# where the host has their amd64 versions, so both widths draw windows alike (OpenGL and the
# other large ones are left out: the program does not use them).
packages=("qemu-user/$codename-backports" "wine32:i386=$wine_version")
recommended=$(apt-cache "${apt_options[@]}" show "libwine:i386=$wine_version" |
  sed -n 's/^Recommends: //p' | head -1 | tr ',' '\n' | sed 's/[ (|].*//; s/^ *//; /^$/d')
for package in $recommended; do
  case $package in
    libgl* | libosmesa* | libvulkan* | libsdl* | gstreamer* | fonts-*) continue ;;
  esac
  dpkg-query -W -f='${Status}' "$package:amd64" 2>/dev/null | grep -q "install ok installed" &&
    packages+=("$package:i386")
done
apt-get "${apt_options[@]}" -qq --download-only -y install "${packages[@]}" \
  >"$apt/download.log" 2>&1 ||
  die "downloading ${packages[*]} failed: $(tail -5 "$apt/download.log")"

# The root the emulated programs see as /: the i386 and architecture-independent packages, and
# of qemu only the i386 emulator.
root=$runtime/root
mkdir -p "$root"
for deb in "$apt"/cache/archives/*_{i386,all}.deb; do
  [[ -e $deb ]] && dpkg-deb -x "$deb" "$root"
done
for deb in "$apt"/cache/archives/qemu-user_*_amd64.deb; do
  dpkg-deb --fsys-tarfile "$deb" | tar -x -C "$root" ./usr/bin/qemu-i386
done
apt-get "${apt_options[@]}" clean
[[ -x $root/usr/bin/qemu-i386 && -x $root/usr/lib/wine/wine ]] ||
  die "unpacking left no qemu-i386 or no wine"

# The i386 loader finds libraries through the root's cache only, never the host's /usr/lib32.
rm -rf "$root/etc/ld.so.conf.d"
printf '%s\n' /lib/i386-linux-gnu /usr/lib/i386-linux-gnu >"$root/etc/ld.so.conf"
PATH=$PATH:/usr/sbin:/sbin ldconfig -r "$root"
clang --target=i386-linux-gnu -O2 -fPIC -shared -nostdlib -ffreestanding -Wall -Werror \
  -o "$root/usr/lib/i386-linux-gnu/quorvel-trap-number.so" "$here/trap-number.c" \
  "$root/lib/i386-linux-gnu/libc.so.6"
echo /usr/lib/i386-linux-gnu/quorvel-trap-number.so >"$root/etc/ld.so.preload"

# What libwine's install script does: Wine-builtin copies of the mingw zlib.
for dll in "$root"/usr/i686-w64-mingw32/lib/zlib*.dll; do
  {
    head -c 64 "$dll"
    printf 'Wine builtin DLL'
    head -c 16 /dev/zero
    tail -c +97 "$dll"
  } >"$root/usr/lib/i386-linux-gnu/wine/i386-windows/${dll##*/}"
done

# The loader's wrapper. A 32-bit process looks for the 64-bit loader (to start a 64-bit program
# such as explorer.exe, the desktop) and the server beside its own loader: the 64-bit ones.
mv "$root/usr/lib/wine/wine" "$root/usr/lib/wine/wine.i386"
cp "$here/wine-loader.sh" "$root/usr/lib/wine/wine"
ln -s ../../../../wine/lib/wine/wine64 "$root/usr/lib/wine/wine64"
ln -sfn /usr/lib/wine/wineserver64 "$root/usr/lib/wine/wineserver"
rm -f "$root/usr/lib/wine/wineserver32"

# wine64 looks for the 32-bit loader beside itself, and for its libraries and data relative to
# itself: a copy of it in a folder laid out like /usr.
bin=$runtime/wine/lib/wine
mkdir -p "$bin" "$runtime/wine/lib/x86_64-linux-gnu" "$runtime/wine/share"
cp /usr/lib/wine/wine64 "$bin/wine64"
ln -s ../../../root/usr/lib/wine/wine "$bin/wine"
ln -s /usr/lib/wine/wineserver64 "$bin/wineserver64"
ln -s /usr/lib/wine/wineserver "$bin/wineserver"
ln -s /usr/lib/x86_64-linux-gnu/wine "$runtime/wine/lib/x86_64-linux-gnu/wine"
ln -s /usr/share/wine "$runtime/wine/share/wine"

echo "$stamp" >"$runtime/ready"
echo "setup-win32-runtime: ready in $((SECONDS - started)) s ($(du -sh "$runtime" | cut -f1))" >&2
