// A test of the main dialog: a scratch folder with inputs in in\ and the current directory in
// out\ (so that a relative output name such as the default "hex.cpp" lands there), and what the
// conversion core itself writes for given settings, to compare the dialog's output with.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "conversion/conversion.h"
#include "dialog_driver.h"
#include "resources/resource.h"
#include "win_test_support.h"

class DialogTest : public testing::Test {
 protected:
  void SetUp() override {
    char previous[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, previous);
    m_previousDir = previous;
    m_in = m_scratch.Path("in");
    m_out = m_scratch.Path("out");
    ASSERT_TRUE(CreateDirectoryA(m_in.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryA(m_out.c_str(), nullptr));
    ASSERT_TRUE(SetCurrentDirectoryA(m_out.c_str()));
  }
  void TearDown() override { SetCurrentDirectoryA(m_previousDir.c_str()); }

  // Writes in\NAME and returns its full path, as a drop would deliver it.
  std::string Input(const std::string& name, const std::string& bytes) {
    const std::string path = m_in + "\\" + name;
    wintest::WriteBytes(path, bytes);
    return path;
  }
  // Three inputs that exercise the format: every byte value over more than one line with a short
  // last line, printable text, and an empty file.
  std::vector<std::string> StandardInputs() {
    std::string all;
    for (int i = 0; i < 300; ++i) all += static_cast<char>((i * 7) & 0xFF);
    return {Input("all bytes.bin", all), Input("text.txt", "Hello, QUORVEL!\r\n\"quoted\" \\"),
            Input("empty.dat", "")};
  }

  // What the core writes for these settings and inputs (the output path only says where).
  std::string Expected(const std::string& outputName, int32_t bytesPerLine, bool comments,
                       const std::vector<std::string>& inputs) {
    ConversionSettings settings;
    settings.outputPath = m_scratch.Path("expected.out");
    settings.bytesPerLine = bytesPerLine;
    settings.addComments = comments;
    const auto result = ConvertFiles(settings, inputs);
    EXPECT_EQ(result.status, ConversionResult::Status::Written) << "for " << outputName;
    std::string bytes = wintest::ReadBytes(settings.outputPath);
    DeleteFileA(settings.outputPath.c_str());
    return bytes;
  }

  // The output folder's names: what Convert created there.
  std::vector<std::string> Outputs() const { return wintest::FolderNames(m_out); }

  wintest::ScratchDir m_scratch;
  std::string m_in;
  std::string m_out;
  std::string m_previousDir;
};

// Enough for the fields, the list and the check box to be compared before and after a command.
struct DialogState {
  std::vector<std::string> entries;
  std::string outputName;
  std::string bytesPerLine;
  bool comments;

  static DialogState Of(const DialogDriver& d) {
    return {d.Entries(), d.Text(IDC_OUTPUT_NAME), d.Text(IDC_BYTES_PER_LINE),
            d.Checked(IDC_ADD_COMMENT)};
  }
  bool operator==(const DialogState& other) const {
    return entries == other.entries && outputName == other.outputName &&
           bytesPerLine == other.bytesPerLine && comments == other.comments;
  }
};

inline std::ostream& operator<<(std::ostream& out, const DialogState& state) {
  out << "{" << state.entries.size() << " entries, \"" << state.outputName << "\", \""
      << state.bytesPerLine << "\", " << (state.comments ? "checked" : "unchecked") << "}";
  return out;
}
