// Where the converted text goes, in large blocks. A failure is kept: later writes do nothing,
// and the first system reason stays available for the report.
#pragma once

#include <cstddef>
#include <string>

class OutputSink {
 public:
  virtual ~OutputSink() = default;

  bool Write(const char* data, size_t size) { return !m_failed && WriteBlock(data, size); }
  bool Failed() const { return m_failed; }
  const std::string& Error() const { return m_error; }

  // Identifies a regular file being written through, so that it is never read as an input
  // while it grows. Zero when unknown or not a regular file.
  virtual unsigned long long FileIdentity() const { return 0; }

  // Whether writing on a second thread while the next block is formatted pays: not for a
  // device such as /dev/null or a terminal (16 ms more per 64 MiB into /dev/null).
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

// Writes to an open file descriptor it does not own (standard output, say).
class DescriptorSink : public OutputSink {
 public:
  explicit DescriptorSink(int fd);
  unsigned long long FileIdentity() const override { return m_identity; }
  bool OverlapPays() const override { return !m_device; }

 protected:
  bool WriteBlock(const char* data, size_t size) override;

 private:
  int m_fd;
  unsigned long long m_identity;
  bool m_device;
};
