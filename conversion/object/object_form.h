// The object form: every input in one relocatable object file for a target's linker, so that no
// compiler reads the data.
#pragma once

#include <string>
#include <vector>

#include "conversion/conversion.h"
#include "conversion/output_sink.h"

// Writes the object to settings.outputPath through OutputFile: put in place only when complete.
ConversionResult ConvertToObject(const ConversionSettings& settings,
                                 const std::vector<std::string>& inputs);

// The same into a sink the caller owns (standard output).
ConversionResult ConvertToObject(OutputSink& sink, const ConversionSettings& settings,
                                 const std::vector<std::string>& inputs);
