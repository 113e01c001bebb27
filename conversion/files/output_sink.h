// Where the converted text goes, in large blocks. A failure is kept: later writes do nothing,
// and the first system reason stays available for the report.
#pragma once

#include <cstddef>
#include <string>

#include "conversion/files/file_io.h"

class OutputSink {
 public:
  virtual ~OutputSink() = default;

  bool Write(const char* data, size_t size) { return !m_failed && WriteBlock(data, size); }
  bool Failed() const { return m_failed; }
  const std::string& Error() const { return m_error; }

  // Identifies a regular file being written through, so that it is never read as an input
  // while it grows. Unknown when not a regular file.
  virtual file_io::FileId FileIdentity() const { return {}; }

  // Whether writing on a second thread while the next block is formatted pays: not for a
  // device such as /dev/null or a terminal, where the hand-over costs more than the write.
  virtual bool OverlapPays() const { return true; }

 protected:
  // Writes all of it, or returns Fail(reason).
  virtual bool WriteBlock(const char* data, size_t size) = 0;
  bool Fail(std::string reason) {
    if (!m_failed) m_error = std::move(reason);
    m_failed = true;
    return false;
  }

 private:
  bool m_failed = false;
  std::string m_error;
};

// Writes to an open file it does not own (standard output, say), at the file's position.
class DescriptorSink : public OutputSink {
 public:
  explicit DescriptorSink(file_io::Handle file);
  file_io::FileId FileIdentity() const override { return m_identity; }
  bool OverlapPays() const override { return !m_device; }

 protected:
  bool WriteBlock(const char* data, size_t size) override;

 private:
  file_io::Handle m_file;
  file_io::FileId m_identity;
  bool m_device;
};
