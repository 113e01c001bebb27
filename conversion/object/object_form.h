// The object form: every input in one relocatable object file for a target's linker, so that no
// compiler reads the data.
#pragma once

#include <string>
#include <vector>

#include "conversion/conversion.h"
#include "conversion/files/output_sink.h"

class OutputFile;

// Writes the object into `file`, opened for settings.outputPath, which the caller puts in place
// when complete; `length` is how much was written.
ConversionResult ConvertToObject(OutputFile& file, const ConversionSettings& settings,
                                 const std::vector<std::string>& inputs,
                                 unsigned long long& length);

// The same into a sink the caller owns (standard output).
ConversionResult ConvertToObject(OutputSink& sink, const ConversionSettings& settings,
                                 const std::vector<std::string>& inputs);
