// The inputs of one job read in order, a piece at a time: each piece is a run of whole lines of
// one input, with that input's opening lines when it starts it and its closing lines when it
// ends it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "conversion/conversion.h"
#include "conversion/files/file_io.h"
#include "conversion/text/output_style.h"

// What a piece's buffer needs beyond Piece::size: the formatters store whole table rows.
constexpr size_t kFormatOverrun = 4;

struct Piece {
  std::string header;  // empty unless the piece starts an input (the first one: with the preamble)
  std::string footer;  // empty unless the piece ends an input
  size_t bytes = 0;    // input bytes read for it
  size_t size = 0;     // what FormatPiece writes for it, exactly
  bool last = false;   // the input ends with it
};

// Writes the piece's header, lines and footer to `out` (size + kFormatOverrun bytes); returns
// the end.
char* FormatPiece(const Piece& piece, const unsigned char* input, const OutputStyle& style,
                  char* out);

class InputSequence {
 public:
  // Records every input it skips or cuts short, and every array it writes, in `result`.
  // `output` is the file being written (see OutputSink::FileIdentity), never to be read as an
  // input.
  InputSequence(const std::vector<std::string>& inputs, const OutputStyle& style,
                file_io::FileId output, ConversionResult& result);
  ~InputSequence();
  InputSequence(const InputSequence&) = delete;
  InputSequence& operator=(const InputSequence&) = delete;

  const OutputStyle& Style() const { return m_style; }

  // Input bytes per piece: whole lines only, so that every data line but an input's last holds
  // exactly N values. 128 KiB keeps each formatted piece near 1 MiB: large writes, small memory.
  size_t ReadSize() const { return m_readSize; }

  // A bound of a piece's size for short names and paths, to size output blocks with.
  size_t TypicalMaxPieceSize() const;

  // Reads the next piece into `buffer` (ReadSize() bytes). False once every input is done.
  bool Next(unsigned char* buffer, Piece& piece);

 private:
  bool OpenNext(Piece& piece);
  bool Close(Piece& piece);
  bool KnowLength();
  size_t Read(unsigned char* buffer, bool& failed);
  void CutShort(std::string reason);
  bool Shrank() const;
  void CheckLengthAtEnd();

  const std::vector<std::string>& m_inputs;
  const OutputStyle m_style;
  const size_t m_readSize;
  const file_io::FileId m_output;
  ConversionResult& m_result;
  size_t m_index = 0;
  file_io::Handle m_file = file_io::kNoFile;
  bool m_preambleWritten = false;
  bool m_closed = false;  // the closing piece (index, trailer) was given

  std::string m_name;             // the current input's array name
  unsigned long long m_read = 0;  // its bytes so far
  // A regular file's length when opened (the string form's opening declares it), or with the
  // string form, the length of what was read whole.
  unsigned long long m_length = 0;
  bool m_lengthKnown = false;
  // The string form's input ended before the length declared: the rest is written as zeros, so
  // that the literal, the declared length, the size symbol and the header agree.
  bool m_zeroFilling = false;
  // With the string form, an input whose length is not known in advance (a pipe, a device) is
  // read whole first, as its opening must declare the length.
  std::string m_whole;
  size_t m_wholeOffset = 0;
  bool m_fromWhole = false;
};
