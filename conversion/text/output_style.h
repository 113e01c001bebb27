// The settings that shape the text, resolved once for a whole job: bytes per line clamped, the
// comment switch, and the options for builds.
#pragma once

#include <cstddef>

#include "conversion/conversion.h"

struct OutputStyle {
  size_t bytesPerLine = 16;
  bool addComments = true;
  BuildOptions build;

  static OutputStyle From(const ConversionSettings& settings) {
    return {static_cast<size_t>(ClampBytesPerLine(settings.bytesPerLine)), settings.addComments,
            settings.build};
  }
  bool Strings() const { return build.form == OutputForm::String; }
};
