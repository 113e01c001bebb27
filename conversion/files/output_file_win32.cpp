// Compiled on every system (source globs take it too); only Windows has anything here.
#ifdef _WIN32

#include <windows.h>

#include <cctype>

#include "conversion/conversion.h"
#include "conversion/files/output_file.h"

namespace {

// CON, NUL, PRN, AUX, COM1-9, LPT1-9, CONIN$ and CONOUT$ name devices in any folder, whatever
// follows a dot; so does anything under \\.\ but a drive's path. Not so a path that reaches a
// file of that name through \\?\ (`system`, the spelling for the wide calls).
bool IsDeviceName(const std::string& path, const std::wstring& system) {
  if (system.rfind(L"\\\\.\\", 0) == 0) return true;
  if (system.rfind(L"\\\\?\\", 0) == 0) return false;
  const size_t slash = path.find_last_of("\\/:");
  std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
  name = name.substr(0, name.find('.'));
  while (!name.empty() && name.back() == ' ') name.pop_back();
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (const char* device : {"CON", "NUL", "PRN", "AUX", "CONIN$", "CONOUT$"}) {
    if (name == device) return true;
  }
  return name.size() == 4 && (name.compare(0, 3, "COM") == 0 || name.compare(0, 3, "LPT") == 0) &&
         name[3] >= '1' && name[3] <= '9';
}

// Whether a folder or file name in `path` is longer than file systems take (255 UTF-16 units on
// NTFS, FAT and in Wine's host folders): the system would then report the name as not found.
bool HasOverlongName(const std::wstring& path) {
  constexpr size_t kLongestName = 255;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find_first_of(L"\\/", start);
    if (end == std::wstring::npos) end = path.size();
    if (end - start > kLongestName) return true;
    start = end + 1;
  }
  return false;
}

bool MarkForDeletion(HANDLE file, bool remove) {
  FILE_DISPOSITION_INFO disposition = {static_cast<BOOLEAN>(remove)};
  return SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition) !=
         0;
}

}  // namespace

// Nothing to do: an unfinished temporary is removed by the system when the process ends.
void RemoveUnfinishedOutput() {}

OutputFile::~OutputFile() { Discard(); }

bool OutputFile::Fail() {
  m_error = file_io::LastError();
  return false;
}

bool OutputFile::Open(const std::string& path) {
  m_target = path;
  const std::wstring system = file_io::SystemPath(path);
  if (HasOverlongName(system)) {
    SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return Fail();
  }
  const DWORD attributes = GetFileAttributesW(system.c_str());
  const bool missing =
      attributes == INVALID_FILE_ATTRIBUTES &&
      (GetLastError() == ERROR_FILE_NOT_FOUND || GetLastError() == ERROR_PATH_NOT_FOUND);
  const bool regular =
      attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
  if (IsDeviceName(path, system) || !(missing || regular)) {
    // Devices cannot be replaced, only written to; anything else fails here, saying why.
    const HANDLE file =
        CreateFileW(system.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return Fail();
    m_file = reinterpret_cast<file_io::Handle>(file);
    m_mode = Mode::Through;
    return true;
  }
  if (regular && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    SetLastError(ERROR_ACCESS_DENIED);
    return Fail();
  }
  return OpenTemporary() || Fail();
}

bool OutputFile::OpenTemporary() {
  const size_t slash = m_target.find_last_of("\\/:");
  const std::string folder = slash == std::string::npos ? "" : m_target.substr(0, slash + 1);
  for (int attempt = 0; attempt < 100; ++attempt) {
    m_temporary = folder + TemporaryName();
    const HANDLE file =
        CreateFileW(file_io::SystemPath(m_temporary).c_str(), GENERIC_WRITE | DELETE,
                    FILE_SHARE_READ, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      m_file = reinterpret_cast<file_io::Handle>(file);
      m_mode = Mode::Temporary;
      // Until Commit, the system removes the file when its handle closes, however the process
      // ends: a console Ctrl+C or close, or being killed.
      m_deletePending = MarkForDeletion(file, true);
      return true;
    }
    if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  m_temporary.clear();
  return false;
}

bool OutputFile::Finish(unsigned long long) {
  const HANDLE file = reinterpret_cast<HANDLE>(m_file);
  m_file = file_io::kNoFile;
  if (m_mode != Mode::Temporary) return CloseHandle(file) || Fail();
  if (m_deletePending && !MarkForDeletion(file, false)) {
    m_file = reinterpret_cast<file_io::Handle>(file);
    return Fail();
  }
  m_deletePending = false;
  return CloseHandle(file) || Fail();
}

bool OutputFile::Place() {
  if (m_mode != Mode::Temporary) return true;
  if (!MoveFileExW(file_io::SystemPath(m_temporary).c_str(), file_io::SystemPath(m_target).c_str(),
                   MOVEFILE_REPLACE_EXISTING)) {
    return Fail();
  }
  m_temporary.clear();
  return true;
}

void OutputFile::Discard() {
  if (m_file != file_io::kNoFile) CloseHandle(reinterpret_cast<HANDLE>(m_file));
  m_file = file_io::kNoFile;
  if (!m_temporary.empty() && !m_deletePending)
    DeleteFileW(file_io::SystemPath(m_temporary).c_str());
  m_temporary.clear();
}

#endif  // _WIN32
