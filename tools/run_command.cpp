#include <stdlib.h>

#include <iostream>

#include "platform/sim/machine_setup.h"
#include "platform/sim/restart_hint.h"
#include "tools/child_process.h"
#include "tools/flash_presentation.h"
#include "tools/journey_recorder.h"
#include "tools/login_item_list.h"
#include "tools/machine_boot.h"
#include "tools/machine_commands.h"
#include "tools/machine_dir.h"
#include "tools/power_request.h"
#include "tools/tool_error.h"

namespace qvn::tools {
namespace {

constexpr int kMaxBoots = 10;
const char kUsage[] =
    "usage: qvn-machine run DIR [--bundle PATH] [--flash-seconds N] [--report OUT] [ARGS...]";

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
};

std::filesystem::path DefaultBundle() {
  return (OwnExecutable().parent_path() / ".." / "QVN Firmware Update.bnd").lexically_normal();
}

// The value of the option at args[next], which must be there.
const std::string& OptionValue(const std::vector<std::string>& args, std::size_t next,
                               const std::string& what) {
  if (next + 1 >= args.size())
    throw ToolError(args[next] + " needs " + what + "; " + std::string(kUsage));
  return args[next + 1];
}

RunRequest ParseRun(const std::vector<std::string>& args) {
  if (args.empty()) throw ToolError(kUsage);
  std::size_t next = 1;
  std::filesystem::path bundle;
  std::optional<int> flashSeconds;
  std::optional<std::filesystem::path> report;
  for (; next < args.size(); next += 2) {
    if (args[next] == "--bundle")
      bundle = OptionValue(args, next, "a path");
    else if (args[next] == "--flash-seconds")
      flashSeconds = ParseFlashSeconds(OptionValue(args, next, "a number"));
    else if (args[next] == "--report")
      report = OptionValue(args, next, "a folder");
    else
      break;
  }
  if (next < args.size() && args[next] == "--") ++next;  // what follows goes to the updater
  if (bundle.empty()) bundle = DefaultBundle();
  return {MachineDir(std::filesystem::absolute(args[0])),
          {"the updater", bundle, {args.begin() + static_cast<std::ptrdiff_t>(next), args.end()}},
          flashSeconds,
          report};
}

void Step(const std::string& text) { std::cout << "[machine] " << text << std::endl; }

// Runs one application of the machine; answers the power request it left, if any.
std::optional<PowerRequest> RunApplication(const MachineDir& machine, const Launch& launch,
                                           JourneyRecorder* recorder) {
  const std::filesystem::path executable = launch.bundle / "Contents" / "Halcyra" / "qvn-updater";
  Step("start " + launch.what + ": " + executable.string());
  if (recorder) recorder->BeginLaunch(launch.what, launch.bundle);
  const ChildEnd end = RunWithMachine(executable, launch.args, machine.dir());
  WaitForOrphans();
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
  setenv(sim::kMachineRunVariable, "1", 1);  // the updater then gives no hint on booting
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
  LoadMachine(run.machine);
  sim::RemoveInterruptedWrites(run.machine.dir());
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
