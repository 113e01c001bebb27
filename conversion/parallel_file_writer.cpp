#include "conversion/parallel_file_writer.h"

#include <exception>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

#include "conversion/file_io.h"
#include "conversion/input_sequence.h"

std::string ParallelFileWriter::Run() {
  std::thread helper;
  try {
    helper = std::thread([this] { Work(); });
  } catch (const std::system_error&) {
    // No thread to be had (a process limit, say): the same job, alone.
  }
  Work();
  if (helper.joinable()) helper.join();
  // Running out of memory, say, is the caller's to report, not a failure of the output.
  if (m_exception) std::rethrow_exception(m_exception);
  return m_error;
}

void ParallelFileWriter::Fail(std::string reason) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (!m_failed) m_error = std::move(reason);
  m_failed = true;
}

void ParallelFileWriter::Work() {
  try {
    std::unique_ptr<unsigned char[]> input(new unsigned char[m_inputs.ReadSize()]);
    std::vector<char> output;
    Piece piece;
    for (;;) {
      unsigned long long offset;
      size_t size;
      {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_failed || !m_inputs.Next(input.get(), piece)) return;
        size = piece.size;
        offset = m_offset;
        m_offset += size;
      }
      if (output.size() < size + kFormatOverrun) output.resize(size + kFormatOverrun);
      FormatPiece(piece, input.get(), m_inputs.Style(), output.data());
      if (!file_io::WriteAt(m_file, output.data(), size, offset)) {
        Fail(file_io::LastError());
        return;
      }
    }
  } catch (...) {
    // Nothing may escape a thread: the job stops, and Run() passes it on.
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_exception) m_exception = std::current_exception();
    m_failed = true;
  }
}
