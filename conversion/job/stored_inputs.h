// With --compress, each input is compressed before the job writes anything, into a temporary:
// every form declares the stored length before the data (or lays it out first), and an input
// that does not shrink enough is stored as it is. With --web, each input is hashed for its
// ETag, and its gzip variant made beside it. Inputs are prepared in parallel.
#pragma once

#include <string>
#include <vector>

#include "conversion/conversion.h"
#include "conversion/files/file_io.h"

class StoredInputs {
 public:
  StoredInputs() = default;
  ~StoredInputs();
  StoredInputs(const StoredInputs&) = delete;
  StoredInputs& operator=(const StoredInputs&) = delete;

  // Fills build.stored, one per input; the temporaries stay until this object goes. An input
  // that cannot be opened, or is the output (`output`), is left to the job, which reports it as
  // it does without compression; a read that fails on the way is added to `problems`.
  void Prepare(BuildOptions& build, const std::vector<std::string>& inputs, file_io::FileId output,
               std::vector<EntryProblem>& problems);

 private:
  struct Entry;
  void StoreOne(const BuildOptions& build, const std::string& path, file_io::FileId output,
                Entry& entry);
  void StoreForWeb(const BuildOptions& build, const std::string& path, file_io::FileId output,
                   Entry& entry);

  std::vector<file_io::Handle> m_temporaries;
};
