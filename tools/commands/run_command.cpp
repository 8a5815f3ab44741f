// SPDX-License-Identifier: MIT
#include <stdlib.h>

#include <iostream>

#include "machine/bundle_layout.h"
#include "machine/login_item_list.h"
#include "machine/machine_dir.h"
#include "machine/machine_setup.h"
#include "machine/power_request.h"
#include "machine/restart_hint.h"
#include "posix/own_executable.h"
#include "posix/prompt_answer.h"
#include "support/exit_status.h"
#include "support/message_line.h"
#include "tools/commands/child_process.h"
#include "tools/commands/machine_command_line.h"
#include "tools/commands/machine_commands.h"
#include "tools/commands/machine_hold.h"
#include "tools/commands/machine_in_use_alert.h"
#include "tools/commands/machine_programs.h"
#include "tools/firmware/machine_boot.h"
#include "tools/flash_screen/flash_presentation.h"
#include "tools/report/journey_recorder.h"
#include "tools/report/machine_state.h"
#include "tools/report/report_place.h"

namespace qvn::tools {
namespace {

// Runs a machine's journey: the updater first, then, whenever an application leaves a power
// request, a boot and the login items listed after it. RunCommand parses, takes the exclusive lock
// and loads the machine; Journey finishes a boot cut short, prepares the environment and hands
// over to the loop in RunJourney. The observer hears of launches, boots and their outcomes along
// the way. Errors travel back as results to RunCommand, which passes those of the journey to the
// recorder when a report was asked for. This limit stops a journey that keeps asking for boots.
constexpr int kMaxBoots = 10;

struct Launch {
  std::string what;  // "the updater", "login item NAME"
  std::filesystem::path bundle;
  // Filled for the first launch only, from the rest of the command line; login items start without
  // arguments.
  std::vector<std::string> args;
};

// What the command line settles, complete before the lock is asked for.
struct RunRequest {
  machine::MachineDir machine;
  Launch first;
  std::optional<int> flashSeconds;
  std::optional<std::filesystem::path> report;
  bool waitForMachine = false;
};

// An empty --bundle value counts as none given: the bundle is then looked for from the folder of
// this program's own executable.
Result<std::filesystem::path> BundleToRun(const std::optional<std::string>& named) {
  if (named && !named->empty()) return std::filesystem::path(*named);
  const auto executable = posix::OwnExecutable();
  if (!executable) return executable.error();
  return machine::BundleBeside(executable->parent_path());
}

Result<RunRequest> ParseRun(const CommandArguments& read) {
  // Made absolute once, so that the lock, the applications and the printed reboot hint all get the
  // same full path.
  const machine::MachineDir machine(std::filesystem::absolute(read.dir));
  const auto bundle = BundleToRun(read.Value("--bundle"));
  if (!bundle) return bundle.error();
  const auto flashSeconds = ParseFlashSeconds(read.Value("--flash-seconds"));
  if (!flashSeconds) return flashSeconds.error();
  const auto report = read.Value("--report");
  if (report) {
    // Checked against both the machine's folder and the bundle before the lock is taken, so a
    // misplaced report stops the command before any application runs.
    if (auto placed = CheckReportPlace(*report, machine.dir(), *bundle); !placed)
      return std::move(placed).error();
  }
  return RunRequest{machine,
                    {"the updater", *bundle, read.rest},
                    *flashSeconds,
                    report ? std::optional<std::filesystem::path>(*report) : std::nullopt,
                    read.Has("--wait")};
}

// Names, paths and outcomes come from the machine: the line is escaped and bounded.
void Step(const std::string& text) { std::cout << "[machine] " << MessageLine(text) << std::endl; }

// Runs one application of the machine; answers the power request it left, if any.
Result<std::optional<machine::PowerRequest>> RunApplication(const machine::MachineDir& machine,
                                                            const Launch& launch,
                                                            JourneyObserver& observer) {
  // Login items go through the same lookup, so the path of an item is taken as a bundle too.
  const std::filesystem::path executable = machine::UpdaterExecutable(launch.bundle);
  Step("start " + launch.what + ": " + executable.string());
  // Told before the start: when the observer fails here, the application is not run.
  if (auto begun = observer.LaunchBegins(launch.what, launch.bundle); !begun)
    return std::move(begun).error();
  const auto ran = RunWithMachine(executable, launch.args, machine.dir());
  if (!ran) return ran.error();
  const ChildEnd& end = *ran;
  if (end.passedOn != 0) {  // told to end while the application ran: it has ended, so does run
    Step(launch.what + " ended (" + DescribeEnd(end) + ")");
    posix::EndBySignal(end.passedOn);
  }
  // Must come before the request is read: a program the application left behind may still be
  // writing it, and reading too early would end the journey without its boot.
  WaitForMachinePrograms(machine.dir(), Step);
  // A failed application ends the journey even if it asked for a restart, since its request has
  // not been read yet.
  if (!end.exited || end.status != 0) return Fail(launch.what + " ended with " + DescribeEnd(end));
  auto read = machine::ReadPowerRequest(machine);
  if (!read) return std::move(read).error();
  const auto& request = *read;
  const std::string ended =
      launch.what + " ended (" + DescribeEnd(end) + "), " +
      (request ? request->requested + " requested by " + request->by : "nothing requested");
  Step(ended);
  observer.StepEnded(ended);
  return request;
}

// Called after each boot, so the list is read afresh and changes made during the journey count. An
// empty list is no error: the next round then launches nothing, finds no request and ends the
// journey.
Result<std::vector<Launch>> LoginItemLaunches(const machine::MachineDir& machine) {
  const auto items = machine::ReadLoginItems(machine.held(), machine.loginItems());
  if (!items) return items.error();
  std::vector<Launch> launches;
  for (const auto& item : *items)
    launches.push_back({"login item \"" + item.name + "\"", item.path, {}});
  if (launches.empty()) Step("no login items to start");
  return launches;
}

// A restart that failed leaves the update staged without a boot to flash it: the next step is
// the person's, as the updater's restart hint says outside `run`.
void SayWhatIsStaged(const machine::MachineDir& machine) {
  // A state that cannot be read is passed over, as this is only a hint and the journey still ends
  // with success.
  const auto state = ReadMachineState(machine);
  if (state && state->bootTarget)
    Step("the update is staged for the next boot: boot the machine with \"qvn-machine reboot " +
         machine.dir().string() + "\" to flash it");
}

// How the journey's boots show the flash; the updater runs under `run` from here on.
Result<FlashPresentation> StartJourney(const RunRequest& run) {
  FlashPresentation presentation = ChooseFlashPresentation(run.flashSeconds);
  setenv(machine::kMachineRunVariable, "1", 1);  // the updater then gives no hint on booting
  // Needed before the first launch: WaitForMachinePrograms looks only at children of this process,
  // so a program whose parent has ended is found only once it has been adopted.
  if (auto adopted = AdoptOrphans(); !adopted) return std::move(adopted).error();
  return presentation;
}

// The journey: launches, and a boot after each that asks for one, until nothing is requested.
Result<int> RunJourney(const RunRequest& run, const FlashPresentation& presentation,
                       JourneyObserver& observer) {
  // The first round holds the updater alone; after each boot the login items replace the whole
  // list.
  std::vector<Launch> launches{run.first};
  for (int boots = 0;; ++boots) {
    std::optional<machine::PowerRequest> request;
    for (const Launch& launch : launches) {
      auto ran = RunApplication(run.machine, launch, observer);
      if (!ran) return std::move(ran).error();
      // The first request wins: the launches left in this round are dropped, because the boot puts
      // a new list in their place.
      if ((request = std::move(*ran))) break;
    }
    if (!request) {
      SayWhatIsStaged(run.machine);
      Step("the journey ends");
      return kExitOk;
    }
    // Tested only when one more boot is asked for. With a limit of 10, boots runs from 0 to 9 for
    // the ten boots allowed; a request after the tenth finds boots at 10 and fails, while a
    // journey that asks for nothing then still succeeds. A boot finished by FinishBootCutShort is
    // not counted.
    if (boots == kMaxBoots)
      return Fail("the machine has booted " + std::to_string(kMaxBoots) +
                  " times without the journey ending; stopping");
    if (auto begun = observer.BootBegins(); !begun) return std::move(begun).error();
    const auto booted = BootMachine(run.machine, presentation.show());
    if (!booted) return booted.error();
    Step("boot " + std::to_string(boots + 1) + ": " + *booted);
    observer.StepEnded(*booted);
    auto next = LoginItemLaunches(run.machine);
    if (!next) return std::move(next).error();
    launches = std::move(*next);
  }
}

// A boot cut short is finished before anything runs, as the machine would at its next power-on;
// the report shows it as the journey's first boot.
Status FinishBootCutShort(const machine::MachineDir& machine, machine::LoadedMachine& loaded,
                          JourneyObserver& observer) {
  // Asked before FinishInterruptedBoot, so that the observer hears of the boot before its work is
  // done.
  if (BootWasCutShort(machine)) {
    if (auto begun = observer.CutShortBootBegins(); !begun) return begun;
  }
  const auto finished = FinishInterruptedBoot(machine, loaded);
  if (!finished) return finished.error();
  // Success with an empty value means there was nothing to finish, so no line is printed.
  if (*finished) {
    Step("boot: " + **finished);
    observer.StepEnded(**finished);
  }
  return {};
}

// The cut-short boot comes first and gets no flash presentation, which is chosen only afterwards.
Result<int> Journey(const RunRequest& run, machine::LoadedMachine& loaded,
                    JourneyObserver& observer) {
  if (auto cutShort = FinishBootCutShort(run.machine, loaded, observer); !cutShort)
    return std::move(cutShort).error();
  const auto presentation = StartJourney(run);
  if (!presentation) return presentation.error();
  return RunJourney(run, *presentation, observer);
}

}  // namespace

Result<int> RunCommand(const CommandArguments& read) {
  const auto parsed = ParseRun(read);
  if (!parsed) return parsed.error();
  const RunRequest& run = *parsed;
  const auto held = HoldMachine(run.machine.dir(), machine::LockMode::kExclusive, "qvn-machine run",
                                run.waitForMachine);
  if (!held) {
    // Only a refusal because of another holder raises the alert; other lock errors are just
    // returned.
    if (held.error().kind == ErrorKind::kMachineInUse)
      ShowMachineInUseWhereUnseen(run.first.bundle,
                                  HolderInRefusal(run.machine.dir(), held.error().message));
    return held.error();
  }
  held->HandDownToChildren();  // the applications of the journey work under it
  auto loaded = machine::LoadMachine(run.machine);
  if (!loaded) return loaded.error();
  // Done under the exclusive lock, so that no other holder can be in the middle of a write, and
  // only after the machine has loaded.
  machine::RemoveInterruptedWrites(run.machine);
  if (!run.report) {
    NoJourneyObserver unobserved;
    return Journey(run, *loaded, unobserved);
  }
  JourneyRecorder recorder(*run.report, run.machine);
  if (auto started = recorder.Start(); !started) return std::move(started).error();
  Result<int> status = Journey(run, *loaded, recorder);
  if (status) {
    // When this fails, its error becomes the status and Finish is called a second time below with
    // that message. If the second call fails too, its error is the one returned.
    auto finished = recorder.Finish();
    if (finished) return status;
    status = std::move(finished).error();
  }
  // The report says where the journey stopped.
  if (auto finished = recorder.Finish(status.error().message); !finished)
    return std::move(finished).error();
  return status;
}

}  // namespace qvn::tools
