// The file a job writes, opened so that whatever ends the run, nothing stray is left and the
// previous output is lost only to a complete new one. A new or regular file is written as a
// temporary beside it (unnamed where the system allows) and put in place by Commit(); the
// destructor removes a temporary that was not committed. Devices, pipes and paths naming an
// open descriptor (/dev/stdout, /dev/fd/N) are written through instead.
#pragma once

#include <string>
#include <string_view>

#include "conversion/files/file_io.h"

class OutputFile {
 public:
  enum class Mode {
    Through,    // a device or pipe, opened by name
    Borrowed,   // a descriptor already open (/dev/fd/N): written at its own position
    Temporary,  // a new file beside the target, renamed over it when complete
    Unnamed,    // the same without a name until complete (Linux O_TMPFILE)
    InPlace,    // the target itself, cut to length on Commit: its folder takes no new entry
  };

  OutputFile() = default;
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // False, with Error(), when the output cannot be opened; nothing is touched then.
  bool Open(const std::string& path);

  file_io::Handle Handle() const { return m_file; }
  Mode GetMode() const { return m_mode; }
  // Written in order at the handle's position, rather than at offsets from the file's start.
  bool InOrder() const { return m_mode == Mode::Through || m_mode == Mode::Borrowed; }

  // Writes all of `text` as the whole of a freshly opened output; false, with Error(), if not.
  bool WriteWhole(std::string_view text);

  // Closes the output and puts a temporary in place; false, with Error(), when anything written
  // was lost. Only then is the previous output gone. `length` is how much was written from the
  // start: a file rewritten in place is cut there, and not before, so that a run that writes
  // nothing leaves it whole.
  bool Commit(unsigned long long length) { return Finish(length) && Place(); }
  // Commit in two steps, so that two files that belong together (an output and its header) are
  // both complete before either replaces its previous file: Finish closes the output and gives a
  // temporary its name; Place puts it in place.
  bool Finish(unsigned long long length);
  bool Place();

  const std::string& Error() const { return m_error; }

 private:
  bool Fail();
  bool OpenTemporary();
  void Discard();
  // A short name for a temporary, whatever the target's, so that any name the system accepts
  // can be written.
  static std::string TemporaryName();

  file_io::Handle m_file = file_io::kNoFile;
  Mode m_mode = Mode::Through;
  std::string m_target;     // the file finally written (links followed)
  std::string m_temporary;  // with Temporary: its name
#ifdef _WIN32
  bool m_deletePending = false;  // the system removes the temporary when its handle closes
#else
  int m_folder = -1;  // the target's folder: names below are relative to it
  int m_slot = -1;    // where a signal handler finds the temporary's name
  std::string m_name;
#endif
  std::string m_error;
};
