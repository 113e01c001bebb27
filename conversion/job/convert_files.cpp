#include <memory>

#include "conversion/conversion.h"
#include "conversion/files/file_io.h"
#include "conversion/files/output_file.h"
#include "conversion/files/output_sink.h"
#include "conversion/index/index_source.h"
#include "conversion/job/block_pipeline.h"
#include "conversion/job/input_sequence.h"
#include "conversion/job/parallel_file_writer.h"
#include "conversion/object/object_form.h"
#include "conversion/text/declarations.h"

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

ConversionResult OutputFailure(std::string reason) {
  ConversionResult result;
  result.status = ConversionResult::Status::OutputFailed;
  result.outputError = std::move(reason);
  return result;
}

// No inputs is nothing to do, except for an index: a folder of optional files may be empty, and
// its index of no entries is still what the program links with.
bool NothingToWrite(const ConversionSettings& settings, const std::vector<std::string>& inputs) {
  return inputs.empty() && settings.build.indexName.empty();
}

}  // namespace

// The job composes the header: the arrays' declarations, then the index's, each from the layer
// that writes what they declare.
std::string DeclarationHeader(const BuildOptions& options, const std::vector<WrittenArray>& arrays,
                              std::string_view headerPath) {
  std::string text = declarations::ArrayHeader(options, arrays, headerPath);
  if (!options.indexName.empty()) text += index_source::Declarations(options.indexName);
  return text;
}

int32_t ClampBytesPerLine(int32_t bytesPerLine) {
  if (bytesPerLine < kMinBytesPerLine) return kMinBytesPerLine;
  if (bytesPerLine > kMaxBytesPerLine) return kMaxBytesPerLine;
  return bytesPerLine;
}

ConversionResult ConvertFilesTo(OutputSink& sink, const ConversionSettings& settings,
                                const std::vector<std::string>& inputs) {
  ConversionResult result;
  if (NothingToWrite(settings, inputs)) return result;
  if (settings.build.form == OutputForm::Object) return ConvertToObject(sink, settings, inputs);
  InputSequence sequence(inputs, OutputStyle::From(settings), sink.FileIdentity(), result);
  ConvertInOrder(sequence, sink);
  if (sink.Failed()) return OutputFailure(sink.Error());
  result.status = result.arrays.empty() && !inputs.empty() ? ConversionResult::Status::NothingRead
                                                           : ConversionResult::Status::Written;
  return result;
}

// One path for every output: the file decides how it is opened and put in place; the job is
// written in order where the output has a position of its own, else at computed offsets.
ConversionResult ConvertFiles(const ConversionSettings& settings,
                              const std::vector<std::string>& inputs, const std::string& headerPath,
                              const std::vector<CompanionText>& companions) {
  if (NothingToWrite(settings, inputs)) return {};
  OutputFile file;
  if (!file.Open(settings.outputPath)) return OutputFailure(file.Error());

  ConversionResult result;
  std::string failure;
  unsigned long long size = 0;
  if (settings.build.form == OutputForm::Object) {
    result = ConvertToObject(file, settings, inputs, size);
  } else if (file.InOrder()) {
    DescriptorSink sink(file.Handle());
    result = ConvertFilesTo(sink, settings, inputs);
  } else {
    InputSequence sequence(inputs, OutputStyle::From(settings), file_io::Identity(file.Handle()),
                           result);
    ParallelFileWriter writer(file.Handle(), sequence);
    failure = writer.Run();
    size = writer.Size();
    result.status = ConversionResult::Status::Written;
  }
  if (result.status == ConversionResult::Status::OutputFailed) return result;
  if (!failure.empty()) return OutputFailure(std::move(failure));
  // An empty file in place of the previous one would pass for a result: the file removes its
  // unused temporary instead, and the header is left as it was.
  if (result.arrays.empty() && !inputs.empty()) {
    result.status = ConversionResult::Status::NothingRead;
    return result;
  }

  // The header, the object form's index source and the companions describe the output: all are
  // complete before any replaces its previous file, and a failure of one leaves all as they were.
  std::vector<CompanionText> texts;
  if (!headerPath.empty()) {
    texts.push_back({headerPath, DeclarationHeader(settings.build, result.arrays, headerPath)});
  }
  if (!settings.build.indexSourcePath.empty()) {
    texts.push_back(
        {settings.build.indexSourcePath, index_source::Source(settings.build, result.arrays)});
  }
  texts.insert(texts.end(), companions.begin(), companions.end());
  std::vector<OutputFile> files(texts.size());
  const auto failedAt = [](const std::string& path, const OutputFile& companion) {
    ConversionResult failed = OutputFailure(companion.Error());
    failed.failedPath = path;
    return failed;
  };
  for (size_t i = 0; i < texts.size(); ++i) {
    if (!files[i].Open(texts[i].path) || !files[i].WriteWhole(texts[i].text) ||
        !files[i].Finish(texts[i].text.size())) {
      return failedAt(texts[i].path, files[i]);
    }
  }
  if (!file.Finish(size) || !file.Place()) return OutputFailure(file.Error());
  for (size_t i = 0; i < texts.size(); ++i) {
    if (!files[i].Place()) return failedAt(texts[i].path, files[i]);
  }
  return result;
}
