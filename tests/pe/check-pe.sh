#!/usr/bin/env bash
# Checks a built QUORVEL.exe without running it (the 32-bit program cannot run on these
# machines): its PE header and subsystem, that it needs no runtime DLLs, and its resources (the
# main dialog, the icon group, the version block, the manifest). With `console`, quorvel.exe:
# a console program with the same version block and manifest, and no dialog or icon.
#
#   check-pe.sh QUORVEL.exe x86|amd64 [console]
#
# Needs `file`, the mingw-w64 objdump of the target and wrestool/icotool (package icoutils).
set -uo pipefail

exe=${1:?usage: check-pe.sh EXE x86|amd64 [console]}
arch=${2:?usage: check-pe.sh EXE x86|amd64 [console]}
console=${3:-}

case $arch in
  x86)
    file_kind='PE32 executable (GUI) Intel 80386'
    objdump=i686-w64-mingw32-objdump
    ;;
  amd64)
    file_kind='PE32+ executable (GUI) x86-64'
    objdump=x86_64-w64-mingw32-objdump
    ;;
  *)
    echo "check-pe: unknown architecture $arch" >&2
    exit 2
    ;;
esac

for tool in file "$objdump" wrestool icotool; do
  command -v "$tool" >/dev/null || { echo "check-pe: $tool is missing" >&2; exit 2; }
done
[[ -f $exe ]] || { echo "check-pe: $exe: not built" >&2; exit 1; }

failures=0
check() {  # check DESCRIPTION ACTUAL EXPECTED
  if [[ $2 == "$3" ]]; then
    echo "ok: $1"
  else
    echo "FAILED: $1"
    echo "  expected: $3"
    echo "  actual:   $2"
    failures=$((failures + 1))
  fi
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Kind of file, machine and subsystem.
kind=$(file -b "$exe")
headers=$("$objdump" -p "$exe")
if [[ -n $console ]]; then
  file_kind=${file_kind/(GUI)/(console)}
  program_name=quorvel.exe
  subsystem=00000003
else
  program_name=QUORVEL.exe
  subsystem=00000002
fi
check "file kind" "${kind%%,*}" "$file_kind"
check "subsystem" "$(grep -m1 '^Subsystem' <<<"$headers" | awk '{print $2}')" $subsystem

# One self-contained file: only DLLs that every Windows has.
dlls=$(grep 'DLL Name:' <<<"$headers" | awk '{print tolower($3)}' | sort -u |
  grep -v -x -E 'kernel32.dll|user32.dll|gdi32.dll|comctl32.dll|shell32.dll|advapi32.dll|msvcrt.dll|api-ms-win-[a-z0-9-]+\.dll|ole32.dll|comdlg32.dll|shlwapi.dll')
check "no runtime DLLs beside the system's" "$dlls" ""

# Resources present: dialog 102, icon group 128, version block 1, manifest 1.
resources=$(wrestool -l "$exe" 2>&1)
has_resource() {  # type name
  grep -q -E -- "--type=$1 --name=$2 " <<<"$resources" && echo yes || echo no
}
if [[ -z $console ]]; then
  check "dialog 102" "$(has_resource 5 102)" yes
  check "icon group 128" "$(has_resource 14 128)" yes
fi
check "version block" "$(has_resource 16 1)" yes
check "manifest" "$(has_resource 24 1)" yes

if [[ -z $console ]]; then
  # Icon group 128: six 32-bit images of 16, 22, 32, 48, 64 and 128 pixels square.
  wrestool -x --type=14 --name=128 -o "$work/icon.ico" "$exe" 2>/dev/null
  images=$(icotool -l "$work/icon.ico" 2>&1 |
    sed -n 's/.*--width=\([0-9]*\) --height=\([0-9]*\) --bit-depth=\([0-9]*\).*/\1x\2x\3/p' |
    sort -n | tr '\n' ' ')
  check "icon images (width x height x bits)" "$images" \
    "16x16x32 22x22x32 32x32x32 48x48x32 64x64x32 128x128x32 "
fi

# Version block: the fixed part holds the numbers, the string table the names.
wrestool -x --raw --type=16 --name=1 -o "$work/version.bin" "$exe" 2>/dev/null
# VS_FIXEDFILEINFO: signature 0xFEEF04BD, struct version, then file and product versions as
# (most significant, least significant) 32-bit pairs of 16-bit halves.
offset=$(LC_ALL=C grep -obUaP '\xbd\x04\xef\xfe' "$work/version.bin" | head -1 | cut -d: -f1)
if [[ -n $offset ]]; then
  read -r -a words <<<"$(od -An -tu2 -j $((offset + 8)) -N 16 -v "$work/version.bin")"
  file_version="${words[1]}.${words[0]}.${words[3]}.${words[2]}"
  product_version="${words[5]}.${words[4]}.${words[7]}.${words[6]}"
else
  file_version="(no fixed version info)"
  product_version=$file_version
fi
check "file version" "$file_version" 1.0.0.1
check "product version" "$product_version" 1.0.0.1
# Strings are UTF-16 key, padding, value: as lines, the value is the next non-empty one.
strings=$(iconv -f UTF-16LE -t UTF-8 "$work/version.bin" 2>/dev/null | tr -c '[:print:]' '\n' |
  grep -v '^$')
value_of() {
  grep -A1 -x "$1" <<<"$strings" | sed -n 2p
}
check "InternalName" "$(value_of InternalName)" $program_name
check "OriginalFilename" "$(value_of OriginalFilename)" $program_name
check "FileVersion string" "$(value_of FileVersion)" 1.0.0.1
check "ProductVersion string" "$(value_of ProductVersion)" 1.0.0.1

# Manifest: asInvoker without UI access; Common-Controls 6.0.0.0 of the build's architecture;
# UTF-8 as the ANSI code page.
wrestool -x --raw --type=24 --name=1 -o "$work/manifest.xml" "$exe" 2>/dev/null
manifest=$(tr -s ' \t\r\n' ' ' <"$work/manifest.xml")
attribute() {  # element attribute
  grep -o "<$1 [^>]*>" <<<"$manifest" | grep -o " $2=\"[^\"]*\"" | head -1 | cut -d'"' -f2
}
check "execution level" "$(attribute requestedExecutionLevel level)" asInvoker
check "UI access" "$(attribute requestedExecutionLevel uiAccess)" false
common_controls=$(grep -o '<assemblyIdentity [^>]*Microsoft.Windows.Common-Controls[^>]*>' \
  <<<"$manifest")
check "Common-Controls dependency" "$([[ -n $common_controls ]] && echo yes || echo no)" yes
check "Common-Controls version" \
  "$(grep -o ' version="[^"]*"' <<<"$common_controls" | cut -d'"' -f2)" 6.0.0.0
check "Common-Controls architecture" \
  "$(grep -o ' processorArchitecture="[^"]*"' <<<"$common_controls" | cut -d'"' -f2)" \
  "$([[ $arch == x86 ]] && echo X86 || echo amd64)"

# The narrow file calls then take any name.
check "active code page" \
  "$(grep -o '<activeCodePage [^>]*>[^<]*' <<<"$manifest" | sed 's/.*>//')" UTF-8

# Paths past MAX_PATH reach the system whole.
check "long-path aware" \
  "$(grep -o '<longPathAware [^>]*>[^<]*' <<<"$manifest" | sed 's/.*>//')" true

if ((failures > 0)); then
  echo "$failures check(s) failed for $exe"
  exit 1
fi
echo "all checks passed for $exe ($arch)"
