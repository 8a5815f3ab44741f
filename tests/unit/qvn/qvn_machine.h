// SPDX-License-Identifier: MIT
// A Corvallent1,1 machine with everything in place for a QVN launch, and a controller on it; plus
// readers for what the controller did: the dialog codes it sent, its console lines without the
// dialog lines, and the alerts.
#pragma once

#include <string>
#include <vector>

#include "qvn/qvn_updater_controller.h"
#include "tests/fakes/controller_rig.h"

namespace qvn::testing {

// The bundle's resources, where the fake host's resource lookup finds them.
inline const std::string kResources = "/Applications/QVN Firmware Update.bnd/Contents/Resources/";
inline const std::string kPayload41 = kResources + "r41.qvn";
inline const std::string kPayload57 = kResources + "r57.qvn";
inline const std::string kFlasher = kResources + "QvnFlasher.efi";

inline std::vector<std::uint8_t> Bytes(const std::string& text) {
  return std::vector<std::uint8_t>(text.begin(), text.end());
}

struct QvnRig : ControllerRig<QVNUpdaterController> {
  QvnRig() {
    host.entries["DeviceTree:/"] = Dictionary({{"model", DataString("Corvallent1,1")}});
    host.services["VorlixQVN"] = Dictionary({{"qvn-version", Text("1.23f17")}});
    host.services["VorlixEFINVRAM"] = Dictionary({});  // no last-flash record yet
    host.files[kPayload41].contents = Bytes("# Version: 1.23f20\n\x01\x02payload");
    host.files[kPayload57].contents = Bytes("# Version: 1.34f8\n\x01\x02payload");
    host.files[kFlasher].contents = Bytes("flasher");
  }

  // A controller as the launch leaves it before its hooks run.
  QVNUpdaterController& MakeLaunched() {
    QVNUpdaterController& c = Make();
    c.fAppNameString = "updater";
    c.fAppVersString = "1.0";
    return c;
  }

  // The codes sent to showDialog through the object, in order.
  std::vector<DialogCode> DialogCodes() const {
    const std::string prefix = "QVNUpdaterController::showDialog:";
    std::vector<DialogCode> codes;
    for (const auto& line : host.consoleLog)
      if (line.starts_with(prefix)) codes.push_back(std::stoi(line.substr(prefix.size())));
    return codes;
  }

  // The console lines other than the dialog dispatch lines.
  std::vector<std::string> OwnLog() const {
    std::vector<std::string> lines;
    for (const auto& line : host.consoleLog)
      if (line.find("UpdaterController::showDialog:") == std::string::npos) lines.push_back(line);
    return lines;
  }
};

}  // namespace qvn::testing
