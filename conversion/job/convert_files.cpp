#include <algorithm>
#include <memory>

#include "conversion/conversion.h"
#include "conversion/files/file_io.h"
#include "conversion/files/output_file.h"
#include "conversion/files/output_sink.h"
#include "conversion/index/index_source.h"
#include "conversion/job/block_pipeline.h"
#include "conversion/job/input_sequence.h"
#include "conversion/job/parallel_file_writer.h"
#include "conversion/job/stored_inputs.h"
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

ConversionResult ConvertStoredTo(OutputSink& sink, const ConversionSettings& settings,
                                 const std::vector<std::string>& inputs);
ConversionResult ConvertStored(OutputFile& file, const ConversionSettings& settings,
                               const std::vector<std::string>& inputs,
                               const std::string& headerPath,
                               const std::vector<CompanionText>& companions);

// With --compress, the inputs are compressed first (see StoredInputs) and the job then writes
// from `stored`'s temporaries: a copy of the settings says where each input is read from.
ConversionSettings Compressed(const ConversionSettings& settings,
                              const std::vector<std::string>& inputs, file_io::FileId output,
                              StoredInputs& stored, std::vector<EntryProblem>& problems) {
  ConversionSettings job = settings;
  if (job.build.Prepared() && job.build.stored.empty()) {
    if (job.build.Compressing()) job.build.sizeSymbols = true;
    stored.Prepare(job.build, inputs, output, problems);
  }
  return job;
}

// The problems met while compressing come first for their input, then the job's own.
void AddProblems(ConversionResult& result, std::vector<EntryProblem> earlier) {
  if (earlier.empty()) return;
  earlier.insert(earlier.end(), result.problems.begin(), result.problems.end());
  std::stable_sort(earlier.begin(), earlier.end(),
                   [](const EntryProblem& a, const EntryProblem& b) { return a.index < b.index; });
  result.problems = std::move(earlier);
}

}  // namespace

// The job composes the header: the arrays' declarations, then the index's, each from the layer
// that writes what they declare.
std::string DeclarationHeader(const BuildOptions& options, const std::vector<WrittenArray>& arrays,
                              std::string_view headerPath) {
  std::string text = declarations::ArrayHeader(options, arrays, headerPath);
  if (!options.indexName.empty()) {
    text += index_source::Declarations(options);
  }
  return text;
}

int32_t ClampBytesPerLine(int32_t bytesPerLine) {
  if (bytesPerLine < kMinBytesPerLine) return kMinBytesPerLine;
  if (bytesPerLine > kMaxBytesPerLine) return kMaxBytesPerLine;
  return bytesPerLine;
}

ConversionResult ConvertFilesTo(OutputSink& sink, const ConversionSettings& given,
                                const std::vector<std::string>& inputs) {
  ConversionResult result;
  if (NothingToWrite(given, inputs)) return result;
  StoredInputs stored;
  std::vector<EntryProblem> compressing;
  const ConversionSettings settings =
      Compressed(given, inputs, sink.FileIdentity(), stored, compressing);
  result = ConvertStoredTo(sink, settings, inputs);
  AddProblems(result, std::move(compressing));
  return result;
}

namespace {

ConversionResult ConvertStoredTo(OutputSink& sink, const ConversionSettings& settings,
                                 const std::vector<std::string>& inputs) {
  ConversionResult result;
  if (settings.build.form == OutputForm::Object) return ConvertToObject(sink, settings, inputs);
  InputSequence sequence(inputs, OutputStyle::From(settings), sink.FileIdentity(), result);
  ConvertInOrder(sequence, sink);
  if (sink.Failed()) return OutputFailure(sink.Error());
  result.status = result.arrays.empty() && !inputs.empty() ? ConversionResult::Status::NothingRead
                                                           : ConversionResult::Status::Written;
  return result;
}

}  // namespace

// One path for every output: the file decides how it is opened and put in place; the job is
// written in order where the output has a position of its own, else at computed offsets.
ConversionResult ConvertFiles(const ConversionSettings& given,
                              const std::vector<std::string>& inputs, const std::string& headerPath,
                              const std::vector<CompanionText>& companions) {
  if (NothingToWrite(given, inputs)) return {};
  OutputFile file;
  if (!file.Open(given.outputPath)) return OutputFailure(file.Error());
  StoredInputs stored;
  std::vector<EntryProblem> compressing;
  const ConversionSettings settings =
      Compressed(given, inputs, file_io::Identity(file.Handle()), stored, compressing);
  ConversionResult result = ConvertStored(file, settings, inputs, headerPath, companions);
  AddProblems(result, std::move(compressing));
  return result;
}

namespace {

ConversionResult ConvertStored(OutputFile& file, const ConversionSettings& settings,
                               const std::vector<std::string>& inputs,
                               const std::string& headerPath,
                               const std::vector<CompanionText>& companions) {
  ConversionResult result;
  std::string failure;
  unsigned long long size = 0;
  if (settings.build.form == OutputForm::Object) {
    result = ConvertToObject(file, settings, inputs, size);
  } else if (file.InOrder()) {
    DescriptorSink sink(file.Handle());
    result = ConvertStoredTo(sink, settings, inputs);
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

}  // namespace
