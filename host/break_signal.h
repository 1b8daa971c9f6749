// SPDX-License-Identifier: MIT
#pragma once
// Ctrl+Break of DOS is Ctrl+C (SIGINT) here. A BreakSignal catches it and only
// remembers that it came; the program looks for it between its steps, and a
// console read that it interrupts returns ReadStatus::interrupted.
namespace host {

class BreakSignal {
 public:
  // With `install_handler` the SIGINT handler is put in place (one object at a
  // time); without it the object only answers to `request` (tests).
  explicit BreakSignal(bool install_handler = true);
  ~BreakSignal();
  BreakSignal(const BreakSignal&) = delete;
  BreakSignal& operator=(const BreakSignal&) = delete;

  // Whether a break arrived since the object was made.
  bool arrived() const;
  // Acts as if Ctrl+C had been pressed.
  void request() { requested_ = true; }

 private:
  bool installed_ = false;
  bool requested_ = false;
};

}  // namespace host
