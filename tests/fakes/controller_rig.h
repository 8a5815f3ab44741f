// SPDX-License-Identifier: MIT
// A fresh fake machine and interface with one controller on it, for one test or one table row.
#pragma once

#include <memory>
#include <utility>

#include "tests/fakes/fake_host.h"
#include "tests/fakes/fake_toolkit.h"

namespace qvn::testing {

template <typename Controller>
struct ControllerRig {
  Journal journal;
  FakeHost host{journal};
  FakeToolkit toolkit{journal};
  std::unique_ptr<Controller> controller;

  // Creates the controller as loading the interface does; call after setting up the machine.
  Controller& Make() {
    controller = std::make_unique<Controller>(host, toolkit, toolkit.Refs());
    toolkit.app.delegate = controller.get();
    return *controller;
  }

  // Runs step; answers true when the process ended inside it.
  template <typename Step>
  bool Ends(Step&& step) {
    try {
      std::forward<Step>(step)();
      return false;
    } catch (const ProcessEnded&) {
      return true;
    }
  }
};

}  // namespace qvn::testing
