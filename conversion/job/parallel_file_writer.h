// Converts into a regular file with two workers: each takes the next piece in turn, then formats
// it and writes it at its place in the file. Every copy into the file then comes from the cache
// of the core that formatted it; the file system orders the copies, formatting overlaps them.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <string>

#include "conversion/files/file_io.h"

class InputSequence;

class ParallelFileWriter {
 public:
  ParallelFileWriter(file_io::Handle file, InputSequence& inputs)
      : m_file(file), m_inputs(inputs) {}

  // Writes every piece; returns the reason of the first failure, empty when all was written.
  // An exception of either worker (running out of memory) is thrown again here.
  std::string Run();
  // How much Run() wrote, from the file's start.
  unsigned long long Size() const { return m_offset; }

 private:
  class ReadTurn;

  void Work();
  void Fail(std::string reason);

  const file_io::Handle m_file;
  InputSequence& m_inputs;

  // The inputs are read by one worker at a time, outside the lock: a read may block for good (a
  // pipe nobody writes), and the other worker then waits on m_turn, where a signal that ends the
  // run is acted on at once. A worker blocked on the lock itself is, to ThreadSanitizer, not in
  // a blocking call, so it would defer such a signal for as long as the read blocks.
  std::mutex m_mutex;  // guards everything below
  std::condition_variable m_turn;
  bool m_reading = false;
  bool m_done = false;
  unsigned long long m_offset = 0;
  bool m_failed = false;
  std::string m_error;
  std::exception_ptr m_exception;
};
