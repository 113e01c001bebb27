/*
 * Writes blocks to a handle it does not own, reading its identity and device kind once; a failed
 * write keeps the system's reason.
 */
#include "conversion/files/output_sink.h"

DescriptorSink::DescriptorSink(file_io::Handle file)
    : m_file(file), m_identity(file_io::Identity(file)), m_device(file_io::IsDevice(file)) {}

bool DescriptorSink::WriteBlock(const char* data, size_t size) {
  if (file_io::WriteFull(m_file, data, size)) return true;
  return Fail(file_io::LastError());
}
