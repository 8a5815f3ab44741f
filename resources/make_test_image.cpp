// SPDX-License-Identifier: MIT
// Builds one test image of the bundle's resources from its description file.
//
// Usage: qvn-make-test-image DESCRIPTION OUTPUT
//
// A description holds "key: value" lines; lines starting with '#' and blank lines are comments.
//   header:     optional; written first, followed by one line feed (the payload's version header)
//   marker:     required; written next, followed by one zero byte: names the file a test image
//   body-bytes: how many pattern bytes follow the marker
//   seed:       the pattern's starting value, so that every build makes the same bytes
//
// The images are test firmware, not real firmware. The output is replaced atomically (temporary
// file, flush, rename), so an interrupted build never leaves half an image behind.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>

#include "support/decimal_digits.h"

namespace {

struct ImageDescription {
  std::optional<std::string> header;
  std::string marker;
  std::uint32_t bodyBytes = 0;
  std::uint32_t seed = 0;
};

bool Fail(const std::string& where, const std::string& what) {
  std::cerr << "qvn-make-test-image: " << where << ": " << what << '\n';
  return false;
}

std::optional<std::uint32_t> ParseCount(const std::string& text) {
  if (text.size() > 9) return std::nullopt;
  return qvn::DecimalDigitsValue(text);
}

// Sets one field from a "key: value" pair; false for an unknown key or a bad number.
bool Apply(const std::string& key, const std::string& value, ImageDescription& image) {
  if (key == "header") {
    image.header = value;
    return true;
  }
  if (key == "marker") {
    image.marker = value;
    return true;
  }
  if (key != "body-bytes" && key != "seed") return false;
  const std::optional<std::uint32_t> number = ParseCount(value);
  if (!number) return false;
  (key == "seed" ? image.seed : image.bodyBytes) = *number;
  return true;
}

bool ReadDescription(const std::string& path, ImageDescription& image) {
  std::ifstream in(path);
  if (!in) return Fail(path, "cannot be read");
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (line.empty() || line[0] == '#') continue;
    const std::string where = path + ":" + std::to_string(number);
    const std::size_t colon = line.find(": ");
    if (colon == std::string::npos) return Fail(where, "expected 'key: value'");
    if (!Apply(line.substr(0, colon), line.substr(colon + 2), image)) {
      return Fail(where, "unknown key or bad number '" + line + "'");
    }
  }
  if (image.marker.empty()) return Fail(path, "no marker");
  return true;
}

std::string ImageBytes(const ImageDescription& image) {
  std::string bytes;
  if (image.header) bytes += *image.header + '\n';
  bytes += image.marker;
  bytes += '\0';
  // A fixed linear congruential sequence: every byte value occurs, zero and line feed included.
  std::uint32_t state = image.seed;
  for (std::uint32_t i = 0; i < image.bodyBytes; ++i) {
    state = state * 1664525u + 1013904223u;
    bytes += static_cast<char>(state >> 24);
  }
  return bytes;
}

bool WriteAtomically(const std::filesystem::path& output, const std::string& bytes) {
  std::filesystem::path temporary = output;
  temporary += ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    if (!out) return Fail(temporary.string(), "cannot be written");
  }
  std::error_code error;
  std::filesystem::rename(temporary, output, error);
  if (error) {
    std::filesystem::remove(temporary, error);
    return Fail(output.string(), "cannot be replaced");
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: qvn-make-test-image DESCRIPTION OUTPUT\n";
    return 2;
  }
  ImageDescription image;
  if (!ReadDescription(argv[1], image)) return 1;
  return WriteAtomically(argv[2], ImageBytes(image)) ? 0 : 1;
}
