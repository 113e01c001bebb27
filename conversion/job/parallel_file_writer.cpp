#include "conversion/job/parallel_file_writer.h"

#include <exception>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

#include "conversion/files/file_io.h"
#include "conversion/job/input_sequence.h"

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

// Holds the inputs for one worker from the moment it may read until it has taken the next piece's
// place in the file; hands them on however the read ends, a thrown exception included.
class ParallelFileWriter::ReadTurn {
 public:
  explicit ReadTurn(ParallelFileWriter& writer) : m_writer(writer) {
    std::unique_lock<std::mutex> lock(writer.m_mutex);
    writer.m_turn.wait(lock, [&writer] { return !writer.m_reading; });
    m_mine = !writer.m_failed && !writer.m_done;
    if (m_mine) writer.m_reading = true;
  }
  ~ReadTurn() {
    if (!m_mine) return;
    {
      std::lock_guard<std::mutex> lock(m_writer.m_mutex);
      m_writer.m_reading = false;
    }
    m_writer.m_turn.notify_one();
  }
  ReadTurn(const ReadTurn&) = delete;
  ReadTurn& operator=(const ReadTurn&) = delete;

  // False when there is nothing left to read, or the job has failed.
  bool Mine() const { return m_mine; }

  // The place in the file of a piece of `size` bytes, right after the previous one; `more` false
  // ends the job for both workers.
  unsigned long long Place(bool more, size_t size) {
    std::lock_guard<std::mutex> lock(m_writer.m_mutex);
    if (!more) {
      m_writer.m_done = true;
      return 0;
    }
    const unsigned long long offset = m_writer.m_offset;
    m_writer.m_offset += size;
    return offset;
  }

 private:
  ParallelFileWriter& m_writer;
  bool m_mine;
};

void ParallelFileWriter::Work() {
  try {
    std::unique_ptr<unsigned char[]> input(new unsigned char[m_inputs.ReadSize()]);
    std::vector<char> output;
    Piece piece;
    for (;;) {
      unsigned long long offset;
      {
        ReadTurn turn(*this);
        if (!turn.Mine()) return;
        const bool more = m_inputs.Next(input.get(), piece);
        offset = turn.Place(more, piece.size);
        if (!more) return;
      }
      const size_t size = piece.size;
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
