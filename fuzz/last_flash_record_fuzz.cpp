// SPDX-License-Identifier: MIT
// The last-flash record: any bytes under "QvnFlasherResult" are reported or ignored, and a record
// the simulated flasher writes reads back, through machine.json's hex form, as the same fields.
#include <string>

#include "fuzz/fuzz_target.h"
#include "machine/machine_config.h"
#include "tests/unit/qvn/qvn_machine.h"
#include "tools/firmware/flasher_record.h"

namespace {

// The raw input becomes the registry value itself, with no length or format check, so empty, short
// and oversized records all reach getQvnUtilResult.
void CheckUpdaterReading(const std::uint8_t* data, std::size_t size) {
  using namespace qvn::testing;
  QvnRig rig;
  rig.host.services["VorlixEFINVRAM"] =
      Dictionary({{"QvnFlasherResult", Data(std::vector<std::uint8_t>(data, data + size))}});
  qvn::QVNUpdaterController& controller = rig.MakeLaunched();
  rig.Ends([&] { controller.getQvnUtilResult(); });
}

// Walks from the last byte down, so bytes[0] ends up lowest: 34 12 gives 0x1234. A count of 0
// gives 0, and 8 is the most that fits the result.
std::uint64_t LittleEndian(const std::uint8_t* bytes, std::size_t count) {
  std::uint64_t value = 0;
  for (std::size_t i = count; i-- > 0;) value = (value << 8) | bytes[i];
  return value;
}

void CheckFlasherRecordRoundTrip(const std::uint8_t* data, std::size_t size) {
  // Two bytes make the line and eight the error; a shorter input only exercises the updater's
  // reading.
  if (size < 10) return;
  const auto line = static_cast<std::uint16_t>(LittleEndian(data, 2));
  const std::uint64_t error = LittleEndian(data + 2, 8);
  const qvn::QVNUpdaterResult record = qvn::MakeFlasherRecord(line, error);
  // Checked before the JSON step, so that a later mismatch points at the hex form or the parser.
  FUZZ_CHECK(record.line() == line && record.error() == error);

  const std::string machine =
      R"({"registry": {"services": {"VorlixEFINVRAM": {"QvnFlasherResult": {"data": ")" +
      qvn::tools::RecordToHex(record) + R"("}}}}})";
  const auto config = qvn::machine::ParseMachineConfig(machine, "machine.json");
  FUZZ_CHECK(config.has_value());
  const qvn::RegistryValue* stored =
      config->registry.services.at("VorlixEFINVRAM").Find("QvnFlasherResult");
  FUZZ_CHECK(stored != nullptr && stored->kind == qvn::kRegistryKindData);
  // The four-iterator form compares lengths too, so a shortened or padded record fails.
  FUZZ_CHECK(std::equal(stored->data.begin(), stored->data.end(), record.bytes.begin(),
                        record.bytes.end()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CheckUpdaterReading(data, size);
  CheckFlasherRecordRoundTrip(data, size);
  return 0;
}
