#include <memory>

#include "conversion/block_pipeline.h"
#include "conversion/conversion.h"
#include "conversion/file_io.h"
#include "conversion/input_sequence.h"
#include "conversion/output_sink.h"
#include "conversion/parallel_file_writer.h"

namespace {

// In order, through blocks that a second thread writes while the next one is formatted.
void ConvertInOrder(InputSequence& inputs, OutputSink& sink) {
  std::unique_ptr<unsigned char[]> input(new unsigned char[inputs.ReadSize()]);
  BlockPipeline output(sink, inputs.TypicalMaxPieceSize(), sink.OverlapPays());
  Piece piece;
  while (!output.Failed() && inputs.Next(input.get(), piece)) {
    char* const room = output.Reserve(piece.size + kFormatOverrun);
    output.Commit(FormatPiece(piece, input.get(), inputs.Style(), room));
  }
  output.Finish();
}

// A descriptor the sink owns; Close() reports the failures that only show at the end.
class OwnedFileSink : public DescriptorSink {
 public:
  explicit OwnedFileSink(int fd) : DescriptorSink(fd), m_fd(fd) {}
  ~OwnedFileSink() override {
    if (m_fd >= 0) file_io::Close(m_fd);
  }
  // False when anything written was lost, now or earlier.
  bool Close() {
    const bool closed = file_io::Close(m_fd);
    m_fd = -1;
    return closed ? !Failed() : Fail(file_io::LastError());
  }

 private:
  int m_fd;
};

ConversionResult OutputFailure(std::string reason) {
  ConversionResult result;
  result.status = ConversionResult::Status::OutputFailed;
  result.outputError = std::move(reason);
  return result;
}

}  // namespace

int32_t ClampBytesPerLine(int32_t bytesPerLine) {
  if (bytesPerLine < kMinBytesPerLine) return kMinBytesPerLine;
  if (bytesPerLine > kMaxBytesPerLine) return kMaxBytesPerLine;
  return bytesPerLine;
}

ConversionResult ConvertFilesTo(OutputSink& sink, const ConversionSettings& settings,
                                const std::vector<std::string>& inputs) {
  ConversionResult result;
  if (inputs.empty()) return result;
  InputSequence sequence(inputs, OutputStyle::From(settings), sink.FileIdentity(), result);
  ConvertInOrder(sequence, sink);
  if (sink.Failed()) return OutputFailure(sink.Error());
  result.status = ConversionResult::Status::Written;
  return result;
}

ConversionResult ConvertFiles(const ConversionSettings& settings,
                              const std::vector<std::string>& inputs) {
  if (inputs.empty()) return {};
  const std::string& requested = settings.outputPath;
  const file_io::PathKind kind = file_io::Classify(requested);

  // Devices and pipes cannot be replaced, only written to.
  if (kind == file_io::PathKind::Other) {
    const int fd = file_io::OpenForWriting(requested);
    if (fd < 0) return OutputFailure(file_io::LastError());
    OwnedFileSink sink(fd);
    ConversionResult result = ConvertFilesTo(sink, settings, inputs);
    return sink.Close() ? result : OutputFailure(sink.Error());
  }

  // A file is written beside its final name and put in place only when complete, so a failed
  // run leaves the previous output as it was.
  const std::string target = file_io::ResolveLinks(requested);
  if (kind == file_io::PathKind::RegularFile && !file_io::IsWritable(target)) {
    return OutputFailure(file_io::LastError());
  }
  std::string temporary;
  const int fd = file_io::CreateSibling(target, temporary);
  if (fd < 0) return OutputFailure(file_io::LastError());
  if (kind == file_io::PathKind::RegularFile) file_io::CopyPermissions(target, fd);

  OwnedFileSink sink(fd);
  ConversionResult result;
  std::string failure;
  if (file_io::kCanWriteAt) {
    InputSequence sequence(inputs, OutputStyle::From(settings), 0, result);
    failure = ParallelFileWriter(fd, sequence).Run();
    result.status = ConversionResult::Status::Written;
  } else {
    result = ConvertFilesTo(sink, settings, inputs);
  }
  if (failure.empty() && !sink.Close()) failure = sink.Error();
  if (failure.empty() && !file_io::Replace(temporary, target)) failure = file_io::LastError();
  if (!failure.empty()) {
    file_io::Remove(temporary);
    return OutputFailure(std::move(failure));
  }
  return result;
}
