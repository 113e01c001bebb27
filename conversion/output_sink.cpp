/*
 * DescriptorSink takes the descriptor's file identity and device status once, at construction, and
 * turns a failed full write into Fail.
 */
#include "conversion/output_sink.h"

#include "conversion/file_io.h"

DescriptorSink::DescriptorSink(int fd)
    : m_fd(fd), m_identity(file_io::FileIdentity(fd)), m_device(file_io::IsDevice(fd)) {}

bool DescriptorSink::WriteBlock(const char* data, size_t size) {
  if (file_io::WriteFull(m_fd, data, size)) return true;
  return Fail(file_io::LastError());
}
