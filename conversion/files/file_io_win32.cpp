// Compiled on every system (source globs take it too); only Windows has anything here.
#ifdef _WIN32

#include <windows.h>

#include "conversion/files/file_io.h"
#include "conversion/files/windows_path.h"

namespace file_io {
namespace {

// Handle holds the HANDLE as an intptr_t; this casts it back for Win32 calls.
HANDLE Native(Handle file) { return reinterpret_cast<HANDLE>(file); }

// One call moves at most this much; larger requests are split.
DWORD Step(size_t size) { return size < (1u << 30) ? static_cast<DWORD>(size) : (1u << 30); }

// Repeats `write(data, count, &written, offset_so_far)` across partial writes.
template <typename WriteCall>
bool WriteAll(const char* data, size_t size, WriteCall write) {
  // Counts bytes as size_t, while each call moves at most Step bytes as a DWORD.
  size_t done = 0;
  while (done < size) {
    DWORD written = 0;
    if (!write(data + done, Step(size - done), &written, done)) return false;
    // A write that moves nothing would loop forever; ERROR_WRITE_FAULT gives LastError a reason.
    if (written == 0) {
      SetLastError(ERROR_WRITE_FAULT);
      return false;
    }
    done += written;
  }
  return true;
}

}  // namespace

std::wstring SystemPath(const std::string& path) {
  // ANSI bytes become UTF-16 first, then ForSystem adds the long-path form where it is needed.
  return windows_path::ForSystem(FromSystemText(path));
}

bool ToSystemName(std::wstring_view name, std::string& narrow) {
  narrow.clear();
  // An empty name is a valid, empty result.
  if (name.empty()) return true;
  const UINT codePage = GetACP();
  // UTF-8 takes neither the best-fit flag nor the default-character report; it fails on invalid
  // UTF-16 instead. The other code pages report a character they lack as a used default.
  const bool utf8 = codePage == CP_UTF8;
  const DWORD flags = utf8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
  BOOL usedDefault = FALSE;
  BOOL* usedDefaultOut = utf8 ? nullptr : &usedDefault;
  const int length = static_cast<int>(name.size());
  // With no buffer, this first call returns the byte count needed.
  const int size = WideCharToMultiByte(codePage, flags, name.data(), length, nullptr, 0, nullptr,
                                       usedDefaultOut);
  // usedDefault can only become true for code pages other than UTF-8, because only they receive
  // the pointer.
  if (size <= 0 || usedDefault) return false;
  narrow.resize(static_cast<size_t>(size));
  // The second call fills the buffer; a different length or a used default clears the output.
  if (WideCharToMultiByte(codePage, flags, name.data(), length, narrow.data(), size, nullptr,
                          usedDefaultOut) != size ||
      usedDefault) {
    narrow.clear();
    return false;
  }
  return true;
}

std::wstring FromSystemText(std::string_view text) {
  if (text.empty()) return {};
  const int length = static_cast<int>(text.size());
  const int size = MultiByteToWideChar(CP_ACP, 0, text.data(), length, nullptr, 0);
  // A failed conversion yields an empty string.
  std::wstring wide(static_cast<size_t>(size > 0 ? size : 0), L'\0');
  if (size > 0) MultiByteToWideChar(CP_ACP, 0, text.data(), length, wide.data(), size);
  return wide;
}

std::string LastError() {
  // Read first, before any other call here can overwrite the error code.
  const DWORD code = GetLastError();
  char text[512] = {};
  const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                      nullptr, code, 0, text, sizeof text, nullptr);
  std::string reason(text, length);
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' ||
                             reason.back() == ' ' || reason.back() == '.')) {
    reason.pop_back();
  }
  // When the system has no text for the code, the number is reported instead, as in "error 5".
  return reason.empty() ? "error " + std::to_string(code) : reason;
}

// The process's own handle, not a duplicate.
Handle StandardOutput() { return reinterpret_cast<Handle>(GetStdHandle(STD_OUTPUT_HANDLE)); }

Handle OpenForReading(const std::string& path) {
  // Folders cannot be opened without FILE_FLAG_BACKUP_SEMANTICS: they fail here, as wanted.
  const HANDLE file = CreateFileW(SystemPath(path).c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  // Failure becomes kNoFile, so callers test one value on both systems.
  return file == INVALID_HANDLE_VALUE ? kNoFile : reinterpret_cast<Handle>(file);
}

size_t ReadFull(Handle file, unsigned char* buffer, size_t size, bool& failed) {
  size_t total = 0;
  failed = false;
  while (total < size) {
    DWORD got = 0;
    // Step caps each request at 1<<30 bytes; the loop asks again for the rest.
    if (!ReadFile(Native(file), buffer + total, Step(size - total), &got, nullptr)) {
      // The writer of a pipe closing it is its end, not an error.
      failed = GetLastError() != ERROR_BROKEN_PIPE && GetLastError() != ERROR_HANDLE_EOF;
      break;
    }
    // A successful read of zero bytes is the end of the file.
    if (got == 0) break;
    total += got;
  }
  return total;
}

bool WriteFull(Handle file, const char* data, size_t size) {
  return WriteAll(data, size, [file](const char* from, DWORD count, DWORD* written, size_t) {
    return WriteFile(Native(file), from, count, written, nullptr);
  });
}

bool WriteAt(Handle file, const char* data, size_t size, unsigned long long offset) {
  return WriteAll(data, size,
                  [file, offset](const char* from, DWORD count, DWORD* written, size_t done) {
                    OVERLAPPED at = {};
                    const unsigned long long position = offset + done;
                    // The 64-bit position is split into the low and high halves of OVERLAPPED;
                    // 0x100000010 gives Offset 0x10 and OffsetHigh 1.
                    at.Offset = static_cast<DWORD>(position);
                    at.OffsetHigh = static_cast<DWORD>(position >> 32);
                    return WriteFile(Native(file), from, count, written, &at);
                  });
}

bool Close(Handle file) { return CloseHandle(Native(file)) != 0; }

bool IsDevice(Handle file) { return GetFileType(Native(file)) == FILE_TYPE_CHAR; }

Handle OpenStandardInput() {
  HANDLE duplicate = nullptr;
  const HANDLE process = GetCurrentProcess();
  // The copy has the same access and is not inheritable, so Close on it leaves the process's
  // standard input open.
  if (!DuplicateHandle(process, GetStdHandle(STD_INPUT_HANDLE), process, &duplicate, 0, FALSE,
                       DUPLICATE_SAME_ACCESS)) {
    return kNoFile;
  }
  return reinterpret_cast<Handle>(duplicate);
}

bool ModifiedTime(Handle file, long long& seconds) {
  FILETIME written;
  if (!GetFileTime(Native(file), nullptr, nullptr, &written)) return false;
  // 100-nanosecond steps since 1601-01-01, which is 11644473600 seconds before 1970.
  const unsigned long long steps =
      (static_cast<unsigned long long>(written.dwHighDateTime) << 32) | written.dwLowDateTime;
  // Whole seconds since 1601, shifted to the 1970 epoch; the remainder under a second is dropped.
  seconds = static_cast<long long>(steps / 10000000ULL) - 11644473600LL;
  return true;
}

bool RegularFileRemaining(Handle file, unsigned long long& size) {
  LARGE_INTEGER length, at, none{};
  // Only disk files count; a zero move from FILE_CURRENT reads the position without changing it.
  if (GetFileType(Native(file)) != FILE_TYPE_DISK || !GetFileSizeEx(Native(file), &length) ||
      !SetFilePointerEx(Native(file), none, &at, FILE_CURRENT)) {
    return false;
  }
  // Length 100 at position 30 gives 70; a position past the end gives 0.
  size = length.QuadPart > at.QuadPart
             ? static_cast<unsigned long long>(length.QuadPart - at.QuadPart)
             : 0;
  return true;
}

FileId Identity(Handle file) {
  BY_HANDLE_FILE_INFORMATION info;
  // Pipes, devices and folders all return an unknown FileId.
  if (GetFileType(Native(file)) != FILE_TYPE_DISK ||
      !GetFileInformationByHandle(Native(file), &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return {};
  }
  // The volume serial acts as the device, and the two index halves form a 64-bit node.
  return {info.dwVolumeSerialNumber,
          (static_cast<unsigned long long>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

FileId PathIdentity(const std::string& path) {
  // Attributes alone: no share mode is refused, and a file being written by another still
  // answers.
  const HANDLE file = CreateFileW(SystemPath(path).c_str(), FILE_READ_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  const FileId identity = Identity(reinterpret_cast<Handle>(file));
  // Closed after Identity has read it, whatever the result.
  CloseHandle(file);
  return identity;
}

Handle OpenTemporary(std::string& readPath) {
  wchar_t folder[MAX_PATH + 1];
  wchar_t name[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
  // A length over MAX_PATH means the folder did not fit the buffer; GetTempFileNameW with 0
  // creates an empty file under a generated name.
  if (length == 0 || length > MAX_PATH || GetTempFileNameW(folder, L"qvl", 0, name) == 0) {
    return kNoFile;
  }
  // Shared for deleting, so that OpenForReading may open it again while this handle keeps it.
  const HANDLE file = CreateFileW(
      name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    // Removes the empty file that GetTempFileNameW created, since no handle will delete it.
    DeleteFileW(name);
    return kNoFile;
  }
  // readPath must be a narrow ANSI name; if the name cannot be written that way, closing the
  // handle deletes the file, and ERROR_INVALID_NAME is left for LastError.
  if (!ToSystemName(name, readPath)) {
    CloseHandle(file);
    SetLastError(ERROR_INVALID_NAME);
    return kNoFile;
  }
  return reinterpret_cast<Handle>(file);
}

}  // namespace file_io

#endif  // _WIN32
