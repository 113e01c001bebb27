#include "conversion/job/input_sequence.h"

#include <algorithm>
#include <cstring>

#include "conversion/files/file_io.h"
#include "conversion/index/index_source.h"
#include "conversion/text/array_format.h"
#include "conversion/text/declarations.h"
#include "conversion/text/string_format.h"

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

InputSequence::InputSequence(const std::vector<std::string>& inputs, const OutputStyle& style,
                             file_io::FileId output, ConversionResult& result)
    : m_inputs(inputs),
      m_style(style),
      m_readSize(kReadTarget / style.bytesPerLine * style.bytesPerLine),
      m_output(output),
      m_result(result) {}

InputSequence::~InputSequence() {
  if (m_file != file_io::kNoFile) file_io::Close(m_file);
}

size_t InputSequence::TypicalMaxPieceSize() const {
  const size_t lines =
      m_style.Strings()
          ? string_format::MaxLinesSize(m_readSize, m_style.bytesPerLine)
          : array_format::MaxLinesSize(m_readSize, m_style.bytesPerLine, m_style.addComments);
  return lines + declarations::MaxClosingSize(64);
}

// Finds the current input's length: a regular file's, from where it is read on; with the string
// form, whose opening declares it, anything else (and files such as those of /proc that say 0)
// is read whole first.
bool InputSequence::KnowLength() {
  m_lengthKnown = file_io::RegularFileRemaining(m_file, m_length) && m_length != 0;
  m_fromWhole = m_style.Strings() && !m_lengthKnown;
  if (!m_fromWhole) return true;
  m_whole.clear();
  m_wholeOffset = 0;
  bool failed = false;
  for (;;) {
    const size_t before = m_whole.size();
    m_whole.resize(before + m_readSize);
    const size_t got = file_io::ReadFull(m_file, reinterpret_cast<unsigned char*>(&m_whole[before]),
                                         m_readSize, failed);
    m_whole.resize(before + got);
    if (failed || got < m_readSize) break;
  }
  m_length = m_whole.size();
  return !failed;
}

void InputSequence::CutShort(std::string reason) {
  m_result.problems.push_back(
      {m_index, m_inputs[m_index], EntryProblem::Kind::CutShort, std::move(reason)});
}

// Whether a regular file that ended before its length when opened shrank, rather than having a
// size that was never its length (as files of /sys have): it then ends where it was read to.
bool InputSequence::Shrank() const {
  unsigned long long left = 0;
  return !file_io::RegularFileRemaining(m_file, left) || left == 0;
}

// A regular file that changed length while it was read is told, in its own terms: the array
// form holds what the file delivered; the string form the length it declared.
void InputSequence::CheckLengthAtEnd() {
  if (!m_lengthKnown || m_zeroFilling) return;
  unsigned long long more = 0;
  if (m_read < m_length && Shrank()) {
    CutShort("the file shrank while it was read: " + std::to_string(m_read) + " of its " +
             std::to_string(m_length) + " bytes");
  } else if (m_style.Strings() && file_io::RegularFileRemaining(m_file, more) && more > 0) {
    CutShort("the file grew while it was read: only the " + std::to_string(m_length) +
             " bytes it had when opened were converted");
  }
}

bool InputSequence::OpenNext(Piece& piece) {
  for (; m_index < m_inputs.size(); ++m_index) {
    const std::string& path = m_inputs[m_index];
    const std::string& source = m_style.build.ReadPath(m_index, path);
    m_file = source == "-" ? file_io::OpenStandardInput() : file_io::OpenForReading(source);
    if (m_file == file_io::kNoFile) {
      m_result.problems.push_back(
          {m_index, path, EntryProblem::Kind::Skipped, file_io::LastError()});
      continue;
    }
    if (m_output.Known() && file_io::Identity(m_file) == m_output) {
      file_io::Close(m_file);
      m_file = file_io::kNoFile;
      m_result.problems.push_back(
          {m_index, path, EntryProblem::Kind::Skipped, "input file is output file"});
      continue;
    }
    m_name = m_style.build.names.empty() ? ArrayName(path) : m_style.build.names[m_index];
    m_read = 0;
    m_length = 0;
    m_zeroFilling = false;
    if (!KnowLength()) CutShort(file_io::LastError());
    if (!m_preambleWritten) {
      piece.header = declarations::Preamble(m_style);
      m_preambleWritten = true;
    }
    piece.header += declarations::Opening(m_style, m_name, path, m_length);
    return true;
  }
  return false;
}

// The index, as a last piece of no input bytes, once every input is done: it lists the arrays
// actually written, so an input skipped on the way has no entry rather than a dangling one.
// One piece more, of text alone, after the last input: the index, then the end of what the
// preamble began.
bool InputSequence::Close(Piece& piece) {
  if (m_closed) return false;
  m_closed = true;
  const BuildOptions& build = m_style.build;
  if (!build.indexName.empty()) {
    if (!m_preambleWritten) piece.header = declarations::Preamble(m_style);
    m_preambleWritten = true;
    piece.header +=
        index_source::Definitions(build, m_result.arrays);
  }
  if (m_preambleWritten) piece.header += declarations::Trailer(m_style);
  piece.bytes = 0;
  piece.last = false;
  piece.size = piece.header.size();
  return !piece.header.empty();
}

size_t InputSequence::Read(unsigned char* buffer, bool& failed) {
  failed = false;
  if (m_fromWhole) {
    const size_t count = std::min(m_readSize, m_whole.size() - m_wholeOffset);
    std::memcpy(buffer, m_whole.data() + m_wholeOffset, count);
    m_wholeOffset += count;
    return count;
  }
  if (!m_style.Strings()) return file_io::ReadFull(m_file, buffer, m_readSize, failed);
  // The string form reads no more than its opening declared, and gives no fewer bytes: once the
  // file ends early, the rest of the declared length is zeros, and that is told.
  const size_t wanted =
      static_cast<size_t>(std::min<unsigned long long>(m_readSize, m_length - m_read));
  size_t got = 0;
  if (!m_zeroFilling) {
    got = file_io::ReadFull(m_file, buffer, wanted, failed);
    if (got < wanted) {
      m_zeroFilling = true;
      const std::string why = failed     ? file_io::LastError()
                              : Shrank() ? "the file shrank while it was read"
                                         : "the file ended sooner than its size said";
      CutShort(why + ", after " + std::to_string(m_read + got) + " of its " +
               std::to_string(m_length) + " bytes: the rest of the length declared is zeros");
      failed = false;
    }
  }
  std::memset(buffer + got, 0, wanted - got);
  return wanted;
}

bool InputSequence::Next(unsigned char* buffer, Piece& piece) {
  piece.header.clear();
  piece.footer.clear();
  if (m_file == file_io::kNoFile && !OpenNext(piece)) return Close(piece);
  bool failed = false;
  piece.bytes = Read(buffer, failed);
  m_read += piece.bytes;
  // A read error ends the input as its end would, after what was read; the caller is told.
  if (failed) CutShort(file_io::LastError());
  piece.last = failed || (m_style.Strings() ? m_read == m_length || piece.bytes == 0
                                            : piece.bytes < m_readSize);
  if (piece.last && !failed) CheckLengthAtEnd();
  const size_t lines =
      m_style.Strings()
          ? string_format::LinesSize(buffer, piece.bytes, m_style.bytesPerLine)
          : array_format::MaxLinesSize(piece.bytes, m_style.bytesPerLine, m_style.addComments) -
                array_format::kHexOverrun;
  if (piece.last) {
    WrittenArray array{m_name, m_read, m_read};
    if (m_index < m_style.build.stored.size()) {
      const StoredInput& stored = m_style.build.stored[m_index];
      array.method = stored.method;
      if (stored.method != Compression::Stored) array.original = stored.original;
    }
    piece.footer = declarations::Closing(m_style, array);
    m_result.arrays.push_back(std::move(array));
    file_io::Close(m_file);
    m_file = file_io::kNoFile;
    m_whole = std::string();
    ++m_index;
  }
  piece.size = piece.header.size() + lines + piece.footer.size();
  return true;
}
