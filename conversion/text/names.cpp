#include <map>
#include <regex>
#include <set>

#include "conversion/conversion.h"

namespace {

// Space-separated, with a space at either end.
constexpr std::string_view kKeywords =  // C (to C23) and C++ (to C++20), alternative operators
    " _Alignas _Alignof _Atomic _BitInt _Bool _Complex _Decimal128 _Decimal32 _Decimal64 "
    "_Generic _Imaginary _Noreturn _Static_assert _Thread_local alignas alignof and and_eq "
    "asm auto bitand bitor bool break case catch char char16_t char32_t char8_t class "
    "co_await co_return co_yield compl concept const const_cast consteval constexpr "
    "constinit continue decltype default delete do double dynamic_cast else enum explicit "
    "export extern false float for friend goto if inline int long mutable namespace new "
    "noexcept not not_eq nullptr operator or or_eq private protected public register "
    "reinterpret_cast requires restrict return short signed sizeof static static_assert "
    "static_cast struct switch template this thread_local throw true try typedef typeid "
    "typename typeof typeof_unqual union unsigned using virtual void volatile wchar_t while "
    "xor xor_eq ";

// What gcc and clang (gnu modes on Linux, i386) and mingw-w64 define without a leading
// underscore; MSVC's own all begin with one.
constexpr std::string_view kPredefinedMacros = " linux unix i386 WIN32 WIN64 WINNT ";

// <stddef.h>, which --size includes; <stdint.h>'s own names follow a pattern (IsStdintName).
constexpr std::string_view kStddefNames =
    " NULL offsetof size_t ptrdiff_t max_align_t nullptr_t unreachable ";

// Functions and objects of the C library and POSIX, which a program and the libraries it loads
// call by these names: an array of the same name linked in takes the calls, and the first one
// jumps into its data. Then the program's entry and the startup code's symbols.
constexpr std::string_view kLibraryNames =
    // <ctype.h> <errno.h> <locale.h> <setjmp.h> <signal.h> <inttypes.h>
    " isalnum isalpha isblank iscntrl isdigit isgraph islower isprint ispunct isspace isupper "
    "isxdigit tolower toupper errno setlocale localeconv setjmp longjmp signal raise kill "
    "sigaction sigaddset sigdelset sigemptyset sigfillset sigismember sigprocmask sigsuspend "
    "sigwait sigpending psignal imaxabs imaxdiv strtoimax strtoumax "
    // <math.h>
    "acos asin atan atan2 cos sin tan acosh asinh atanh cosh sinh tanh exp exp2 expm1 frexp "
    "ilogb ldexp log log10 log1p log2 logb modf scalbn scalbln cbrt fabs hypot pow sqrt erf "
    "erfc lgamma tgamma gamma ceil floor nearbyint rint lrint llrint round lround llround trunc "
    "fmod remainder remquo copysign nan nextafter nexttoward fdim fmax fmin fma j0 j1 jn y0 y1 "
    "yn "
    // <stdio.h>
    "FILE stdin stdout stderr remove rename tmpfile tmpnam fclose fflush fopen freopen setbuf "
    "setvbuf fprintf fscanf printf scanf snprintf sprintf sscanf vfprintf vfscanf vprintf "
    "vscanf vsnprintf vsprintf vsscanf fgetc fgets fputc fputs getc getchar gets putc putchar "
    "puts ungetc fread fwrite fgetpos fseek fsetpos ftell rewind clearerr feof ferror perror "
    "fdopen fileno popen pclose getline getdelim dprintf fmemopen open_memstream ctermid "
    "tempnam flockfile funlockfile fseeko ftello "
    // <stdlib.h>
    "atof atoi atol atoll strtod strtof strtold strtol strtoll strtoul strtoull rand srand "
    "aligned_alloc calloc free malloc realloc abort atexit at_quick_exit exit quick_exit "
    "getenv system bsearch qsort abs labs llabs div ldiv lldiv mblen mbtowc wctomb mbstowcs "
    "wcstombs setenv unsetenv putenv mkstemp mkdtemp mktemp realpath posix_memalign memalign "
    "valloc random srandom initstate setstate drand48 erand48 lrand48 nrand48 mrand48 jrand48 "
    "srand48 rand_r grantpt ptsname unlockpt reallocarray "
    // <string.h> <strings.h>
    "memcpy memmove strcpy strncpy strcat strncat memcmp strcmp strcoll strncmp strxfrm "
    "memchr strchr strcspn strpbrk strrchr strspn strstr strtok memset strerror strlen strdup "
    "strndup strnlen stpcpy stpncpy memccpy strtok_r strerror_r strsignal memmem strsep "
    "strlcpy strlcat bcmp bcopy bzero ffs index rindex strcasecmp strncasecmp "
    // <time.h> <sys/time.h>
    "clock difftime mktime time timespec_get asctime ctime gmtime localtime strftime "
    "asctime_r ctime_r gmtime_r localtime_r nanosleep clock_gettime clock_settime "
    "clock_getres tzset tzname timezone daylight strptime timegm gettimeofday settimeofday "
    // <unistd.h> <fcntl.h>
    "access alarm chdir chown close dup dup2 dup3 execl execle execlp execv execve execvp "
    "fchdir fchown fdatasync fork fsync ftruncate getcwd getegid geteuid getgid getgroups "
    "gethostname getlogin getopt getpgid getpgrp getpid getppid getsid getuid isatty lchown "
    "link lockf lseek nice pause pipe pread pwrite read readlink rmdir setgid setpgid setsid "
    "setuid sleep symlink sync sysconf truncate ttyname unlink usleep vfork write environ "
    "optarg opterr optind optopt brk sbrk chroot daemon _exit creat fcntl open openat "
    // <sys/stat.h> <sys/wait.h> <sys/mman.h> <dirent.h> and other POSIX headers
    "chmod fchmod fstat lstat mkdir mkfifo mknod stat umask wait waitpid mmap munmap mprotect "
    "msync opendir readdir closedir rewinddir scandir socket bind listen accept connect send "
    "recv sendto recvfrom shutdown select poll ioctl syslog dlopen dlsym dlclose dlerror uname "
    "getrlimit setrlimit glob fnmatch iconv error err errx warn warnx "
    // the entry and the startup code
    "main _start _init _fini "
    // what linkers define or start from: ELF's bounds of the program's parts (bfd and mold read
    // the linker's, gold refuses the link), COFF's entry points and the tables the loader reads,
    // Mach-O's headers and stub binder (a C name x is the symbol _x there)
    "_end _edata _etext etext __bss_start "
    "mainCRTStartup wmainCRTStartup WinMainCRTStartup wWinMainCRTStartup WinMain wWinMain wmain "
    "DllMain _DllMainCRTStartup DllMainCRTStartup _load_config_used _tls_used "
    "_mh_execute_header _mh_dylib_header _mh_bundle_header _mh_dylinker_header "
    "_mh_preload_header dyld_stub_binder ";

bool InList(std::string_view list, std::string_view name) {
  return !name.empty() && name.find(' ') == std::string_view::npos &&
         list.find(" " + std::string(name) + " ") != std::string_view::npos;
}

// [u]intN_t and its kinds (least, fast, ptr, max), and their [U]INT..._MIN, _MAX and _C macros.
bool IsStdintName(std::string_view name) {
  static const std::regex kPattern(
      "u?int(8|16|32|64|ptr|max|_least(8|16|32|64)|_fast(8|16|32|64))_t|"
      "U?INT(8|16|32|64|PTR|MAX|_LEAST(8|16|32|64)|_FAST(8|16|32|64))_(MIN|MAX)|"
      "U?INT(8|16|32|64|MAX)_C|(SIZE|PTRDIFF|SIG_ATOMIC|WCHAR|WINT)_(MIN|MAX)");
  return std::regex_match(name.begin(), name.end(), kPattern);
}

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

}  // namespace

std::string_view NameHazard(std::string_view name) {
  if (InList(kKeywords, name)) return "a C or C++ keyword";
  // Reserved in every scope in C and C++: what compilers and libraries name their own.
  if (name.size() >= 2 && name[0] == '_' &&
      (name[1] == '_' || (name[1] >= 'A' && name[1] <= 'Z'))) {
    return "a reserved identifier (beginning with __ or _ and a capital letter)";
  }
  if (InList(kPredefinedMacros, name)) return "a macro that gcc, clang or mingw-w64 predefine";
  if (InList(kStddefNames, name) || IsStdintName(name)) {
    return "a name that <stddef.h> or <stdint.h> defines";
  }
  if (InList(kLibraryNames, name))
    return "a name of the C or POSIX library or of a program's start";
  return {};
}

std::vector<std::string> NameProblems(const std::vector<std::string>& inputs,
                                      const std::vector<std::string>& names, bool sizeSymbols) {
  std::vector<std::string> problems;
  // Every symbol the output defines, with the input that defines it; each clash of two inputs
  // is told once.
  std::map<std::string, size_t> owners;
  std::set<std::pair<size_t, size_t>> clashes;
  const auto claim = [&](const std::string& symbol, size_t index) {
    const auto [owner, fresh] = owners.emplace(symbol, index);
    if (fresh || owner->second == index || !clashes.emplace(owner->second, index).second) return;
    problems.push_back(Quoted(inputs[owner->second]) + " and " + Quoted(inputs[index]) +
                       " both give the name " + Quoted(symbol));
  };
  for (size_t i = 0; i < inputs.size(); ++i) {
    const std::string& name = names[i];
    if (name.empty()) {
      problems.push_back(Quoted(inputs[i]) + " gives an empty name");
      continue;
    }
    // The size symbol under the same rule: `_` gives the reserved `__size`.
    const std::string size = sizeSymbols ? name + "_size" : std::string();
    bool hazardous = false;
    for (const std::string& symbol : {name, size}) {
      if (const std::string_view hazard = NameHazard(symbol); !hazard.empty() && !hazardous) {
        problems.push_back(Quoted(inputs[i]) + " gives the name " + Quoted(symbol) + ", " +
                           std::string(hazard));
        hazardous = true;
      }
    }
    // Two arrays of one name never compile, whatever else is wrong with the name: told too.
    claim(name, i);
    if (sizeSymbols) claim(size, i);
  }
  return problems;
}
