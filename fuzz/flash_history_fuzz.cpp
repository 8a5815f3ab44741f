// DIR/flash-history.jsonl: any bytes give one entry or one damaged line per line, an entry reads
// back from its own line as the same entry, and the table a person reads holds no control bytes.
#include <algorithm>
#include <string>

#include "fuzz/fuzz_target.h"
#include "tools/flash_history.h"
#include "tools/history_text.h"

namespace {

std::size_t LineCount(std::string_view text) {
  const auto feeds = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
  return feeds + (!text.empty() && text.back() != '\n' ? 1 : 0);
}

bool Printable(const std::string& table) {
  return std::none_of(table.begin(), table.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return c != '\n' && (byte < 0x20 || byte == 0x7f);
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = qvn::fuzz::AsText(data, size);
  const qvn::tools::FlashHistory history = qvn::tools::ParseFlashHistory(text);
  FUZZ_CHECK(history.entries.size() + history.damaged.size() == LineCount(text));
  for (const auto& entry : history.entries) {
    const auto again = qvn::tools::ParseFlashHistory(qvn::tools::HistoryLine(entry) + "\n");
    FUZZ_CHECK(again.damaged.empty() && again.entries.size() == 1 &&
               again.entries.front() == entry);
  }
  const std::string table = qvn::tools::HistoryTable(history);
  FUZZ_CHECK(!table.empty() && table.back() == '\n' && Printable(table));
  return 0;
}
