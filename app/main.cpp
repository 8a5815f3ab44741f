// SPDX-License-Identifier: MIT
// The program's entry: the simulated host first (an unusable machine stops everything before it
// starts), then the automation answers and the toolkit, with the transcript recorded around it;
// the toolkit's application main then runs the one controller and never comes back.
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/toolkit_choice.h"
#include "platform/automation/automation.h"
#include "platform/automation/recording_toolkit.h"
#include "platform/sim/sim_host.h"
#include "qvn/qvn_updater_controller.h"
#include "support/exit_status.h"
#include "support/message_line.h"
#include "support/report_line.h"

namespace {

int RunUpdater(int argc, char** argv) {
  qvn::Transcript transcript;
  auto created = qvn::sim::SimHost::Create(std::vector<std::string>(argv, argv + argc), transcript);
  if (!created) {
    std::cerr << qvn::ReportLine(qvn::kUpdaterProgram, created.error()) << std::endl;
    return qvn::kExitUnusableMachine;
  }
  const std::unique_ptr<qvn::sim::SimHost> host = std::move(*created);
  if (const qvn::Status opened = transcript.OpenFromEnvironment(); !opened) {
    std::cerr << qvn::ReportLine(qvn::kUpdaterProgram, opened.error()) << std::endl;
    return qvn::kExitUnusableAutomation;
  }
  auto read = qvn::Automation::FromEnvironment(transcript);
  if (!read) {
    std::cerr << qvn::ReportLine(qvn::kUpdaterProgram, read.error()) << std::endl;
    return qvn::kExitUnusableAutomation;
  }
  qvn::Automation& automation = *read;
  const qvn::ToolkitContext context{*host, transcript, automation};
  const std::unique_ptr<qvn::PlatformToolkit> drawing = qvn::ChooseToolkit(context);
  qvn::RecordingToolkit toolkit(*drawing, transcript);
  host->SetPrompter(&toolkit);

  return toolkit.ApplicationMain(argc, argv, [&](const qvn::InterfaceRefs& refs) {
    return std::make_unique<qvn::QVNUpdaterController>(*host, toolkit, refs);
  });
}

}  // namespace

// The host answers its failures in the Results and codes its calls return; an exception that still
// reaches this point comes from the machine's state (a JSON document, a path) and ends the program
// with one line.
int main(int argc, char** argv) {
  try {
    return RunUpdater(argc, argv);
  } catch (const std::exception& error) {
    std::cerr << qvn::ReportLine(qvn::kUpdaterProgram, error.what()) << std::endl;
    return qvn::kExitUnusableMachine;
  }
}
