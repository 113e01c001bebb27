/*
 * Reads a job's inputs in turn and hands them out as pieces, each holding one read of input bytes
 * plus the text that goes around it. OpenNext opens the next readable input, skipping any that
 * fail to open or are the output itself, and puts the preamble (first input only) and that input's
 * opening into the piece's header. Next reads bytes, works out the piece's size, and when an input
 * ends adds its closing and records the array. After the last input, one extra text-only piece
 * carries the trailer. FormatPiece then writes a piece's header, lines and footer.
 */
#include "conversion/input_sequence.h"

#include <algorithm>
#include <cstring>

#include "conversion/array_format.h"
#include "conversion/declarations.h"
#include "conversion/file_io.h"
#include "conversion/string_format.h"

namespace {

constexpr size_t kReadTarget = 128 * 1024;

}  // namespace

char* FormatPiece(const Piece& piece, const unsigned char* input, const OutputStyle& style,
                  char* out) {
  out = std::copy(piece.header.begin(), piece.header.end(), out);
  out = style.Strings() ? string_format::FormatLines(input, piece.bytes, style.bytesPerLine, out)
                        : array_format::FormatLines(input, piece.bytes, style.bytesPerLine,
                                                    style.addComments, out);
  return std::copy(piece.footer.begin(), piece.footer.end(), out);
}

// The read size is rounded down to whole lines: with 12 bytes per line, 131072 / 12 * 12 gives
// 131064.
InputSequence::InputSequence(const std::vector<std::string>& inputs, const OutputStyle& style,
                             file_io::FileId output, ConversionResult& result)
    : m_inputs(inputs),
      m_style(style),
      m_readSize(kReadTarget / style.bytesPerLine * style.bytesPerLine),
      m_output(output),
      m_result(result) {}

// An input is still open here only if the sequence is dropped before that input ends.
InputSequence::~InputSequence() {
  if (m_file != file_io::kNoFile) file_io::Close(m_file);
}

// Covers the lines of a full read plus a closing; a header is not counted, so a piece that opens
// an input can be larger.
size_t InputSequence::TypicalMaxPieceSize() const {
  const size_t lines =
      m_style.Strings()
          ? string_format::MaxLinesSize(m_readSize, m_style.bytesPerLine)
          : array_format::MaxLinesSize(m_readSize, m_style.bytesPerLine, m_style.addComments);
  return lines + declarations::MaxClosingSize(64);
}

// Finds the current input's length for the string form's opening: a regular file's size, or,
// for anything else (and files such as those of /proc that say 0), everything it delivers.
bool InputSequence::KnowLength() {
  // A size of 0 is not trusted, so such a file is read to its end like a pipe.
  m_fromWhole = !file_io::RegularFileSize(m_file, m_length) || m_length == 0;
  if (!m_fromWhole) return true;
  m_whole.clear();
  m_wholeOffset = 0;
  bool failed = false;
  for (;;) {
    const size_t before = m_whole.size();
    // The buffer grows by a full read, then shrinks back to what was actually read, so m_whole
    // holds only real bytes.
    m_whole.resize(before + m_readSize);
    const size_t got = file_io::ReadFull(m_file, reinterpret_cast<unsigned char*>(&m_whole[before]),
                                         m_readSize, failed);
    m_whole.resize(before + got);
    if (failed || got < m_readSize) break;
  }
  m_length = m_whole.size();
  // On failure, m_length is what was read before the error; the opening declares that length and
  // the caller records the input as cut short.
  return !failed;
}

bool InputSequence::OpenNext(Piece& piece) {
  for (; m_index < m_inputs.size(); ++m_index) {
    const std::string& path = m_inputs[m_index];
    m_file = path == "-" ? file_io::OpenStandardInput() : file_io::OpenForReading(path);
    if (m_file == file_io::kNoFile) {
      m_result.problems.push_back(
          {m_index, path, EntryProblem::Kind::Skipped, file_io::LastError()});
      continue;
    }
    // Skips the file being written, which would otherwise be read while it grows.
    if (m_output.Known() && file_io::Identity(m_file) == m_output) {
      file_io::Close(m_file);
      m_file = file_io::kNoFile;
      m_result.problems.push_back(
          {m_index, path, EntryProblem::Kind::Skipped, "input file is output file"});
      continue;
    }
    // When names are given, they are indexed like the inputs, so a skipped input uses up its name.
    m_name = m_style.build.names.empty() ? ArrayName(path) : m_style.build.names[m_index];
    m_read = 0;
    m_length = 0;
    m_fromWhole = false;
    // The string form's opening states the length, so the length has to be known before the
    // opening is built.
    if (m_style.Strings() && !KnowLength()) {
      m_result.problems.push_back(
          {m_index, path, EntryProblem::Kind::CutShort, file_io::LastError()});
    }
    if (!m_preambleWritten) {
      piece.header = declarations::Preamble(m_style);
      m_preambleWritten = true;
    }
    piece.header += declarations::Opening(m_style, m_name, path, m_length);
    return true;
  }
  return false;
}

size_t InputSequence::Read(unsigned char* buffer, bool& failed) {
  failed = false;
  if (m_fromWhole) {
    // Serves the buffered copy one read size at a time; once it is used up this returns 0, which
    // ends the input.
    const size_t count = std::min(m_readSize, m_whole.size() - m_wholeOffset);
    std::memcpy(buffer, m_whole.data() + m_wholeOffset, count);
    m_wholeOffset += count;
    return count;
  }
  // The string form reads no more than its opening declared.
  const size_t wanted =
      m_style.Strings()
          ? static_cast<size_t>(std::min<unsigned long long>(m_readSize, m_length - m_read))
          : m_readSize;
  return file_io::ReadFull(m_file, buffer, wanted, failed);
}

bool InputSequence::Next(unsigned char* buffer, Piece& piece) {
  piece.header.clear();
  piece.footer.clear();
  if (m_file == file_io::kNoFile && !OpenNext(piece)) {
    // Without a preamble no input was ever opened, so there is nothing to close with a trailer.
    if (!m_preambleWritten || m_trailerWritten) return false;
    // One piece more, of text alone, ends what the preamble began.
    m_trailerWritten = true;
    piece.header = declarations::Trailer(m_style);
    piece.bytes = 0;
    piece.last = false;
    piece.size = piece.header.size();
    return !piece.header.empty();
  }
  bool failed = false;
  piece.bytes = Read(buffer, failed);
  m_read += piece.bytes;
  // A read error ends the input as its end would, after what was read; the caller is told.
  if (failed) {
    m_result.problems.push_back(
        {m_index, m_inputs[m_index], EntryProblem::Kind::CutShort, file_io::LastError()});
  }
  // An array input ends on a short read. One exactly 2 × m_readSize bytes long therefore ends with
  // a third piece of 0 bytes, which still carries the footer.
  piece.last = failed || (m_style.Strings() ? m_read == m_length || piece.bytes == 0
                                            : piece.bytes < m_readSize);
  if (piece.last && !failed && m_style.Strings() && m_read != m_length) {
    m_result.problems.push_back({m_index, m_inputs[m_index], EntryProblem::Kind::CutShort,
                                 "the file shrank while it was read"});
  }
  // String lines depend on the byte values, so they are measured from the buffer; array lines
  // depend on the count alone.
  const size_t lines =
      m_style.Strings()
          ? string_format::LinesSize(buffer, piece.bytes, m_style.bytesPerLine)
          : array_format::MaxLinesSize(piece.bytes, m_style.bytesPerLine, m_style.addComments) -
                array_format::kHexOverrun;
  if (piece.last) {
    piece.footer = declarations::Closing(m_style, m_name, m_read);
    m_result.arrays.push_back({m_name, m_read});
    file_io::Close(m_file);
    m_file = file_io::kNoFile;
    // Assigning an empty string releases the buffer's memory, which clear() would keep.
    m_whole = std::string();
    ++m_index;
  }
  piece.size = piece.header.size() + lines + piece.footer.size();
  return true;
}
