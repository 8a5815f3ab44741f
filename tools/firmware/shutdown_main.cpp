// SPDX-License-Identifier: MIT
// shutdown, the machine's shutdown tool (tools/firmware/machine_tools.h).
#include "tools/firmware/machine_tool_main.h"
#include "tools/firmware/machine_tools.h"

int main(int argc, char** argv) {
  return qvn::tools::RunMachineTool("shutdown", qvn::tools::RunShutdown, argc, argv);
}
