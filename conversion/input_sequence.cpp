#include "conversion/input_sequence.h"

#include "conversion/array_format.h"
#include "conversion/file_io.h"

namespace {

constexpr size_t kReadTarget = 128 * 1024;

}  // namespace

size_t Piece::Size(size_t bytesPerLine, bool addComments) const {
  return header.size() + array_format::MaxLinesSize(bytes, bytesPerLine, addComments) -
         array_format::kHexOverrun + (last ? array_format::kFooter.size() : 0);
}

char* FormatPiece(const Piece& piece, const unsigned char* input, size_t bytesPerLine,
                  bool addComments, char* out) {
  out = std::copy(piece.header.begin(), piece.header.end(), out);
  out = array_format::FormatLines(input, piece.bytes, bytesPerLine, addComments, out);
  if (piece.last) out = std::copy(array_format::kFooter.begin(), array_format::kFooter.end(), out);
  return out;
}

InputSequence::InputSequence(const std::vector<std::string>& inputs, size_t bytesPerLine,
                             bool addComments, file_io::FileId output,
                             std::vector<EntryProblem>& problems)
    : m_inputs(inputs),
      m_addComments(addComments),
      m_readSize(kReadTarget / bytesPerLine * bytesPerLine),
      m_output(output),
      m_problems(problems) {}

InputSequence::~InputSequence() {
  if (m_file != file_io::kNoFile) file_io::Close(m_file);
}

bool InputSequence::OpenNext(Piece& piece) {
  for (; m_index < m_inputs.size(); ++m_index) {
    const std::string& path = m_inputs[m_index];
    m_file = file_io::OpenForReading(path);
    if (m_file == file_io::kNoFile) {
      m_problems.push_back({m_index, path, EntryProblem::Kind::Skipped, file_io::LastError()});
      continue;
    }
    if (m_output.Known() && file_io::Identity(m_file) == m_output) {
      file_io::Close(m_file);
      m_file = file_io::kNoFile;
      m_problems.push_back(
          {m_index, path, EntryProblem::Kind::Skipped, "input file is output file"});
      continue;
    }
    piece.header = array_format::Header(MakeIdentifier(path), path, m_addComments);
    return true;
  }
  return false;
}

bool InputSequence::Next(unsigned char* buffer, Piece& piece) {
  piece.header.clear();
  if (m_file == file_io::kNoFile && !OpenNext(piece)) return false;
  bool failed = false;
  piece.bytes = file_io::ReadFull(m_file, buffer, m_readSize, failed);
  // A read error ends the input as its end would, after what was read; the caller is told.
  if (failed) {
    m_problems.push_back(
        {m_index, m_inputs[m_index], EntryProblem::Kind::CutShort, file_io::LastError()});
  }
  piece.last = failed || piece.bytes < m_readSize;
  if (piece.last) {
    file_io::Close(m_file);
    m_file = file_io::kNoFile;
    ++m_index;
  }
  return true;
}
