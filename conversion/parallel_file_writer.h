// Converts into a regular file with two workers: each takes the next piece in turn, then formats
// it and writes it at its place in the file. Every copy into the file then comes from the cache
// of the core that formatted it; the file system orders the copies, formatting overlaps them.
#pragma once

#include <cstddef>
#include <exception>
#include <mutex>
#include <string>

#include "conversion/file_io.h"

class InputSequence;

class ParallelFileWriter {
 public:
  ParallelFileWriter(file_io::Handle file, InputSequence& inputs)
      : m_file(file), m_inputs(inputs) {}

  // Writes every piece; returns the reason of the first failure, empty when all was written.
  // An exception of either worker (running out of memory) is thrown again here.
  std::string Run();

 private:
  void Work();
  void Fail(std::string reason);

  const file_io::Handle m_file;
  InputSequence& m_inputs;

  std::mutex m_mutex;  // guards the inputs and everything below
  unsigned long long m_offset = 0;
  bool m_failed = false;
  std::string m_error;
  std::exception_ptr m_exception;
};
