// SPDX-License-Identifier: MIT
// bootmark, the machine's boot-configuration tool (tools/firmware/machine_tools.h).
#include "tools/firmware/machine_tool_main.h"
#include "tools/firmware/machine_tools.h"

int main(int argc, char** argv) {
  return qvn::tools::RunMachineTool("bootmark", qvn::tools::RunBootmark, argc, argv);
}
