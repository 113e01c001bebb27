// The inputs of one job read in order, a piece at a time: each piece is a run of whole lines of
// one input, with that input's header when it starts it and its footer when it ends it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "conversion/conversion.h"
#include "conversion/file_io.h"

struct Piece {
  std::string header;  // empty unless the piece starts an input
  size_t bytes = 0;    // input bytes read for it
  bool last = false;   // the input ends with it: the footer follows the lines

  // What FormatPiece writes, exactly; its buffer needs array_format::kHexOverrun more.
  size_t Size(size_t bytesPerLine, bool addComments) const;
};

// Writes the piece's header, lines and footer to `out`; returns the end.
char* FormatPiece(const Piece& piece, const unsigned char* input, size_t bytesPerLine,
                  bool addComments, char* out);

class InputSequence {
 public:
  // Records every input it skips or cuts short in `problems`. `output` is the file being
  // written (see OutputSink::FileIdentity), never to be read as an input.
  InputSequence(const std::vector<std::string>& inputs, size_t bytesPerLine, bool addComments,
                file_io::FileId output, std::vector<EntryProblem>& problems);
  ~InputSequence();
  InputSequence(const InputSequence&) = delete;
  InputSequence& operator=(const InputSequence&) = delete;

  // Input bytes per piece: whole lines only, so that every data line but an input's last holds
  // exactly N values. 128 KiB keeps each formatted piece near 1 MiB: large writes, small memory.
  size_t ReadSize() const { return m_readSize; }

  // Reads the next piece into `buffer` (ReadSize() bytes). False once every input is done.
  bool Next(unsigned char* buffer, Piece& piece);

 private:
  bool OpenNext(Piece& piece);

  const std::vector<std::string>& m_inputs;
  const bool m_addComments;
  const size_t m_readSize;
  const file_io::FileId m_output;
  std::vector<EntryProblem>& m_problems;
  size_t m_index = 0;
  file_io::Handle m_file = file_io::kNoFile;
};
