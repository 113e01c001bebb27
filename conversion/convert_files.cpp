/*
 * Turns a list of input files into one output. An object form goes to ConvertToObject; any other
 * form is formatted piece by piece. ConvertFilesTo writes in order into a sink the caller
 * supplies. ConvertFiles opens the output file itself. If the file writes in order, it wraps the
 * handle in a DescriptorSink and reuses ConvertFilesTo; otherwise ParallelFileWriter writes at
 * computed offsets. Output errors become an OutputFailed result that carries the error text, and
 * the file is committed only when nothing failed.
 */
#include <memory>

#include "conversion/block_pipeline.h"
#include "conversion/conversion.h"
#include "conversion/file_io.h"
#include "conversion/input_sequence.h"
#include "conversion/object/object_form.h"
#include "conversion/output_file.h"
#include "conversion/output_sink.h"
#include "conversion/parallel_file_writer.h"

namespace {

// In order, through blocks that a second thread writes while the next one is formatted.
void ConvertInOrder(InputSequence& inputs, OutputSink& sink) {
  // One read buffer, sized once by ReadSize, that Next refills for every piece; it must outlive
  // the loop.
  std::unique_ptr<unsigned char[]> input(new unsigned char[inputs.ReadSize()]);
  BlockPipeline output(sink, inputs.TypicalMaxPieceSize(), sink.OverlapPays());
  Piece piece;
  // Checking Failed first stops reading input as soon as a block write has failed.
  while (!output.Failed() && inputs.Next(input.get(), piece)) {
    // The extra kFormatOverrun bytes let FormatPiece write past the piece's own size; Commit then
    // keeps only the count FormatPiece returns.
    char* const room = output.Reserve(piece.size + kFormatOverrun);
    output.Commit(FormatPiece(piece, input.get(), inputs.Style(), room));
  }
  // Finish hands over the last block; the caller learns of a failure from the sink, not from here.
  output.Finish();
}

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
  // An empty input list returns a default result without writing anything to the sink.
  if (inputs.empty()) return result;
  if (settings.build.form == OutputForm::Object) return ConvertToObject(sink, settings, inputs);
  InputSequence sequence(inputs, OutputStyle::From(settings), sink.FileIdentity(), result);
  ConvertInOrder(sequence, sink);
  // The sink's error replaces the whole result, so a failed write never reports Written.
  if (sink.Failed()) return OutputFailure(sink.Error());
  result.status = ConversionResult::Status::Written;
  return result;
}

// One path for every output: the file decides how it is opened and put in place; the job is
// written in order where the output has a position of its own, else at computed offsets.
ConversionResult ConvertFiles(const ConversionSettings& settings,
                              const std::vector<std::string>& inputs) {
  if (inputs.empty()) return {};
  if (settings.build.form == OutputForm::Object) return ConvertToObject(settings, inputs);
  OutputFile file;
  if (!file.Open(settings.outputPath)) return OutputFailure(file.Error());

  ConversionResult result;
  std::string failure;
  // InOrder outputs have a position of their own and take the sequential path; others are written
  // at offsets by ParallelFileWriter.
  if (file.InOrder()) {
    DescriptorSink sink(file.Handle());
    result = ConvertFilesTo(sink, settings, inputs);
  } else {
    InputSequence sequence(inputs, OutputStyle::From(settings), file_io::Identity(file.Handle()),
                           result);
    failure = ParallelFileWriter(file.Handle(), sequence).Run();
    // Set before the writer's outcome is checked; a non-empty failure below replaces this result.
    result.status = ConversionResult::Status::Written;
  }
  // A result that already failed is returned before Commit, so a partly written output is not put
  // in place.
  if (result.status == ConversionResult::Status::OutputFailed) return result;
  // Commit runs only when the write succeeded, and its own error becomes the failure.
  if (failure.empty() && !file.Commit()) failure = file.Error();
  return failure.empty() ? result : OutputFailure(std::move(failure));
}
