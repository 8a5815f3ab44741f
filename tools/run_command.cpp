#include <stdlib.h>

#include <iostream>

#include "machine/machine_setup.h"
#include "machine/restart_hint.h"
#include "support/message_line.h"
#include "tools/child_process.h"
#include "tools/flash_presentation.h"
#include "tools/journey_recorder.h"
#include "tools/login_item_list.h"
#include "tools/machine_boot.h"
#include "tools/machine_command_line.h"
#include "tools/machine_commands.h"
#include "tools/machine_dir.h"
#include "tools/machine_hold.h"
#include "tools/machine_programs.h"
#include "tools/power_request.h"
#include "tools/tool_error.h"

namespace qvn::tools {
namespace {

constexpr int kMaxBoots = 10;

struct Launch {
  std::string what;  // "the updater", "login item NAME"
  std::filesystem::path bundle;
  std::vector<std::string> args;
};

struct RunRequest {
  MachineDir machine;
  Launch first;
  std::optional<int> flashSeconds;
  std::optional<std::filesystem::path> report;
  bool waitForMachine = false;
};

std::filesystem::path DefaultBundle() {
  return (OwnExecutable().parent_path() / ".." / "QVN Firmware Update.bnd").lexically_normal();
}

RunRequest ParseRun(const std::vector<std::string>& args) {
  CommandArguments read = ReadCommandArguments("run", args);
  const auto bundle = read.Value("--bundle");
  const auto seconds = read.Value("--flash-seconds");
  const auto report = read.Value("--report");
  return {
      MachineDir(std::filesystem::absolute(read.dir)),
      {"the updater", bundle && !bundle->empty() ? std::filesystem::path(*bundle) : DefaultBundle(),
       std::move(read.rest)},
      seconds ? std::optional<int>(ParseFlashSeconds(*seconds)) : std::nullopt,
      report ? std::optional<std::filesystem::path>(*report) : std::nullopt,
      read.Has("--wait")};
}

// Names, paths and outcomes come from the machine: the line is escaped and bounded.
void Step(const std::string& text) { std::cout << "[machine] " << MessageLine(text) << std::endl; }

// Runs one application of the machine; answers the power request it left, if any.
std::optional<PowerRequest> RunApplication(const MachineDir& machine, const Launch& launch,
                                           JourneyRecorder* recorder) {
  const std::filesystem::path executable = launch.bundle / "Contents" / "Halcyra" / "qvn-updater";
  Step("start " + launch.what + ": " + executable.string());
  if (recorder) recorder->BeginLaunch(launch.what, launch.bundle);
  const ChildEnd end = RunWithMachine(executable, launch.args, machine.dir());
  WaitForMachinePrograms(machine.dir(), Step);
  if (!end.exited || end.status != 0)
    throw ToolError(launch.what + " ended with " + DescribeEnd(end));
  auto request = ReadPowerRequest(machine);
  const std::string ended =
      launch.what + " ended (" + DescribeEnd(end) + "), " +
      (request ? request->requested + " requested by " + request->by : "nothing requested");
  Step(ended);
  if (recorder) recorder->EndStep(ended);
  return request;
}

std::vector<Launch> LoginItemLaunches(const MachineDir& machine) {
  std::vector<Launch> launches;
  for (const auto& item : ReadLoginItems(machine))
    launches.push_back({"login item \"" + item.name + "\"", item.path, {}});
  if (launches.empty()) Step("no login items to start");
  return launches;
}

}  // namespace

namespace {

// How the journey's boots show the flash; the updater runs under `run` from here on.
FlashPresentation StartJourney(const RunRequest& run) {
  FlashPresentation presentation = ChooseFlashPresentation(run.flashSeconds);
  setenv(machine::kMachineRunVariable, "1", 1);  // the updater then gives no hint on booting
  AdoptOrphans();
  return presentation;
}

}  // namespace

// The journey: launches, and a boot after each that asks for one, until nothing is requested.
int RunJourney(const RunRequest& run, const FlashPresentation& presentation,
               JourneyRecorder* recorder) {
  std::vector<Launch> launches{run.first};
  for (int boots = 0;; ++boots) {
    std::optional<PowerRequest> request;
    for (const Launch& launch : launches)
      if ((request = RunApplication(run.machine, launch, recorder))) break;
    if (!request) {
      Step("the journey ends");
      return kExitOk;
    }
    if (boots == kMaxBoots)
      throw ToolError("the machine has booted " + std::to_string(kMaxBoots) +
                      " times without the journey ending; stopping");
    if (recorder) recorder->BeginBoot();
    const std::string booted = BootMachine(run.machine, presentation.show());
    Step("boot " + std::to_string(boots + 1) + ": " + booted);
    if (recorder) recorder->EndStep(booted);
    launches = LoginItemLaunches(run.machine);
  }
}

namespace {

// A boot cut short is finished before anything runs, as the machine would at its next power-on;
// the report shows it as the journey's first boot.
void FinishBootCutShort(const MachineDir& machine, JourneyRecorder* recorder) {
  if (recorder && BootWasCutShort(machine)) {
    recorder->BeginBoot("the boot cut short, finished before the first launch");
    recorder->SetFromVersion(VersionBeforeCutShortBoot(machine));
  }
  if (const auto finished = FinishInterruptedBoot(machine)) {
    Step("boot: " + *finished);
    if (recorder) recorder->EndStep(*finished);
  }
}

}  // namespace

int RunCommand(const std::vector<std::string>& args) {
  const RunRequest run = ParseRun(args);
  const machine::MachineLock held = HoldMachine(run.machine.dir(), machine::LockMode::kExclusive,
                                                "qvn-machine run", run.waitForMachine);
  held.HandDownToChildren();  // the applications of the journey work under it
  LoadMachine(run.machine);
  machine::RemoveInterruptedWrites(run.machine.dir());
  if (!run.report) {
    FinishBootCutShort(run.machine, nullptr);
    return RunJourney(run, StartJourney(run), nullptr);
  }
  JourneyRecorder recorder(*run.report, run.machine);
  try {
    FinishBootCutShort(run.machine, &recorder);
    const int status = RunJourney(run, StartJourney(run), &recorder);
    recorder.Finish();
    return status;
  } catch (const ToolError& error) {
    recorder.Finish(error.what());  // the report says where the journey stopped
    throw;
  }
}

}  // namespace qvn::tools
